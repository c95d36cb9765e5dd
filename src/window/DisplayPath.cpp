#include "window/DisplayPath.h"

#include "text/Utf8.h"

#include <string_view>

namespace velmar::window {

namespace {

// Calls piece with each character of the path: a well-formed sequence, or a
// byte of a malformed one on its own (decoded false).
template <class Piece>
void ForEachCharacter(const std::string& path, Piece piece)
{
    std::string_view rest(path);
    while (!rest.empty()) {
        char32_t c = 0;
        const int length = Utf8Length(rest, c);
        const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 1;
        piece(rest.substr(0, size), length > 0);
        rest.remove_prefix(size);
    }
}

} // namespace

std::string DisplayPath(const std::string& path)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    ForEachCharacter(path, [&](std::string_view piece, bool decoded) {
        if (decoded) {
            shown += piece;
            return;
        }
        const auto byte = static_cast<unsigned char>(piece[0]);
        shown += "\\x";
        shown += hex[byte >> 4];
        shown += hex[byte & 0x0F];
    });
    return shown;
}

std::size_t PathCharacterCount(const std::string& path)
{
    std::size_t count = 0;
    ForEachCharacter(path, [&](std::string_view, bool) { ++count; });
    return count;
}

} // namespace velmar::window
