/*
 * Formats seconds since the epoch as local time with strftime, giving the plain number when
 * conversion fails or the text passes 63 characters.
 */
#include "save/TimeText.h"

#include <ctime>

namespace velmar {

std::string LocalTimeFormatted(std::int64_t time, const char* format)
{
    const std::time_t t = static_cast<std::time_t>(time);
    const std::tm* local = std::localtime(&t);
    char text[64] = {};
    if (!local || std::strftime(text, sizeof text, format, local) == 0)
        return std::to_string(time);
    return text;
}

std::string LocalTimeText(std::int64_t time)
{
    return LocalTimeFormatted(time, "%Y-%m-%d %H:%M:%S");
}

} // namespace velmar
