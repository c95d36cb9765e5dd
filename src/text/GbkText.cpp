/*
 * Converts between GBK bytes and QString through Qt's string decoder and encoder, building a new
 * converter on each call from the codec name below.
 */
#include "text/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace velmar {

namespace {
constexpr const char* gbk = "GBK";
}

QString FromGbk(std::string_view bytes)
{
    QStringDecoder decoder(gbk);
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToGbk(const QString& text)
{
    QStringEncoder encoder(gbk);
    const QByteArray bytes = encoder(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace velmar
