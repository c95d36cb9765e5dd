/*
 * Checks how the window names and places each field, which typed texts count as plain numbers, and
 * which typed values would read back from the save differently from what was typed. LabelOf gives
 * a field's label and its window, and EditOf gives its edit control, or 0 where no single edit
 * holds the field. IsPlainNumber decides whether text is a whole number in 32-bit range.
 * ReadBackWarnings takes values built by TypedGeneralValue or TypedCityValue, each with the value
 * the save holds now, and returns one line for each value that would not read back as typed.
 */
#include "window/ValueCheck.h"

#include "window/CityDialogId.h"
#include "window/MainWindowId.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace velmar::window {
namespace {

using enum FieldId;

TEST(ValueCheck, FieldsAreNamedAndShownAsTheWindowsShowThem)
{
    EXPECT_STREQ(LabelOf(force).label, "武力");
    EXPECT_STREQ(LabelOf(smallSoldier1).label, "小兵（左）");
    EXPECT_STREQ(LabelOf(reserveCap).label, "预备兵上限");
    EXPECT_STREQ(LabelOf(nextInCity).label, "城池名单下一位");
    EXPECT_EQ(LabelOf(force).window, FieldWindow::Main);
    EXPECT_EQ(LabelOf(money).window, FieldWindow::City);
    EXPECT_EQ(EditOf(force), MainWindowId::force);
    EXPECT_EQ(EditOf(tactic3), MainWindowId::tacticList);
    EXPECT_EQ(EditOf(population), CityDialogId::population);
    EXPECT_EQ(EditOf(troopTypes), 0); // several check boxes
    // currentRuler has no single edit either, so EditOf gives 0 for it as well.
    EXPECT_EQ(EditOf(currentRuler), 0);
}

TEST(ValueCheck, PlainNumbersAreTakenWhole)
{
    // Accepted: blanks around the number, one sign, leading zeros, full-width digits and signs,
    // the ideographic space U+3000, both 32-bit limits, and up to 19 characters even when most are
    // zeros.
    for (const char* text : {"0", "42", " +0072 ", "-5", "１２３", "－５", "\u3000８", "\u3000８\u3000", "2147483647",
                             "-2147483648", "0000000000000000001"})
        EXPECT_TRUE(IsPlainNumber(text)) << text;
    // Rejected: nothing or blanks only, a sign with no digits, a doubled sign or a blank after it,
    // trailing letters, an inner blank, a hex prefix, one past either 32-bit limit, 20 characters,
    // a full-width letter, and a byte that is not valid UTF-8.
    for (const char* text : {"", " ", "-", "+", "--5", "- 5", "12abc", "1 2", "0x10", "2147483648", "-2147483649",
                             "00000000000000000001", "１２ａ", "12\xff"})
        EXPECT_FALSE(IsPlainNumber(text)) << text;
}

// One row of the read-back tables: the case name printed on failure, the field, and the text typed
// into it.
struct WarningCase {
    const char* name;
    FieldId field;
    std::string text;
    std::string line; // empty: reads back as typed
};

// One table for each encoding: the general's 武力 (two bytes, byte-wise) and
// 经验 (four bytes, byte-wise, stored as FF FF FF FF), the city's 预备兵 (two
// bytes, byte-wise), 金钱 (four bytes, byte-wise, stored as 00 00 00 80),
// 防御力 (two bytes, raw) and 人口 (four bytes, raw).
TEST(ValueCheck, ValuesThatWillNotReadBackAreListed)
{
    // From these rows, text is read from its leading digits ("12abc" gives 12, and "abc", "-" or
    // empty give 0). Two bytes wrap (65536 gives 0), four bytes clamp (2147483648 gives
    // 2147483647), and text past 19 characters gives 0. For the byte-wise fields, -1 and -2 read
    // back as 256 minus their size, 255 and 254.
    const WarningCase general[] = {
        {"2 bytes: 0", force, "0", ""},
        {"2 bytes: 65535", force, "65535", ""},
        {"2 bytes: leading zeros, sign, blanks", force, " +0072 ", ""},
        {"2 bytes: -1", force, "-1", "武力：输入 -1，保存后为 255"},
        {"2 bytes: 65536", force, "65536", "武力：输入 65536，保存后为 0"},
        {"2 bytes: -300", force, "-300", "武力：输入 -300，保存后为 65492"},
        {"2 bytes: 12abc", force, "12abc", "武力：输入 12abc，保存后为 12"},
        {"2 bytes: abc", force, "abc", "武力：输入 abc，保存后为 0"},
        {"2 bytes: a sign alone", force, "-", "武力：输入 -，保存后为 0"},
        {"2 bytes: empty", force, "", "武力：输入 （空），保存后为 0"},
        {"4 bytes: unchanged -1 keeps its bytes", experience, "-1", ""},
        {"4 bytes: 2147483647", experience, "2147483647", ""},
        {"4 bytes: -2", experience, "-2", "经验：输入 -2，保存后为 254"},
        {"4 bytes: beyond 32 bits", experience, "2147483648", "经验：输入 2147483648，保存后为 2147483647"},
        {"4 bytes: past 19 characters", experience, "00000000000000000001",
         "经验：输入 00000000000000000001，保存后为 0"},
    };
    for (const WarningCase& c : general) {
        // The third argument is the value the save already holds. Here it is -1, so experience
        // typed as "-1" is unchanged and draws no line, while "-2" does.
        const std::vector<std::string> lines = ReadBackWarnings({TypedGeneralValue(c.field, c.text, -1)});
        EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line}) << c.name;
    }

    // Money is held as the 32-bit minimum, so typing "-2147483648" leaves it unchanged and gives
    // no line, while "-7" on the same byte-wise field gives 249.
    constexpr std::int32_t storedMoney = std::numeric_limits<std::int32_t>::min();
    const WarningCase city[] = {
        {"byte-wise 2: 65535", reserve, "65535", ""},
        {"byte-wise 2: -5", reserve, "-5", "预备兵：输入 -5，保存后为 251"},
        {"byte-wise 2: full-width", reserve, "－５", "预备兵：输入 －５，保存后为 251"},
        {"byte-wise 4: unchanged, shown negative", money, "-2147483648", ""},
        {"byte-wise 4: 7", money, "7", ""},
        {"byte-wise 4: -7", money, "-7", "金钱：输入 -7，保存后为 249"},
        {"raw 2: 65535", defense, "65535", ""},
        {"raw 2: -5", defense, "-5", "防御力：输入 -5，保存后为 65531"},
        {"raw 2: 65536", defense, "65536", "防御力：输入 65536，保存后为 0"},
        {"raw 2: ideographic space first", defense, "\u3000８", ""},
        {"raw 4: -5", population, "-5", ""},
        {"raw 4: full-width", population, "１２３", ""},
        {"raw 4: -2147483648", population, "-2147483648", ""},
        {"raw 4: beyond 32 bits", population, "-2147483649", "人口：输入 -2147483649，保存后为 -2147483648"},
        {"raw 4: 12abc", population, "12abc", "人口：输入 12abc，保存后为 12"},
    };
    for (const WarningCase& c : city) {
        // The same held value goes with every city row; only the money rows type text equal to it.
        const std::vector<std::string> lines = ReadBackWarnings({TypedCityValue(c.field, c.text, storedMoney)});
        EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line}) << c.name;
    }
}

// Several values: one line each, in the order given, the blanks typed kept.
TEST(ValueCheck, WarningsKeepTheOrderAndTheTextTyped)
{
    // Each value is held as 0. Empty text shows as （空）. " -5" keeps its blank, so two spaces
    // follow 输入. "9" reads back and gives no line. "12abc" reads back as 12.
    const std::vector<TypedValue> values{
        TypedCityValue(reserveCap, "", 0),
        TypedCityValue(reserve, " -5", 0),
        TypedCityValue(money, "9", 0),
        TypedCityValue(population, "12abc", 0),
    };
    EXPECT_EQ(ReadBackWarnings(values),
              (std::vector<std::string>{"预备兵上限：输入 （空），保存后为 0", "预备兵：输入  -5，保存后为 251",
                                        "人口：输入 12abc，保存后为 12"}));
    // No values give no lines.
    EXPECT_TRUE(ReadBackWarnings({}).empty());
}

} // namespace
} // namespace velmar::window
