#pragma once

#include <QString>

#include <cstdint>

namespace velmar::ui {

// The decimal text a number edit shows: a minus sign for negative values,
// no grouping, no leading zeros.
QString TextFromNumber(std::int32_t value);

// The number a number edit's text gives. Only the first 19 characters count;
// leading blanks and one sign are taken, then digits up to the first other
// character; text that does not start with a number gives 0, and a number
// beyond the 32-bit range the nearest 32-bit limit. Nothing is refused.
std::int32_t NumberFromText(const QString& text);

} // namespace velmar::ui
