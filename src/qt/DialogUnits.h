#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmar::qt {

// Dialog units to pixels for one font, as the dialog manager converts them:
// a horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its height, so a window keeps its proportions at
// any resolution.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int averageWidth() const { return averageWidth_; }
    int height() const { return height_; }

    int x(int units) const;
    int y(int units) const;
    QRect rect(QPoint at, QSize size) const;

private:
    int averageWidth_;
    int height_;
};

} // namespace velmar::qt
