#include "qt/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

namespace velmar::qt {

namespace {

// value * numerator / denominator, rounded half away from zero.
int Scale(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    // The average of the 52 Latin letters, rounded, as the dialog manager
    // measures a dialog font.
    const QFontMetrics metrics(font);
    const int letters
        = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    averageWidth_ = (letters / 26 + 1) / 2;
    height_ = metrics.height();
}

int DialogUnits::x(int units) const
{
    return Scale(units, averageWidth_, 4);
}

int DialogUnits::y(int units) const
{
    return Scale(units, height_, 8);
}

QRect DialogUnits::rect(QPoint at, QSize size) const
{
    return QRect(x(at.x()), y(at.y()), x(size.width()), y(size.height()));
}

} // namespace velmar::qt
