#pragma once

#include <filesystem>
#include <string>

namespace velmar {

// The program's own folders for the user: one for the rollback journals,
// one for what is kept of each save. POSIX: $XDG_STATE_HOME/velmar-editor
// (default ~/.local/state/velmar-editor) and $XDG_DATA_HOME/velmar-editor
// (default ~/.local/share/velmar-editor). Windows:
// %LOCALAPPDATA%\velmar-editor\state and ...\data; the XDG variables win
// there too when set to absolute paths. Neither is created here.
std::filesystem::path UserStateFolder();
std::filesystem::path UserDataFolder();

// UserDataFolder() as the help names it for the user, in the system's own
// form: "$XDG_DATA_HOME/velmar-editor", "%LOCALAPPDATA%\velmar-editor\data".
std::string UserDataFolderText();

} // namespace velmar
