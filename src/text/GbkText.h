#pragma once

#include <QString>

#include <string>
#include <string_view>

// The save's names are GBK bytes; everything shown or printed is Unicode.
// All conversion between the two goes through here.
namespace velmar {

// The tables' names are all GBK; a byte that GBK does not define comes out
// as the private-use character code page 936 gives it.
QString FromGbk(std::string_view bytes);

// Characters GBK cannot hold come out as '?'.
std::string ToGbk(const QString& text);

} // namespace velmar
