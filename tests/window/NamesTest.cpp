#include "window/Names.h"

#include <gtest/gtest.h>

#include <string>

namespace velmar::window {
namespace {

TEST(Names, AreTheTablesNamesAsStored)
{
    EXPECT_EQ(GeneralName(99), "曹操");
    EXPECT_EQ(GeneralName(0), "NULL");
    EXPECT_EQ(GeneralName(300), "#300");
    EXPECT_EQ(GeneralName(-1), "#-1");
    EXPECT_EQ(CityName(1), "北平");
    EXPECT_EQ(CityName(6), "邺  "); // blanks kept
    EXPECT_EQ(CityName(48), "城池48");
    EXPECT_EQ(CityName(-1), "城池-1");
    EXPECT_EQ(TableName(ItemTable[1]), "孟德新书");
    EXPECT_EQ(TableName(TacticTable[0]), "命疗术 ");
}

// The tables' names end in ASCII blanks; a name typed or pasted may hold
// any Unicode space, the ideographic one above all.
TEST(Names, TrimmedRemovesTheSpacesAround)
{
    const std::pair<std::string, std::string> cases[] = {
        {"邺  ", "邺"},
        {"命疗术 ", "命疗术"},
        {" \t\r\n曹操\v\f", "曹操"},
        {"\u3000曹操\u3000", "曹操"},
        {"\u00A0\u2002\u2028曹操\u202F\u205F\u0085", "曹操"},
        {"曹 操", "曹 操"},
        {"曹\u3000操", "曹\u3000操"},
        {"   ", ""},
        {"\u3000", ""},
        {"", ""},
        {"\u200B曹操", "\u200B曹操"}, // a zero-width space is no white space
        {" \xb4\xf3 ", "\xb4\xf3"},   // malformed bytes are kept as they are
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(Trimmed(text), trimmed) << text;
}

// What trimming finds around the tables' names: ASCII blanks after them.
TEST(Names, TheTablesHoldOnlyTrailingBlanks)
{
    const auto check = [](const std::string& name) {
        EXPECT_EQ(Trimmed(name), name.substr(0, name.find_last_not_of(' ') + 1)) << name;
    };
    for (int id = 0; id < generalNameCount; ++id)
        check(GeneralName(id));
    for (int city = 0; city < cityCount; ++city)
        check(CityName(city));
    for (const CodedName& record : ItemTable)
        check(TableName(record));
    for (const CodedName& record : TacticTable)
        check(TableName(record));
}

} // namespace
} // namespace velmar::window
