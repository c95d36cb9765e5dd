/*
 * Converts between GBK bytes and QString by way of the text layer's UTF-8.
 */
#include "ui/GbkQString.h"

#include "text/GbkText.h"

namespace velmar {

QString FromGbk(std::string_view bytes)
{
    return QString::fromStdString(GbkToUtf8(bytes));
}

std::string ToGbk(const QString& text)
{
    return Utf8ToGbk(text.toStdString());
}

} // namespace velmar
