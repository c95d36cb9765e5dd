/*
 * Adds the editor's own commands to a window's system menu, drops that menu at a point on request
 * and greys its entries. It also reads the first file of a shell drop as UTF-8 path text.
 */
#include "win32/MainWindowExtras.h"

#include "window/WindowMenu.h"
#include "win32/WideText.h"

namespace velmar::win32 {

void AppendWindowMenu(HWND window)
{
    // After the system's own commands.
    const HMENU menu = GetSystemMenu(window, FALSE);
    for (const window::MenuEntry& entry : window::WindowMenuEntries()) {
        // A command of zero marks a separator rather than an entry.
        if (entry.command == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // The keys follow a tab, which the menu shows right-aligned beside the text.
        const std::string text = entry.keys.empty() ? entry.text : entry.text + "\t" + entry.keys;
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(entry.command), Wide(text).c_str());
    }
}

void ShowWindowMenu(HWND window, LPARAM at)
{
    // The coordinates are read as signed, because on a screen left of or above the primary one
    // they are negative.
    POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (point.x == -1 && point.y == -1) { // from the keyboard
        point = {0, 0};
        ClientToScreen(window, &point);
    }
    // TPM_RETURNCMD hands back the chosen id instead of sending a command message, and gives 0
    // when the menu is dismissed.
    const UINT chosen
        = static_cast<UINT>(TrackPopupMenu(GetSystemMenu(window, FALSE), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                           point.x, point.y, 0, window, nullptr));
    if (chosen != 0)
        PostMessageW(window, WM_SYSCOMMAND, chosen, 0);
}

void EnableWindowMenuCommand(HWND window, int command, bool enabled)
{
    EnableMenuItem(GetSystemMenu(window, FALSE), static_cast<UINT>(command),
                   static_cast<UINT>(MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)));
}

std::string DroppedFile(HDROP drop)
{
    std::wstring path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
        path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    }
    DragFinish(drop);
    return path.empty() ? std::string() : Utf8(path);
}

} // namespace velmar::win32
