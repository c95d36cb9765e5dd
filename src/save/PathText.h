#pragma once

#include <filesystem>
#include <string>

namespace velmar {

// The model keeps a path as text: the bytes the system uses on POSIX, UTF-8
// on Windows. A std::filesystem::path made straight from a std::string would
// go through the C library's locale on Windows and mangle every character
// outside ASCII; going through char8_t converts UTF-8 there and nothing on
// POSIX.
inline std::filesystem::path PathFromText(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string TextOfPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace velmar
