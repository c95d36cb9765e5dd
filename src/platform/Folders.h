#pragma once

#include <filesystem>

namespace velmar {

// The program's own folders for the user, named by the XDG variables when
// they are set to absolute paths: $XDG_STATE_HOME/velmar-editor (default
// ~/.local/state/velmar-editor) for the rollback journals, and
// $XDG_DATA_HOME/velmar-editor (default ~/.local/share/velmar-editor) for
// what is kept of each save. Neither is created here.
std::filesystem::path UserStateFolder();
std::filesystem::path UserDataFolder();

} // namespace velmar
