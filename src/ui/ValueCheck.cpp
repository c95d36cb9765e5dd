#include "ui/ValueCheck.h"

#include "ui/EditNumber.h"

namespace velmar::ui {

namespace {

// The conversion itself says what it takes as a digit or a sign, so that
// the check sees every character the way the Save will.
int DigitOf(QChar c)
{
    const std::int32_t v = NumberFromText(QStringLiteral("1") + c);
    return v >= 10 ? v - 10 : -1;
}

// -1 or 1 for a character the conversion takes as a sign, else 0.
int SignOf(QChar c)
{
    if (c.isSpace() || DigitOf(c) >= 0)
        return 0;
    return NumberFromText(QString(c) + u'1');
}

} // namespace

bool IsPlainNumber(const QString& text)
{
    const QString number = text.trimmed();
    qsizetype i = 0;
    const int sign = number.isEmpty() ? 0 : SignOf(number[0]);
    if (sign != 0)
        ++i;
    if (i == number.size())
        return false;
    QString digits; // without leading zeros
    for (; i < number.size(); ++i) {
        const int digit = DigitOf(number[i]);
        if (digit < 0)
            return false;
        if (digit != 0 || !digits.isEmpty())
            digits += QChar(u'0' + digit);
    }
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    else if (sign < 0)
        digits.prepend(u'-');
    // What the conversion makes of the whole text: not the typed number when
    // it cut the text short or reached a 32-bit limit.
    return TextFromNumber(NumberFromText(text)) == digits;
}

QStringList ReadBackWarnings(const QList<TypedValue>& values)
{
    QStringList lines;
    for (const TypedValue& value : values) {
        const std::int32_t number = NumberFromText(value.text);
        const std::int32_t readBack
            = value.stored ? ReadBack(value.encoding, number, *value.stored) : ReadBack(value.encoding, number);
        if (IsPlainNumber(value.text) && readBack == number)
            continue;
        const QString typed = value.text.isEmpty() ? QStringLiteral("（空）") : value.text;
        lines.append(QStringLiteral("%1：输入 %2，保存后为 %3").arg(value.label, typed, TextFromNumber(readBack)));
    }
    return lines;
}

} // namespace velmar::ui
