#pragma once

#include <QString>

#include <cstdint>

namespace velmar::ui {

// The decimal text a number edit shows: a minus sign for negative values,
// no grouping, no leading zeros.
QString TextFromNumber(std::int32_t value);

// The text with what a Chinese input method types in full-width mode put in
// ASCII: the full-width digits, minus and plus signs, and the ideographic
// space. One character for one, so that positions and counts stay.
QString AsciiNumberText(const QString& text);

// The number a number edit's text gives, read from its AsciiNumberText.
// Only the first 19 characters count; leading blanks and one sign are taken,
// then digits up to the first other character; text that does not start with
// a number gives 0, and a number beyond the 32-bit range the nearest 32-bit
// limit. Nothing is refused.
std::int32_t NumberFromText(const QString& text);

} // namespace velmar::ui
