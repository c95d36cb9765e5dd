/*
 * Starts the program on Win32: registers the common control classes, then runs the editor with the
 * process's arguments. Any std::exception that escapes becomes an error box and exit status 1.
 */
#include "platform/ProcessStart.h"
#include "win32/Editor.h"
#include "win32/WideText.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    try {
        // The command line as UTF-16, each argument turned into path text.
        return velmar::win32::RunEditor(velmar::ProgramArguments(0, nullptr));
    } catch (const std::exception& error) {
        std::wstring text = L"程序无法运行。";
        try {
            // Converting the message may itself throw on text that is not UTF-8, and then the
            // fixed first line is shown alone.
            text += L"\n" + velmar::win32::Wide(error.what());
        } catch (const std::exception&) {
        }
        MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
        return 1;
    }
}
