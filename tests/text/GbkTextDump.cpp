#include "text/GbkText.h"
#include "text/Utf8.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// Prints what the text layer makes of every one- and two-byte GBK sequence
// and of every character up to U+FFFF (with a few beyond, and malformed
// UTF-8), one line each, so that the Linux and Windows layers can be
// compared whole. The output is binary: stdout is not translated.
namespace {

void Print(const char* kind, const std::string& in, const std::string& out)
{
    std::string line = kind;
    char hex[4];
    for (const char c : in) {
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        line += hex;
    }
    line += " ->";
    for (const char c : out) {
        std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(c));
        line += hex;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string Utf8(char32_t c)
{
    std::string out;
    velmar::AppendUtf8(c, out);
    return out;
}

} // namespace

int main()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    using velmar::GbkToUtf8;
    using velmar::Utf8ToGbk;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        const std::string alone(1, static_cast<char>(lead));
        Print("gbk ", alone, GbkToUtf8(alone));
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            Print("gbk ", pair, GbkToUtf8(pair));
        }
    }
    for (char32_t c = 1; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            Print("utf8 ", Utf8(c), Utf8ToGbk(Utf8(c)));
    for (const char32_t c : {U'\U00010000', U'\U0001F600', U'\U00020087', U'\U0010FFFF'})
        Print("utf8 ", Utf8(c), Utf8ToGbk(Utf8(c)));
    for (const char* bad : {"\x80", "\xc0\xaf", "\xc2", "\xe0\x80\x80", "\xe6\x9b", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                            "\xf0\x9f\x98", "\xfe\xff", "a\xe6z"})
        Print("utf8 ", bad, Utf8ToGbk(bad));
    return 0;
}
