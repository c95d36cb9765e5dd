#pragma once

#include "window/Window.h"

#include <windows.h>

#include <optional>
#include <string>

// The system's own modal boxes, over an owner window.
namespace velmar::win32 {

// The program's name: its executable file's, without ".exe".
std::string ProgramName();

void ShowMessageBox(HWND owner, const window::Message& message);
// A line for the user of a window program, which has no console of its own:
// to the standard output it was given (a file, a pipe), else to the console
// it was started from, else in a box.
void ShowOutputLine(const std::string& text);
// A task dialog with the question's buttons; the last one cancels, so it is
// given the id Escape and the close box answer with.
int AskQuestion(HWND owner, const window::Question& question);
std::optional<std::string> ChooseSaveFileDialog(HWND owner);

} // namespace velmar::win32
