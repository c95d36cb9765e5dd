#include "window/Names.h"

#include "text/GbkText.h"
#include "text/Utf8.h"

namespace velmar::window {

namespace {

// Unicode's white space characters (the Zs category and the separators and
// controls counted as space), which trimming removes.
bool IsSpace(char32_t c)
{
    return (c >= U'\t' && c <= U'\r') || c == U' ' || c == U'\u0085' || c == U'\u00A0' || c == U'\u1680'
        || (c >= U'\u2000' && c <= U'\u200A') || c == U'\u2028' || c == U'\u2029' || c == U'\u202F'
        || c == U'\u205F' || c == U'\u3000';
}

} // namespace

std::string GeneralName(int id)
{
    return GbkToUtf8(GeneralNameOf(id));
}

std::string CityName(int city)
{
    if (city < 0 || city >= cityCount)
        return "城池" + std::to_string(city);
    return GbkToUtf8(CityNames[static_cast<std::size_t>(city)]);
}

std::string TableName(const CodedName& record)
{
    return GbkToUtf8(std::string_view(record.name));
}

std::string Trimmed(std::string_view utf8)
{
    std::size_t begin = 0;
    std::size_t end = 0; // past the last character that is not a space
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const int length = Utf8Length(utf8.substr(i), c);
        const std::size_t size = static_cast<std::size_t>(length > 0 ? length : -length);
        if (length < 0 || !IsSpace(c)) {
            if (end == 0)
                begin = i;
            end = i + size;
        }
        i += size;
    }
    return std::string(utf8.substr(begin, end - begin));
}

} // namespace velmar::window
