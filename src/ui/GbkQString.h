#pragma once

#include <QString>

#include <string>
#include <string_view>

// The windows' side of the text layer: GBK bytes to QString and back,
// through the layer's UTF-8. Throws TextError as the layer does.
namespace velmar {

QString FromGbk(std::string_view bytes);
std::string ToGbk(const QString& text);

} // namespace velmar
