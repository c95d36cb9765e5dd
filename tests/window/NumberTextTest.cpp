#include "window/NumberText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace velmar::window {
namespace {

std::string Repeated(int count, const std::string& piece)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

struct NumberCase {
    const char* name;
    std::string text;
    std::int32_t number;
};

TEST(NumberText, NumberFromTextIsLenient)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    const NumberCase cases[] = {
        {"plain", "42", 42},
        {"empty", "", 0},
        {"blanks, digits, letters", "  42abc", 42},
        {"tab and sign", "\t-5", -5},
        {"plus", "+7", 7},
        {"starts with a letter", "x12", 0},
        {"sign alone", "-", 0},
        {"two signs", "--5", 0},
        {"blank after the sign", "- 5", 0},
        {"hexadecimal is not read", "0x10", 0},
        // What a Chinese input method types in full-width mode.
        {"full-width digits", "１２３", 123},
        {"full-width minus", "－５", -5},
        {"full-width plus", "＋７", 7},
        {"ideographic space first", "\u3000\u3000４２", 42},
        {"full-width and ASCII mixed", " －1２3", -123},
        {"full-width letter ends the number", "１２ａ３", 12},
        {"full-width sign twice", "－－５", 0},
        {"full-width digits beyond the range", "３０００００００００", max},
        {"full-width digit after 19 blanks", Repeated(19, "\u3000") + "５", 0},
        {"full-width digit after 18 blanks", Repeated(18, "\u3000") + "５", 5},
        {"largest", "2147483647", max},
        {"one above", "2147483648", max},
        {"smallest", "-2147483648", min},
        {"one below", "-2147483649", min},
        {"25 nines", Repeated(25, "9"), max},
        {"minus 25 nines", "-" + Repeated(25, "9"), min},
        // Only 19 characters count: the digit after 19 blanks is not read.
        {"digit after 19 blanks", Repeated(19, " ") + "5", 0},
        {"digit after 18 blanks", Repeated(18, " ") + "5", 5},
        {"20 digits cut to 19", "00000000000000000123", 12},
        {"malformed UTF-8 ends the number", "12\xff" "3", 12},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumberFromText(c.text), c.number) << c.name;
}

// One character for one: only the full-width digits, signs and the
// ideographic space change; everything else keeps its bytes.
TEST(NumberText, AsciiNumberTextMapsOnlyFullWidthNumbers)
{
    EXPECT_EQ(AsciiNumberText("\u3000－０１２３４５６７８９＋"), " -0123456789+");
    EXPECT_EQ(AsciiNumberText("ａ．，。\uFF0F\uFF1A－\u2212 9"), "ａ．，。\uFF0F\uFF1A-\u2212 9");
    EXPECT_EQ(AsciiNumberText(""), "");
    EXPECT_EQ(AsciiNumberText("１\xe5\xad２"), "1\xe5\xad" "2");
}

TEST(NumberText, TextFromNumberIsPlainDecimal)
{
    EXPECT_EQ(TextFromNumber(0), "0");
    EXPECT_EQ(TextFromNumber(-1), "-1");
    EXPECT_EQ(TextFromNumber(65535), "65535");
    EXPECT_EQ(TextFromNumber(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

} // namespace
} // namespace velmar::window
