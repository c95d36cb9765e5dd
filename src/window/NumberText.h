#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmar::window {

// The decimal text a number edit shows: a minus sign for negative values,
// no grouping, no leading zeros.
std::string TextFromNumber(std::int32_t value);

// The UTF-8 text with what a Chinese input method types in full-width mode
// put in ASCII: the full-width digits, minus and plus signs, and the
// ideographic space. One character for one, so that character positions and
// counts stay; everything else is kept byte for byte.
std::string AsciiNumberText(std::string_view utf8);

// The number a number edit's UTF-8 text gives, read from its
// AsciiNumberText. Only the first 19 characters count (a character beyond
// the Basic Multilingual Plane counts two, as in the edits' UTF-16); leading
// blanks and one sign are taken, then digits up to the first other
// character; text that does not start with a number gives 0, and a number
// beyond the 32-bit range the nearest 32-bit limit. Nothing is refused.
std::int32_t NumberFromText(std::string_view utf8);

} // namespace velmar::window
