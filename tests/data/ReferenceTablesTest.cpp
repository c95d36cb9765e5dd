/*
 * Checks the game's reference tables against fixed expectations: names of generals, cities, items
 * and tactics decode from GBK to the expected UTF-8 text; item and tactic records carry their
 * codes in order, with names terminated inside their fields; code lookups answer only for exact
 * values; and name lookups return the stored codes. Flag bits are checked against the main
 * window's JSON template: its controls are pulled out with regular expressions, the check boxes
 * inside a named group box are kept and sorted into reading order, and bit k's label must equal
 * the k-th box's text.
 */
#include "data/ReferenceTables.h"
#include "text/GbkText.h"

#include "ExpectedNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmar {
namespace {

// The GBK bytes of a name decode to exactly the expected text: every
// character, every trailing blank, no replacement character.
template <std::size_t N>
void ExpectDecodedNames(const std::array<std::string_view, N>& gbk, const std::array<std::string_view, N>& expected,
                        const char* table)
{
    // Each entry is compared by index. A '?' in the output counts as a byte the decoder could not
    // map, so no expected name may contain one.
    for (std::size_t i = 0; i < N; ++i) {
        const std::string decoded = GbkToUtf8(gbk[i]);
        EXPECT_EQ(decoded, expected[i]) << table << " " << i << ": " << decoded;
        EXPECT_EQ(decoded.find('?'), std::string::npos) << table << " " << i;
    }
}

TEST(GbkText, DecodesGbkBytes)
{
    EXPECT_EQ(GbkToUtf8("\xb2\xdc\xb2\xd9"), "曹操");
    // Plain ASCII passes through unchanged.
    EXPECT_EQ(GbkToUtf8("NULL"), "NULL");
}

TEST(GeneralNames, DecodeToTheNamesOfTheGame)
{
    ExpectDecodedNames(GeneralNames, expectedGeneralNames, "GeneralNames");
}

// ID 0 is "NULL"; the others are two to four characters (4 to 8 GBK bytes),
// without blanks, all different.
TEST(GeneralNames, AreDistinctNamesOfTwoToFourCharacters)
{
    // ID 0 is checked on its own, and the loop starts at 1, so the size and blank rules below
    // apply only to real names.
    EXPECT_EQ(GeneralNames[0], "NULL");
    std::set<std::string_view> seen;
    for (int id = 1; id < generalNameCount; ++id) {
        const std::string_view name = GeneralNames[static_cast<std::size_t>(id)];
        EXPECT_GE(name.size(), 4u) << id;
        EXPECT_LE(name.size(), 8u) << id;
        // Each character is two GBK bytes, so an odd size means a stray single byte.
        EXPECT_EQ(name.size() % 2, 0u) << id;
        EXPECT_EQ(name.find(' '), std::string_view::npos) << id;
        // insert reports false for the second copy of a name, which names the repeating ID.
        EXPECT_TRUE(seen.insert(name).second) << id << " repeats a name";
    }
}

TEST(GeneralNames, NameOfAnIdOutsideTheTableShowsItsNumber)
{
    // IDs 0 to 255 read the table; anything else, negative numbers included, becomes '#' and its
    // decimal value.
    EXPECT_EQ(GeneralNameOf(0), "NULL");
    EXPECT_EQ(GeneralNameOf(99), std::string(GeneralNames[99]));
    EXPECT_EQ(GeneralNameOf(255), std::string(GeneralNames[255]));
    EXPECT_EQ(GeneralNameOf(256), "#256");
    EXPECT_EQ(GeneralNameOf(999), "#999");
    EXPECT_EQ(GeneralNameOf(-5328), "#-5328");
}

TEST(CityNames, DecodeToTheNamesOfTheGameWithTheirBlanks)
{
    // Every city field is 4 bytes. The four indexes listed hold one character padded with two
    // blanks.
    ExpectDecodedNames(CityNames, expectedCityNames, "CityNames");
    for (std::size_t city = 0; city < CityNames.size(); ++city)
        EXPECT_EQ(CityNames[city].size(), 4u) << city;
    for (const std::size_t city : {6u, 19u, 21u, 33u})
        EXPECT_EQ(CityNames[city].substr(2), "  ") << city;
}

// The name in a 16-byte field: the bytes up to the terminator, which must
// lie inside the field with only zero bytes after it.
std::string_view FieldName(const CodedName& record)
{
    // strnlen stops at the field's size, so an unterminated field yields the full size;
    // ExpectTerminatedFields turns that into a failure.
    return std::string_view(record.name, strnlen(record.name, sizeof record.name));
}

template <std::size_t N>
void ExpectTerminatedFields(const std::array<CodedName, N>& table, const char* what)
{
    for (std::size_t k = 0; k < N; ++k) {
        const std::string_view name = FieldName(table[k]);
        // ASSERT leaves this helper at the first unterminated record, so the loop below never
        // reads past the field.
        ASSERT_LT(name.size(), sizeof table[k].name) << what << " " << k << " has no terminator";
        EXPECT_LE(name.size(), 10u) << what << " " << k;
        // Every byte after the terminator must be zero.
        for (std::size_t i = name.size(); i < sizeof table[k].name; ++i)
            EXPECT_EQ(table[k].name[i], '\0') << what << " " << k << ", byte " << i;
    }
}

template <std::size_t N>
std::array<std::string_view, N> Names(const std::array<CodedName, N>& table)
{
    // The views point into the table's own fields, so they stay valid only as long as the table
    // does.
    std::array<std::string_view, N> names{};
    for (std::size_t k = 0; k < N; ++k)
        names[k] = FieldName(table[k]);
    return names;
}

TEST(ItemTable, HoldsCodes12To42WithTheirNames)
{
    // 31 records, code = index + 12, so record 3 has code 15 and record 30 has code 42.
    ASSERT_EQ(ItemTable.size(), 31u);
    for (std::size_t k = 0; k < ItemTable.size(); ++k)
        EXPECT_EQ(ItemTable[k].code, static_cast<int>(k) + 12) << "record " << k;
    ExpectTerminatedFields(ItemTable, "ItemTable");
    ExpectDecodedNames(Names(ItemTable), expectedItemNames, "ItemTable");
    // The stored name keeps its two trailing blanks.
    EXPECT_EQ(FieldName(ItemTable[3]), "\xca\xb7\xbc\xc7  ") << "史记 and two blanks";
}

// Codes 11 to 16, 21 to 26, 31 to 36, 41, 50 to 79 and 81.
std::vector<int> TacticCodes()
{
    std::vector<int> codes;
    // Ranges are inclusive: 6 + 6 + 6 + 1 + 30 + 1 = 50 codes, the count checked by the test
    // below.
    for (const auto& [from, to] :
         std::vector<std::pair<int, int>>{{11, 16}, {21, 26}, {31, 36}, {41, 41}, {50, 79}, {81, 81}})
        for (int code = from; code <= to; ++code)
            codes.push_back(code);
    return codes;
}

TEST(TacticTable, HoldsItsCodesWithTheirNames)
{
    const std::vector<int> codes = TacticCodes();
    ASSERT_EQ(codes.size(), 50u);
    ASSERT_EQ(TacticTable.size(), 50u);
    for (std::size_t k = 0; k < TacticTable.size(); ++k)
        EXPECT_EQ(TacticTable[k].code, codes[k]) << "record " << k;
    ExpectTerminatedFields(TacticTable, "TacticTable");
    ExpectDecodedNames(Names(TacticTable), expectedTacticNames, "TacticTable");
    // Index 22 is code 53: indexes 0 to 18 cover 11 to 41, then 50, 51, 52, 53. Its three
    // characters take 6 bytes, and the two blanks follow.
    EXPECT_EQ(FieldName(TacticTable[22]).substr(6), "  ") << "八面火 keeps two blanks";
    // Index 0 is code 11. Seven bytes means three two-byte characters plus one blank.
    EXPECT_EQ(FieldName(TacticTable[0]).size(), 7u) << "命疗术 keeps one blank";
}

// Only the whole value matches a code: 268 is not 12, 267 is not 11.
TEST(FindByCode, FindsTheRecordWhoseCodeIsTheWholeValue)
{
    // The expected answer for each tactic code is its position in TacticCodes.
    std::map<int, int> tacticIndex;
    const std::vector<int> codes = TacticCodes();
    for (std::size_t k = 0; k < codes.size(); ++k)
        tacticIndex[codes[k]] = static_cast<int>(k);

    // Every value in the sweep must give exactly the expected index, or -1 when no record has that
    // code.
    for (int value = -600; value <= 70000; ++value) {
        const int item = value >= 12 && value <= 42 ? value - 12 : -1;
        const auto tactic = tacticIndex.find(value);
        ASSERT_EQ(FindItemByCode(value), item) << value;
        ASSERT_EQ(FindTacticByCode(value), tactic == tacticIndex.end() ? -1 : tactic->second) << value;
    }
    // 268 is 12 + 256 and 267 is 11 + 256, so a lookup that compared only the low byte would match
    // them; 12 + 65536 does the same for 16 bits.
    EXPECT_EQ(FindItemByCode(268), -1);
    EXPECT_EQ(FindItemByCode(0), -1);
    EXPECT_EQ(FindTacticByCode(267), -1);
    EXPECT_EQ(FindTacticByCode(80), -1);
    // 81 is the last code, at index 49.
    EXPECT_EQ(FindTacticByCode(81), 49);
    for (const int value : {INT_MIN, INT_MAX, 12 - 256, 12 + 65536}) {
        EXPECT_EQ(FindItemByCode(value), -1) << value;
        EXPECT_EQ(FindTacticByCode(value), -1) << value;
    }
}

// A control of a window template, as far as the flag boxes need it.
struct TemplateControl {
    // Stays 0 when the object has no "id".
    int id = 0; // 0: none given
    std::string kind;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;
};

// The controls of a template file, one JSON object each, in file order.
std::vector<TemplateControl> ReadTemplateControls(const std::string& path)
{
    std::ifstream file(path);
    const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An empty string covers both a file that failed to open and an empty file.
    if (json.empty())
        throw std::runtime_error("cannot read " + path);
    // Matches brace pairs with no braces inside that mention "kind", so each control must be a
    // flat object.
    const std::regex object(R"re(\{[^{}]*"kind"[^{}]*\})re");
    const std::regex id(R"re("id":\s*(\d+))re");
    const std::regex kind(R"re("kind":\s*"(\w+)")re");
    const std::regex text(R"re("text":\s*"([^"]*)")re");
    const std::regex at(R"re("at":\s*\[(\d+),\s*(\d+)\])re");
    const std::regex size(R"re("size":\s*\[(\d+),\s*(\d+)\])re");
    std::vector<TemplateControl> controls;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), object); it != std::sregex_iterator(); ++it) {
        const std::string body = it->str();
        std::smatch m;
        TemplateControl control;
        if (std::regex_search(body, m, id))
            control.id = std::stoi(m[1]);
        if (std::regex_search(body, m, kind))
            control.kind = m[1];
        if (std::regex_search(body, m, text))
            control.text = m[1];
        // A position is required; a missing size leaves width and height at 0.
        if (!std::regex_search(body, m, at))
            throw std::runtime_error("a control without a position in " + path);
        control.x = std::stoi(m[1]);
        control.y = std::stoi(m[2]);
        if (std::regex_search(body, m, size)) {
            control.width = std::stoi(m[1]);
            control.height = std::stoi(m[2]);
        }
        controls.push_back(control);
    }
    return controls;
}

