#include "window/NumberText.h"

#include "text/Utf8.h"

#include <algorithm>
#include <limits>

namespace velmar::window {

namespace {

constexpr int countedUnits = 19;

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r';
}

bool IsDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// The ASCII character a full-width one stands for, or c itself.
char32_t AsciiOf(char32_t c)
{
    if (c >= U'\uFF10' && c <= U'\uFF19') // full-width 0 to 9
        return U'0' + (c - U'\uFF10');
    if (c == U'\uFF0D')
        return U'-';
    if (c == U'\uFF0B')
        return U'+';
    if (c == U'\u3000') // ideographic space
        return U' ';
    return c;
}

// A malformed sequence stands for no character: it is not a blank, a sign or
// a digit, so it ends the number wherever it is.
constexpr char32_t notACharacter = 0xFFFD;

} // namespace

std::string AsciiNumberText(std::string_view utf8)
{
    std::string mapped;
    mapped.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t c = 0;
        const int length = Utf8Length(utf8, c);
        const std::size_t size = static_cast<std::size_t>(length > 0 ? length : -length);
        if (length > 0 && AsciiOf(c) != c)
            AppendUtf8(AsciiOf(c), mapped);
        else
            mapped.append(utf8.substr(0, size));
        utf8.remove_prefix(size);
    }
    return mapped;
}

std::string TextFromNumber(std::int32_t value)
{
    return std::to_string(value);
}

std::int32_t NumberFromText(std::string_view utf8)
{
    // The counted characters, in ASCII where they have an ASCII form.
    std::u32string counted;
    int units = 0;
    while (!utf8.empty() && units < countedUnits) {
        char32_t c = 0;
        const int length = Utf8Length(utf8, c);
        utf8.remove_prefix(static_cast<std::size_t>(length > 0 ? length : -length));
        if (length < 0)
            c = notACharacter;
        counted += AsciiOf(c);
        units += c > 0xFFFF ? 2 : 1;
    }
    std::size_t i = 0;
    while (i < counted.size() && IsBlank(counted[i]))
        ++i;
    bool negative = false;
    if (i < counted.size() && (counted[i] == U'+' || counted[i] == U'-')) {
        negative = counted[i] == U'-';
        ++i;
    }
    // Past the 32-bit range every further digit gives the same limit.
    constexpr std::int64_t beyond = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; i < counted.size() && IsDigit(counted[i]); ++i)
        magnitude = std::min(beyond, magnitude * 10 + static_cast<std::int64_t>(counted[i] - U'0'));

    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace velmar::window
