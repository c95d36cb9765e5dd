#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The save's names are GBK (code page 936) bytes; everything shown or printed
// is UTF-8. All conversion between the two goes through here, on the
// platform's own converter, so that Linux and Windows give the same text.
namespace velmar {

// The platform has no code page 936 converter. Names are never shown empty
// instead: the caller stops before it touches a file.
class TextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the converter now, so that a command that will convert text fails
// before it starts; throws TextError.
void RequireGbkText();

// Byte sequences code page 936 does not define come out as '?' (a lead byte
// and the byte after it as one), 0xFF as U+F8F5, and the user-defined areas
// as the private-use characters Windows gives them. Throws TextError.
std::string GbkToUtf8(std::string_view gbk);

// Characters code page 936 cannot hold come out as '?' (one for each UTF-16
// unit, so two for a character beyond U+FFFF), never as a look-alike; so does
// each malformed UTF-8 sequence. Throws TextError.
std::string Utf8ToGbk(std::string_view utf8);

} // namespace velmar