// The check boxes that lie inside the group box of the text, in reading
// order: row by row, left to right.
std::vector<TemplateControl> BoxesOfGroup(const std::vector<TemplateControl>& controls, const std::string& group)
{
    // Takes the first group box whose text matches exactly.
    const auto frame = std::find_if(controls.begin(), controls.end(),
                                    [&](const TemplateControl& c) { return c.kind == "groupBox" && c.text == group; });
    if (frame == controls.end())
        throw std::runtime_error("no group box " + group);
    std::vector<TemplateControl> boxes;
    // A box counts only when its whole rectangle lies inside the frame, edges included.
    for (const TemplateControl& c : controls)
        if (c.kind == "checkBox" && c.x >= frame->x && c.y >= frame->y && c.x + c.width <= frame->x + frame->width
            && c.y + c.height <= frame->y + frame->height)
            boxes.push_back(c);
    // Sorts by y, then x: a box at y=10, x=50 comes before one at y=20, x=0.
    std::sort(boxes.begin(), boxes.end(), [](const TemplateControl& a, const TemplateControl& b) {
        return std::pair(a.y, a.x) < std::pair(b.y, b.x);
    });
    return boxes;
}

// Bit k of the word is named as the k-th box of its group in reading order
// is labelled; every box of the group has a bit, and the bits past the boxes
// have none. (Which box id shows each bit is the window's: FlagBoxesTest.)
template <std::size_t N>
void ExpectBitsInReadingOrder(const std::array<FlagBit, N>& bits, const std::vector<TemplateControl>& controls,
                              const std::string& group)
{
    const std::vector<TemplateControl> boxes = BoxesOfGroup(controls, group);
    // ASSERT leaves the helper when the counts differ, so boxes[k] below stays in range.
    ASSERT_EQ(boxes.size(), N) << group;
    for (std::size_t k = 0; k < N; ++k) {
        // Bit k's value is 1 << k, so k=3 gives 8. Its GBK label must decode to the k-th box's
        // text.
        EXPECT_EQ(bits[k].value, 1 << k) << group << " bit " << k;
        EXPECT_EQ(GbkToUtf8(bits[k].label), boxes[k].text) << group << " bit " << k;
    }
}

