#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

// What only the editor's main window has on Win32: its window menu, which
// adds the editor's commands to the system's own, and the files dropped on
// it.
namespace velmar::win32 {

// Adds About and the editor's commands, each group after a separator, to the
// window's system menu.
void AppendWindowMenu(HWND window);
// Whether a system command is one of the editor's (About included).
bool IsWindowMenuCommand(int command);
// Drops the window menu down at a point of the screen (a context menu's
// place; from the keyboard, the window's top-left corner); the command
// chosen is posted to the window as the system menu's would be.
void ShowWindowMenu(HWND window, LPARAM at);
// Greys a command of the window menu out, or gives it back.
void EnableWindowMenuCommand(HWND window, int command, bool enabled);
// The menu's command that Ctrl and the key carry out, as its keys say
// ("Ctrl+L"); 0 for none.
int CommandOfCtrlKey(WPARAM key);

// The first file of a drop, as the model's path text (empty for none); the
// drop is finished.
std::string DroppedFile(HDROP drop);

} // namespace velmar::win32
