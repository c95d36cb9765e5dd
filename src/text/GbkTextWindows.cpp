#include "text/GbkText.h"

#include "text/Utf8.h"

#include <windows.h>

namespace velmar {

namespace {

constexpr UINT gbkCodePage = 936;

std::wstring ToWide(UINT codePage, std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        throw TextError("cannot convert text from code page " + std::to_string(codePage));
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

std::string FromWide(UINT codePage, DWORD flags, const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    // The UTF-8 code page takes no default character.
    const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, fallback, nullptr);
    if (length <= 0)
        throw TextError("cannot convert text to code page " + std::to_string(codePage));
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, fallback, nullptr);
    return bytes;
}

} // namespace

void RequireGbkText()
{
    if (!IsValidCodePage(gbkCodePage))
        throw TextError("this system has no converter for code page 936 (GBK)");
}

std::string GbkToUtf8(std::string_view gbk)
{
    RequireGbkText();
    return FromWide(CP_UTF8, 0, ToWide(gbkCodePage, gbk));
}

std::string Utf8ToGbk(std::string_view utf8)
{
    RequireGbkText();
    // WC_NO_BEST_FIT_CHARS: a character the code page lacks becomes '?'
    // rather than a look-alike that would find another name.
    // Malformed UTF-8 is replaced here, as the Linux layer does, rather than
    // by the system, whose handling of it varies between versions.
    return FromWide(gbkCodePage, WC_NO_BEST_FIT_CHARS, ToWide(CP_UTF8, WithMalformedUtf8Replaced(utf8)));
}

} // namespace velmar
