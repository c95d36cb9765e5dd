#include "win32/MainWindowExtras.h"

// windows.h names a macro after the Win32 call.
#undef LoadString

#include "window/DialogTemplate.h"
#include "window/MainWindowCommand.h"
#include "win32/WideText.h"

namespace velmar::win32 {

namespace Command = window::MainWindowCommand;

void AppendWindowMenu(HWND window)
{
    // The system's own commands, then About, then the roster and the way
    // back, each group after a separator.
    const HMENU menu = GetSystemMenu(window, FALSE);
    const std::string about = window::LoadString(Command::aboutString);
    if (!about.empty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, Command::about, Wide(about).c_str());
    }
    for (const auto& group : Command::menuGroups) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        for (const Command::Item& item : group) {
            std::string text(item.text);
            if (!item.keys.empty())
                text += "\t" + std::string(item.keys);
            AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.command), Wide(text).c_str());
        }
    }
}

bool IsWindowMenuCommand(int command)
{
    if (command == Command::about)
        return true;
    for (const auto& group : Command::menuGroups)
        for (const Command::Item& item : group)
            if (item.command == command)
                return true;
    return false;
}

void ShowWindowMenu(HWND window, LPARAM at)
{
    POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (point.x == -1 && point.y == -1) { // from the keyboard
        point = {0, 0};
        ClientToScreen(window, &point);
    }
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

int CommandOfCtrlKey(WPARAM key)
{
    for (const auto& group : Command::menuGroups)
        for (const Command::Item& item : group)
            if (item.keys.size() == 6 && item.keys.starts_with("Ctrl+") && static_cast<WPARAM>(item.keys[5]) == key)
                return item.command;
    return 0;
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
