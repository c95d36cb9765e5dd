#include "text/GbkText.h"

#include "text/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace velmar {

namespace {

// glibc's CP936 is Windows' code page 936 less what Windows adds for the
// user-defined areas; these runs give those two-byte codes the private-use
// characters Windows gives them, in both directions. Each run is one lead
// byte's consecutive codes and characters.
struct PrivateRun {
    std::uint16_t first, last;
    char32_t firstCharacter;
};

constexpr PrivateRun privateRuns[] = {
    {0xA140, 0xA17E, 0xE4C6}, {0xA180, 0xA1A0, 0xE505}, {0xA240, 0xA27E, 0xE526}, {0xA280, 0xA2A0, 0xE565},
    {0xA2AB, 0xA2B0, 0xE766}, {0xA2E3, 0xA2E4, 0xE76C}, {0xA2EF, 0xA2F0, 0xE76E}, {0xA2FD, 0xA2FE, 0xE770},
    {0xA340, 0xA37E, 0xE586}, {0xA380, 0xA3A0, 0xE5C5}, {0xA440, 0xA47E, 0xE5E6}, {0xA480, 0xA4A0, 0xE625},
    {0xA4F4, 0xA4FE, 0xE772}, {0xA540, 0xA57E, 0xE646}, {0xA580, 0xA5A0, 0xE685}, {0xA5F7, 0xA5FE, 0xE77D},
    {0xA640, 0xA67E, 0xE6A6}, {0xA680, 0xA6A0, 0xE6E5}, {0xA6B9, 0xA6C0, 0xE785}, {0xA6D9, 0xA6DF, 0xE78D},
    {0xA6EC, 0xA6ED, 0xE794}, {0xA6F3, 0xA6F3, 0xE796}, {0xA6F6, 0xA6FE, 0xE797}, {0xA740, 0xA77E, 0xE706},
    {0xA780, 0xA7A0, 0xE745}, {0xA7C2, 0xA7D0, 0xE7A0}, {0xA7F2, 0xA7FE, 0xE7AF}, {0xA896, 0xA8A0, 0xE7BC},
    {0xA8BC, 0xA8BC, 0xE7C7}, {0xA8BF, 0xA8BF, 0xE7C8}, {0xA8C1, 0xA8C4, 0xE7C9}, {0xA8EA, 0xA8FE, 0xE7CD},
    {0xA958, 0xA958, 0xE7E2}, {0xA95B, 0xA95B, 0xE7E3}, {0xA95D, 0xA95F, 0xE7E4}, {0xA989, 0xA995, 0xE7E7},
    {0xA997, 0xA9A3, 0xE7F4}, {0xA9F0, 0xA9FE, 0xE801}, {0xAAA1, 0xAAFE, 0xE000}, {0xABA1, 0xABFE, 0xE05E},
    {0xACA1, 0xACFE, 0xE0BC}, {0xADA1, 0xADFE, 0xE11A}, {0xAEA1, 0xAEFE, 0xE178}, {0xAFA1, 0xAFFE, 0xE1D6},
    {0xD7FA, 0xD7FE, 0xE810}, {0xF8A1, 0xF8FE, 0xE234}, {0xF9A1, 0xF9FE, 0xE292}, {0xFAA1, 0xFAFE, 0xE2F0},
    {0xFBA1, 0xFBFE, 0xE34E}, {0xFCA1, 0xFCFE, 0xE3AC}, {0xFDA1, 0xFDFE, 0xE40A}, {0xFE50, 0xFE7E, 0xE815},
    {0xFE80, 0xFEA0, 0xE844}, {0xFEA1, 0xFEFE, 0xE468},
};

// The bytes that stand alone though above ASCII: 0x80 is the euro sign in
// both converters, 0xFF a private-use character in Windows' only.
constexpr unsigned char euroByte = 0x80;
constexpr unsigned char lastByte = 0xFF;
constexpr char32_t lastByteCharacter = 0xF8F5;

// One iconv descriptor for the thread's run, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from)
        : handle_(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (valid())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // The whole of in converted, or false (nothing appended) when the
    // converter has no mapping for it.
    bool convert(std::string_view in, std::string& out)
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* source = const_cast<char*>(in.data());
        std::size_t sourceLeft = in.size();
        char* target = buffer;
        std::size_t targetLeft = sizeof buffer;
        if (iconv(handle_, &source, &sourceLeft, &target, &targetLeft) == static_cast<std::size_t>(-1)
            || sourceLeft != 0)
            return false;
        out.append(buffer, static_cast<std::size_t>(target - buffer));
        return true;
    }

private:
    iconv_t handle_;
};

constexpr const char* gbkName = "CP936";

Converter& Decoder()
{
    thread_local Converter converter("UTF-8", gbkName);
    return converter;
}

Converter& Encoder()
{
    thread_local Converter converter(gbkName, "UTF-8");
    return converter;
}

Converter& Checked(Converter& converter)
{
    if (!converter.valid())
        throw TextError("this system has no converter for code page 936 (GBK): iconv cannot open \"CP936\"");
    return converter;
}

} // namespace

void RequireGbkText()
{
    Checked(Decoder());
    Checked(Encoder());
}

std::string GbkToUtf8(std::string_view gbk)
{
    Converter& decoder = Checked(Decoder());
    std::string out;
    for (std::size_t i = 0; i < gbk.size();) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        if (lead == euroByte || lead == lastByte) { // the single bytes above ASCII
            if (lead == lastByte || !decoder.convert(gbk.substr(i, 1), out))
                AppendUtf8(lead == lastByte ? lastByteCharacter : U'?', out);
            ++i;
            continue;
        }
        // A lead byte takes the byte after it with it, defined or not, as
        // Windows does; only the end of the text or a NUL stays apart.
        const bool paired = i + 1 < gbk.size() && gbk[i + 1] != '\0';
        const std::string_view unit = gbk.substr(i, paired ? 2 : 1);
        i += unit.size();
        if (decoder.convert(unit, out))
            continue;
        char32_t character = U'?';
        if (paired) {
            const auto code = static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(unit[1]));
            for (const PrivateRun& run : privateRuns)
                if (code >= run.first && code <= run.last)
                    character = run.firstCharacter + (code - run.first);
        }
        AppendUtf8(character, out);
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8)
{
    Converter& encoder = Checked(Encoder());
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const int length = Utf8Length(utf8.substr(i), c);
        if (length < 0) {
            out += '?';
            i += static_cast<std::size_t>(-length);
            continue;
        }
        const std::string_view character = utf8.substr(i, static_cast<std::size_t>(length));
        i += character.size();
        if (c > 0xFFFF) {
            out += "??"; // a surrogate pair on Windows: two units, two '?'
            continue;
        }
        if (encoder.convert(character, out))
            continue;
        if (c == lastByteCharacter) {
            out += static_cast<char>(lastByte);
            continue;
        }
        bool found = false;
        for (const PrivateRun& run : privateRuns) {
            if (c >= run.firstCharacter && c <= run.firstCharacter + (run.last - run.first)) {
                const auto code = static_cast<std::uint16_t>(run.first + (c - run.firstCharacter));
                out += static_cast<char>(code >> 8);
                out += static_cast<char>(code & 0xFF);
                found = true;
            }
        }
        if (!found)
            out += '?';
    }
    return out;
}

} // namespace velmar
