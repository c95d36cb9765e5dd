/*
 * Converts between the UTF-8 text of the window logic and the UTF-16 text of the Win32 API. Each
 * conversion takes two passes, one to measure and one to write, and invalid input throws
 * std::runtime_error.
 */
#include "win32/WideText.h"

#include <windows.h>

#include <stdexcept>

namespace velmar::win32 {

std::wstring Wide(std::string_view utf8)
{
    // Empty text returns at once, since a size of 0 would otherwise read as a failure.
    if (utf8.empty())
        return {};
    const int length = static_cast<int>(utf8.size());
    // The flag makes invalid sequences fail instead of being replaced; the explicit length keeps
    // any embedded null and counts no terminator.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (size <= 0)
        throw std::runtime_error("text that is not UTF-8");
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), size);
    return wide;
}

std::string Utf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int length = static_cast<int>(wide.size());
    const int size
        = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        throw std::runtime_error("text that is not UTF-16");
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace velmar::win32
