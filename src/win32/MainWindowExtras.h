#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

// What only the editor's main window has on Win32: its window menu, which
// adds the editor's commands to the system's own, and the files dropped on
// it.
namespace velmar::win32 {

// Adds the window menu's entries (window/WindowMenu.h) to the window's
// system menu.
void AppendWindowMenu(HWND window);
// Drops the window menu down at a point of the screen (a context menu's
// place; from the keyboard, the window's top-left corner); the command
// chosen is posted to the window as the system menu's would be.
void ShowWindowMenu(HWND window, LPARAM at);
// Greys a command of the window menu out, or gives it back.
void EnableWindowMenuCommand(HWND window, int command, bool enabled);

// The first file of a drop, as the model's path text (empty for none); the
// drop is finished.
std::string DroppedFile(HDROP drop);

} // namespace velmar::win32