TEST(FlagBits, GiveBitKToTheKthBoxInTheWindowsReadingOrder)
{
    const std::vector<TemplateControl> controls = ReadTemplateControls(VELMAR_MAIN_WINDOW_TEMPLATE);
    ExpectBitsInReadingOrder(TroopTypeBits, controls, "武将兵种");
    ExpectBitsInReadingOrder(FormationBits, controls, "武将阵形");
}

// A name gives what the save stores for it, with the table's padding
// blanks or without; a name no entry has gives none.
TEST(NameLookUps, GiveTheCodeOfEachTablesNames)
{
    struct Case {
        // Each lookup takes a GBK name and gives a code or nothing. The troop-type and formation
        // codes are single bits, such as 1024 and 64.
        std::optional<int> (*find)(std::string_view);
        const char* name; // UTF-8
        std::optional<int> code;
    };
    // clang-format off
    const Case cases[] = {
        {FindCityByName, "洛阳", 10},
        {FindCityByName, "邺", 6},
        {FindCityByName, "邺  ", 6},
        {FindCityByName, "吴 ", 33},
        {FindCityByName, "洛", std::nullopt},
        {FindCityByName, "", std::nullopt},
        {FindItemByName, "赤兔马", 40},
        {FindItemByName, "史记", 15},
        {FindItemByName, "兵书24篇", 14},
        {FindItemByName, "赤兔", std::nullopt},
        {FindTacticByName, "火箭", 12},
        {FindTacticByName, "八面火", 53},
        {FindTacticByName, "鬼哭神号", 81},
        {FindTacticByName, "洛阳", std::nullopt},
        {FindTroopTypeByName, "朴刀", 1},
        {FindTroopTypeByName, "黄巾", 1024},
        {FindFormationByName, "鉤形", 64},
        {FindFormationByName, "朴刀", std::nullopt},
        {FindGeneralIdByName, "刘备", 135},
        {FindGeneralIdByName, "NULL", 0},
        {FindGeneralIdByName, "顾雍", 255},
        {FindGeneralIdByName, "刘", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(c.find(Utf8ToGbk(c.name)), c.code) << c.name;
    // Each table's own padded name must also find its code.
    for (std::size_t i = 0; i < TacticTable.size(); ++i)
        EXPECT_EQ(FindTacticByName(TacticTable[i].name), TacticTable[i].code) << i;
    // Same round trip for items, with the padding still in place, as for 史记.
    for (std::size_t i = 0; i < ItemTable.size(); ++i)
        EXPECT_EQ(FindItemByName(ItemTable[i].name), ItemTable[i].code) << i;
}

} // namespace
} // namespace velmar
