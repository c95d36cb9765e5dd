#pragma once

#include <cstdint>
#include <string>

namespace velmar {

// Local time, as "2024-05-01 13:45:06".
std::string LocalTimeText(std::int64_t time);
// Local time in a strftime format; the number of seconds when it cannot be told.
std::string LocalTimeFormatted(std::int64_t time, const char* format);

} // namespace velmar
