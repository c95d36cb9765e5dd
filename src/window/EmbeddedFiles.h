#pragma once

#include <string_view>

namespace velmar::window {

// A data file of res/ compiled into the program ("templates/main-window.json",
// "strings.json"), or an empty view for a name it does not carry.
std::string_view EmbeddedFile(std::string_view name);

} // namespace velmar::window
