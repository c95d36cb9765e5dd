#pragma once

#include "window/EditorState.h"

#include <QApplication>

#include <optional>
#include <string>

namespace velmar::qt {

// The application: owns what the editor keeps for the whole run and runs the
// main window modally; when the window closes, the program ends.
class EditorApp : public QApplication {
    Q_OBJECT
public:
    EditorApp(int& argc, char** argv);

    // Shows the main window, loading the save named on the command line if
    // there is one (the bytes the system gave: Qt's own list of arguments
    // does not keep a name that is not UTF-8), and returns the exit code
    // once the window has closed.
    int Run(const std::optional<std::string>& argument);

private:
    window::EditorState state_;
};

// Lets Qt's drawing hand work to one thread at most; the application calls
// it as it starts, and so does whatever measures its windows.
void DrawWithOneHelperThread();

// The program: its command line read (the help, the version and a mistake
// answered on the standard output and error, before Qt starts), then the
// application run. Returns the exit status.
int RunEditor(int& argc, char** argv);

} // namespace velmar::qt
