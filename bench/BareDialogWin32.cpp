// The dialog the Windows editor's start-up is measured against: the main
// window's template made into a dialog as the editor makes it, with the same
// manifest, shown by the dialog manager with a procedure that does nothing
// else: no logic, no lists filled, no labels fitted, no window menu. It
// waits to be closed.
#include "win32/DialogResource.h"
#include "window/DialogTemplate.h"

#include <windows.h>

#include <commctrl.h>

namespace {

INT_PTR CALLBACK Bare(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        ShowWindow(window, SW_SHOW);
        return TRUE;
    }
    if (message == WM_CLOSE) {
        EndDialog(window, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    const std::vector<WORD> resource = velmar::win32::DialogResource(velmar::window::LoadDialogTemplate("main-window"));
    DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(resource.data()), nullptr, &Bare, 0);
    return 0;
}
