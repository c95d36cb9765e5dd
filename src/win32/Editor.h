#pragma once

#include "window/MainWindow.h"
#include "window/EditorState.h"
#include "win32/DialogWindow.h"

#include <optional>
#include <string>
#include <vector>

namespace velmar::win32 {

// The editor as the program runs it: its state, the main window's logic and
// the main window built from its template.
class Editor {
public:
    Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Shows the window; then, from its loop, the logic's start with the
    // save named on the command line (path text), if any.
    void Start(const std::optional<std::string>& argumentPath);
    // Until the window closes.
    int Run() { return window_.Run(); }

    window::EditorState& State() { return state_; }
    DialogWindow& Window() { return window_; }

private:
    window::EditorState state_;
    window::MainWindow logic_;
    DialogWindow window_;
};

// The program: its arguments as the model's path text (UTF-8), the first
// being the program; one save file at most. Returns the exit status.
int RunEditor(const std::vector<std::string>& arguments);

} // namespace velmar::win32
