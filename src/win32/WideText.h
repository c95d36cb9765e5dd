#pragma once

#include <string>
#include <string_view>

// Text crosses the window logic as UTF-8 and the Win32 API as UTF-16: the
// two conversions, in one place.
namespace velmar::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

} // namespace velmar::win32
