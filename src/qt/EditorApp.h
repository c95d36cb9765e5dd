#pragma once

#include "window/EditorState.h"

#include <QApplication>

#include <string>
#include <vector>

namespace velmar::qt {

// The application: owns what the editor keeps for the whole run and runs the
// main window modally; when the window closes, the program ends.
class EditorApp : public QApplication {
    Q_OBJECT
public:
    EditorApp(int& argc, char** argv);

    // Shows the main window, loading the save named on the command line if
    // there is one, and returns the exit code once the window has closed.
    int Run();

private:
    window::EditorState state_;
    // The file arguments as the system gave them (bytes): Qt's own list of
    // arguments does not keep a name that is not UTF-8.
    std::vector<std::string> files_;
};

// Lets Qt's drawing hand work to one thread at most; the application calls
// it as it starts, and so does whatever measures its windows.
void DrawWithOneHelperThread();

// Whether the command line asks for the help or the version, which are
// printed without a window system (over ssh, in a package's check).
bool AsksForHelpOrVersion(int argc, char** argv);
// Prints the help or the version and returns the exit code.
int PrintHelpOrVersion(int& argc, char** argv);

} // namespace velmar::qt
