#include "ui/EditNumber.h"

#include <algorithm>
#include <limits>

namespace velmar::ui {

namespace {

constexpr qsizetype countedCharacters = 19;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString TextFromNumber(std::int32_t value)
{
    return QString::number(value);
}

std::int32_t NumberFromText(const QString& text)
{
    const QString counted = text.left(countedCharacters);
    qsizetype i = 0;
    while (i < counted.size() && IsBlank(counted[i]))
        ++i;
    bool negative = false;
    if (i < counted.size() && (counted[i] == u'+' || counted[i] == u'-')) {
        negative = counted[i] == u'-';
        ++i;
    }
    // Past the 32-bit range every further digit gives the same limit.
    constexpr std::int64_t beyond = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; i < counted.size() && IsDigit(counted[i]); ++i)
        magnitude = std::min(beyond, magnitude * 10 + (counted[i].unicode() - u'0'));

    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace velmar::ui
