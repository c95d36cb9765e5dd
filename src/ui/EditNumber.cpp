/*
 * Converts between 32-bit integers and the text a number edit holds. NumberFromText reads a
 * fixed-length prefix, maps its full-width characters to ASCII through AsciiNumberText, then scans
 * blanks, one sign and digits by hand. A value past the 32-bit range is clamped to the nearest
 * limit, and text without a number gives 0, so it never fails.
 */
#include "ui/EditNumber.h"

#include <algorithm>
#include <limits>

namespace velmar::ui {

namespace {

// The length of the prefix NumberFromText reads; any characters after it are ignored.
constexpr qsizetype countedCharacters = 19;

// Only the six ASCII blanks count. The ideographic space counts too, because AsciiNumberText has
// already turned it into an ASCII space.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Only ASCII 0 to 9, so that subtracting '0' in NumberFromText gives the digit's value.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString AsciiNumberText(const QString& text)
{
    QString mapped = text;
    for (QChar& c : mapped) {
        const char16_t u = c.unicode();
        // The full-width digits are contiguous, so the offset from U+FF10 is the digit: U+FF17
        // becomes '7'.
        if (u >= u'\uFF10' && u <= u'\uFF19') // full-width 0 to 9
            c = QChar(u'0' + (u - u'\uFF10'));
        else if (u == u'\uFF0D')
            c = u'-';
        else if (u == u'\uFF0B')
            c = u'+';
        else if (u == u'\u3000') // ideographic space
            c = u' ';
    }
    return mapped;
}

QString TextFromNumber(std::int32_t value)
{
    return QString::number(value);
}

std::int32_t NumberFromText(const QString& text)
{
    // Mapping is one character for one, so cutting before or after it gives the same prefix. For
    // example, "  ＋１２ab" becomes "  +12ab" and reads as 12.
    const QString counted = AsciiNumberText(text.left(countedCharacters));
    qsizetype i = 0;
    while (i < counted.size() && IsBlank(counted[i]))
        ++i;
    // A text with nothing after the sign, such as "-" or "abc", leaves magnitude at 0 and returns
    // 0.
    bool negative = false;
    if (i < counted.size() && (counted[i] == u'+' || counted[i] == u'-')) {
        negative = counted[i] == u'-';
        ++i;
    }
    // Past the 32-bit range every further digit gives the same limit.
    constexpr std::int64_t beyond = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    // The cap of 2^32 keeps magnitude*10+9 far inside int64. It still lies beyond both 2147483647
    // and -2147483648, so a capped value clamps correctly below.
    for (; i < counted.size() && IsDigit(counted[i]); ++i)
        magnitude = std::min(beyond, magnitude * 10 + (counted[i].unicode() - u'0'));

    // For example, "-2147483648" gives a magnitude of 2147483648, which is negated exactly and
    // returned unchanged. "3000000000" is clamped to 2147483647.
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace velmar::ui
