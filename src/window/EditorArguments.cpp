/*
 * Turns the editor's command-line arguments into one request (open, with an optional file; help;
 * version; or a mistake) and builds the texts and exit status for the requests answered without a
 * window. ParseEditorArguments runs first, and its result feeds EditorMistakeText and
 * EditorExitStatus. EditorUsage supplies the usage text for both help and mistakes.
 */
#include "window/EditorArguments.h"

#include <string_view>

namespace velmar::window {

namespace {

constexpr std::string_view programName = "velmar-editor";

bool AsksForHelp(std::string_view argument)
{
    return argument == "-h" || argument == "--help" || argument == "-?";
}

bool AsksForVersion(std::string_view argument)
{
    return argument == "-v" || argument == "--version";
}

} // namespace

EditorArguments ParseEditorArguments(const std::vector<std::string>& arguments)
{
    bool help = false;
    bool version = false;
    // Once "--" is seen, every later argument goes to files, a second "--" included.
    bool optionsEnded = false;
    std::vector<std::string> files;
    EditorArguments parsed;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && AsksForHelp(argument)) {
            help = true;
        } else if (!optionsEnded && AsksForVersion(argument)) {
            version = true;
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            // Only the first unknown option is reported; later ones are ignored.
            if (parsed.mistake.empty())
                parsed.mistake = "unknown option '" + argument + "'";
        } else {
            // "-" and "/saves/game.sav" are paths, as for velmar-sav.
            files.push_back(argument);
        }
    }
    // The count is checked after the loop, so "a b c" reports 3. It is skipped when an unknown
    // option was already recorded, so that message wins.
    if (parsed.mistake.empty() && files.size() > 1)
        parsed.mistake = "one save file at most, not " + std::to_string(files.size());
    // Precedence is mistake, then help, then version, then open: "-h -v" gives Help, while "-h a
    // b" gives Mistake.
    if (!parsed.mistake.empty())
        parsed.request = EditorArguments::Request::Mistake;
    else if (help)
        parsed.request = EditorArguments::Request::Help;
    else if (version)
        parsed.request = EditorArguments::Request::Version;
    else if (!files.empty())
        parsed.file = files.front();
    return parsed;
}

std::string EditorUsage()
{
    const std::string name(programName);
    // What the window is, the manual page says; this is the usage alone.
    return "Usage: " + name
        + " [OPTIONS] [FILE]\n"
          "\n"
          "  FILE                        the save to open; the window opens one with \"打开\" too, or by a drop\n"
          "\n"
          "Options:\n"
          "  -h,--help                   Print this help and exit.\n"
          "  -v,--version                Print the version and exit.\n";
}

std::string EditorMistakeText(const EditorArguments& parsed)
{
    return std::string(programName) + ": " + parsed.mistake + "\n" + EditorUsage();
}

int EditorExitStatus(EditorArguments::Request request)
{
    // Open, Help and Version all give 0.
    return request == EditorArguments::Request::Mistake ? 1 : 0;
}

} // namespace velmar::window
