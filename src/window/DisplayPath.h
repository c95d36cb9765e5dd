#pragma once

#include <cstddef>
#include <string>

// A file's path on this system is a string of bytes that need not be UTF-8
// (a name written by the game's own platform is often GBK); on Windows the
// model's path text is UTF-8 already. The windows show it as text.
namespace velmar::window {

// The path as UTF-8 text to show: UTF-8 decoded, each byte that does not
// decode shown as \xb4.
std::string DisplayPath(const std::string& path);

// How many characters the shown path counts, one for each byte that does
// not decode.
std::size_t PathCharacterCount(const std::string& path);

} // namespace velmar::window
