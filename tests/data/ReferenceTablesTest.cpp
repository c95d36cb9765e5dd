#include "data/ReferenceTables.h"
#include "text/GbkText.h"

#include "ExpectedNames.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <set>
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
    for (std::size_t i = 0; i < N; ++i) {
        const std::string decoded = GbkToUtf8(gbk[i]);
        EXPECT_EQ(decoded, expected[i]) << table << " " << i << ": " << decoded;
        EXPECT_EQ(decoded.find('?'), std::string::npos) << table << " " << i;
    }
}

TEST(GbkText, DecodesGbkBytes)
{
    EXPECT_EQ(GbkToUtf8("\xb2\xdc\xb2\xd9"), "曹操");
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
    EXPECT_EQ(GeneralNames[0], "NULL");
    std::set<std::string_view> seen;
    for (int id = 1; id < generalNameCount; ++id) {
        const std::string_view name = GeneralNames[static_cast<std::size_t>(id)];
        EXPECT_GE(name.size(), 4u) << id;
        EXPECT_LE(name.size(), 8u) << id;
        EXPECT_EQ(name.size() % 2, 0u) << id;
        EXPECT_EQ(name.find(' '), std::string_view::npos) << id;
        EXPECT_TRUE(seen.insert(name).second) << id << " repeats a name";
    }
}

TEST(GeneralNames, NameOfAnIdOutsideTheTableShowsItsNumber)
{
    EXPECT_EQ(GeneralNameOf(0), "NULL");
    EXPECT_EQ(GeneralNameOf(99), std::string(GeneralNames[99]));
    EXPECT_EQ(GeneralNameOf(255), std::string(GeneralNames[255]));
    EXPECT_EQ(GeneralNameOf(256), "#256");
    EXPECT_EQ(GeneralNameOf(999), "#999");
    EXPECT_EQ(GeneralNameOf(-5328), "#-5328");
}

TEST(CityNames, DecodeToTheNamesOfTheGameWithTheirBlanks)
{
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
    return std::string_view(record.name, strnlen(record.name, sizeof record.name));
}

template <std::size_t N>
void ExpectTerminatedFields(const std::array<CodedName, N>& table, const char* what)
{
    for (std::size_t k = 0; k < N; ++k) {
        const std::string_view name = FieldName(table[k]);
        ASSERT_LT(name.size(), sizeof table[k].name) << what << " " << k << " has no terminator";
        EXPECT_LE(name.size(), 10u) << what << " " << k;
        for (std::size_t i = name.size(); i < sizeof table[k].name; ++i)
            EXPECT_EQ(table[k].name[i], '\0') << what << " " << k << ", byte " << i;
    }
}

template <std::size_t N>
std::array<std::string_view, N> Names(const std::array<CodedName, N>& table)
{
    std::array<std::string_view, N> names{};
    for (std::size_t k = 0; k < N; ++k)
        names[k] = FieldName(table[k]);
    return names;
}

TEST(ItemTable, HoldsCodes12To42WithTheirNames)
{
    ASSERT_EQ(ItemTable.size(), 31u);
    for (std::size_t k = 0; k < ItemTable.size(); ++k)
        EXPECT_EQ(ItemTable[k].code, static_cast<int>(k) + 12) << "record " << k;
    ExpectTerminatedFields(ItemTable, "ItemTable");
    ExpectDecodedNames(Names(ItemTable), expectedItemNames, "ItemTable");
    EXPECT_EQ(FieldName(ItemTable[3]), "\xca\xb7\xbc\xc7  ") << "史记 and two blanks";
}

// Codes 11 to 16, 21 to 26, 31 to 36, 41, 50 to 79 and 81.
std::vector<int> TacticCodes()
{
    std::vector<int> codes;
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{11, 16}, {21, 26}, {31, 36}, {41, 41}, {50, 79}, {81, 81}})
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
    EXPECT_EQ(FieldName(TacticTable[22]).substr(6), "  ") << "八面火 keeps two blanks";
    EXPECT_EQ(FieldName(TacticTable[0]).size(), 7u) << "命疗术 keeps one blank";
}

// Only the whole value matches a code: 268 is not 12, 267 is not 11.
TEST(FindByCode, FindsTheRecordWhoseCodeIsTheWholeValue)
{
    std::map<int, int> tacticIndex;
    const std::vector<int> codes = TacticCodes();
    for (std::size_t k = 0; k < codes.size(); ++k)
        tacticIndex[codes[k]] = static_cast<int>(k);

    for (int value = -600; value <= 70000; ++value) {
        const int item = value >= 12 && value <= 42 ? value - 12 : -1;
        const auto tactic = tacticIndex.find(value);
        ASSERT_EQ(FindItemByCode(value), item) << value;
        ASSERT_EQ(FindTacticByCode(value), tactic == tacticIndex.end() ? -1 : tactic->second) << value;
    }
    EXPECT_EQ(FindItemByCode(268), -1);
    EXPECT_EQ(FindItemByCode(0), -1);
    EXPECT_EQ(FindTacticByCode(267), -1);
    EXPECT_EQ(FindTacticByCode(80), -1);
    EXPECT_EQ(FindTacticByCode(81), 49);
    for (const int value : {INT_MIN, INT_MAX, 12 - 256, 12 + 65536}) {
        EXPECT_EQ(FindItemByCode(value), -1) << value;
        EXPECT_EQ(FindTacticByCode(value), -1) << value;
    }
}

struct Flag {
    int value;
    int checkBox;
};

// Bit k of the word belongs to the k-th box in reading order.
TEST(FlagBits, GiveEachBitItsCheckBox)
{
    const std::vector<Flag> troops = {{1, 1011},   {2, 1016},   {4, 1012},  {8, 1015},
                                      {16, 1013},  {32, 1014},  {64, 1018}, {128, 1017},
                                      {256, 1020}, {512, 1021}, {1024, 1023}};
    const std::vector<Flag> formations = {{1, 1025}, {2, 1030}, {4, 1026}, {8, 1029},
                                          {16, 1027}, {32, 1028}, {64, 1032}};
    ASSERT_EQ(TroopTypeBits.size(), troops.size());
    ASSERT_EQ(FormationBits.size(), formations.size());
    std::set<int> boxes;
    int troopWord = 0;
    for (std::size_t k = 0; k < troops.size(); ++k) {
        EXPECT_EQ(TroopTypeBits[k].value, troops[k].value) << "troop bit " << k;
        EXPECT_EQ(TroopTypeBits[k].checkBox, troops[k].checkBox) << "troop bit " << k;
        troopWord |= TroopTypeBits[k].value;
        boxes.insert(TroopTypeBits[k].checkBox);
    }
    int formationWord = 0;
    for (std::size_t k = 0; k < formations.size(); ++k) {
        EXPECT_EQ(FormationBits[k].value, formations[k].value) << "formation bit " << k;
        EXPECT_EQ(FormationBits[k].checkBox, formations[k].checkBox) << "formation bit " << k;
        formationWord |= FormationBits[k].value;
        boxes.insert(FormationBits[k].checkBox);
    }
    EXPECT_EQ(boxes.size(), 18u) << "every box has one bit";
    EXPECT_EQ(troopWord, 2047) << "bits 11 to 15 belong to no box";
    EXPECT_EQ(formationWord, 127) << "bits 7 to 15 belong to no box";
    EXPECT_EQ(formationWord & 384, 0);
}

} // namespace
} // namespace velmar
