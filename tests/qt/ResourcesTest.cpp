#include "qt/Resources.h"

#include <QImage>
#include <QPixmap>
#include <QtTest>

#include <cstdlib>

using namespace velmar::qt;

namespace {

bool Near(QRgb a, QRgb b)
{
    const auto near = [](int x, int y) { return std::abs(x - y) <= 1; };
    return near(qAlpha(a), qAlpha(b)) && near(qRed(a), qRed(b)) && near(qGreen(a), qGreen(b))
        && near(qBlue(a), qBlue(b));
}

} // namespace

class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    // The icon compiled in as pixels is the image in the resources, pixel
    // for pixel: same size, same colours, same transparency (compared
    // premultiplied: a pixel that is fully transparent has no colour, and
    // premultiplying may round a channel by one).
    void windowIconIsTheIconImage()
    {
        RegisterResources();
        const QImage expected = QImage(QStringLiteral(":/icons/velmar-editor-48.png"))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!expected.isNull());
        const QIcon icon = WindowIcon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{expected.size()}));
        const QImage shown
            = icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown.size(), expected.size());
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                QVERIFY2(Near(shown.pixel(x, y), expected.pixel(x, y)),
                         qPrintable(QStringLiteral("(%1, %2): %3 against %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(shown.pixel(x, y), 8, 16)
                                        .arg(expected.pixel(x, y), 8, 16)));
        // Some of it is see-through, some not: a mix-up of the channels or a
        // blank image would not pass.
        QVERIFY(expected.pixel(0, 0) != expected.pixel(24, 24));
    }
};

QTEST_MAIN(ResourcesTest)
#include "ResourcesTest.moc"
