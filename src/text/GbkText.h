#pragma once

#include <QString>

#include <string>
#include <string_view>

// The save's names are GBK bytes; everything shown or printed is Unicode.
// All conversion between the two goes through here.
namespace velmar {

// Bytes that are not GBK come out as U+FFFD.
QString FromGbk(std::string_view bytes);

// Characters GBK cannot hold come out as '?'.
std::string ToGbk(const QString& text);

} // namespace velmar
