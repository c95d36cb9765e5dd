#include "qt/Resources.h"

#include "qt/EmbeddedImage.h"

#include <QImage>
#include <QPixmap>
#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function, which lives outside
// every namespace.
static void RegisterVelmarResources()
{
    Q_INIT_RESOURCE(velmar);
}

namespace velmar::qt {

void RegisterResources()
{
    static const bool registered = [] {
        RegisterVelmarResources();
        return true;
    }();
    (void)registered;
}

extern const EmbeddedImage windowIconImage; // written at build time

QIcon WindowIcon()
{
    const EmbeddedImage& icon = windowIconImage;
    const QImage image(reinterpret_cast<const uchar*>(icon.pixels), icon.width, icon.height, qsizetype(icon.width) * 4,
                       QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace velmar::qt
