/*
 * Builds the editor from its state, the main window's logic and the main window, and runs it from
 * the command line. The arguments are parsed first. Help, version and mistakes are answered
 * without building any window. Only an open request builds the editor, starts it with the named
 * file and enters its loop.
 */
#include "win32/Editor.h"

#include "window/EditorArguments.h"
#include "win32/SystemDialogs.h"

namespace velmar::win32 {

// The members are built in their declared order (state, logic, window), so each is complete before
// the next takes a reference to it.
Editor::Editor()
    : logic_(state_)
    , window_(window::LoadDialogTemplate("main-window"), logic_, WindowRole::Main)
{
    window_.Create();
}

void Editor::Start(const std::optional<std::string>& argumentPath)
{
    window_.Start(argumentPath);
}

int RunEditor(const std::vector<std::string>& arguments)
{
    using Request = window::EditorArguments::Request;
    // Drops the program's own name; an empty list gives no arguments at all.
    const std::vector<std::string> given(arguments.empty() ? arguments.end() : arguments.begin() + 1, arguments.end());
    const window::EditorArguments parsed = window::ParseEditorArguments(given);
    switch (parsed.request) {
    case Request::Help:
        ShowMessageBox(nullptr, {window::EditorUsage(), "", window::MessageIcon::Information});
        return window::EditorExitStatus(parsed.request);
    case Request::Version:
        ShowOutputLine(ProgramName() + " " + VELMAR_VERSION);
        return window::EditorExitStatus(parsed.request);
    case Request::Mistake:
        ShowMessageBox(nullptr, {window::EditorMistakeText(parsed), "", window::MessageIcon::Error});
        return window::EditorExitStatus(parsed.request);
    case Request::Open:
        break;
    }
    Editor editor;
    editor.Start(parsed.file);
    editor.Run();
    return 0;
}

} // namespace velmar::win32
