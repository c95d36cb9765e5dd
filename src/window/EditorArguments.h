#pragma once

#include <optional>
#include <string>
#include <vector>

// The editor's command line, read the same way by both windows: at most one
// save file, --help and --version.
namespace velmar::window {

struct EditorArguments {
    enum class Request {
        Open,    // the window, with the file if one is named
        Help,    // the usage text, and exit 0
        Version, // the program's name and version, and exit 0
        Mistake, // what is wrong and the usage text, and exit 1
    };
    Request request = Request::Open;
    std::optional<std::string> file; // path text, as given
    std::string mistake;             // for a Mistake: what is wrong, one line
};

// The arguments after the program's name. "--" ends the options: what
// follows is a file whatever it looks like. A mistake (an option it does not
// know, a second file) outweighs --help and --version.
EditorArguments ParseEditorArguments(const std::vector<std::string>& arguments);

// The usage text, for --help and after a mistake.
std::string EditorUsage();

// What the editor shows for a mistake: the mistake on a line of its own,
// then the usage text.
std::string EditorMistakeText(const EditorArguments& parsed);

// The exit status of a request the editor answers without its window: 0 for
// the help and the version, 1 for a mistake, as velmar-sav's usage errors.
int EditorExitStatus(EditorArguments::Request request);

} // namespace velmar::window
