#include "win32/Editor.h"

#include "win32/SystemDialogs.h"

namespace velmar::win32 {

Editor::Editor()
    : logic_(state_)
    , window_(window::LoadDialogTemplate("main-window"), logic_, WindowRole::Main)
{
    window_.SetDropHandler([this](const std::string& path) { logic_.OnDrop(path); });
    window_.Create();
}

void Editor::Start(const std::optional<std::string>& argumentPath)
{
    window_.Start([this, argumentPath] { logic_.OnStart(argumentPath); });
}

int RunEditor(const std::vector<std::string>& arguments)
{
    std::vector<std::string> files;
    bool usage = false;
    bool version = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && (argument == "--version" || argument == "-v"))
            version = true;
        else if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
            usage = true; // --help, or an option it does not know
        else
            files.push_back(argument); // "/saves/game.sav" is a path, as for velmar-sav
    }
    if (version) {
        ShowOutputLine(ProgramName() + " " + VELMAR_VERSION);
        return 0;
    }
    if (usage || files.size() > 1) {
        ShowMessageBox(nullptr, {"用法：" + ProgramName() + " [存档文件]", "", window::MessageIcon::Information});
        return 2;
    }
    Editor editor;
    editor.Start(files.empty() ? std::nullopt : std::optional<std::string>(files.front()));
    editor.Run();
    return 0;
}

} // namespace velmar::win32
