#include "window/ListOrder.h"

#include "window/NameOrder.h"
#include "window/Names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmar::window {
namespace {

std::vector<std::string> Texts(const std::vector<ListEntry>& entries)
{
    std::vector<std::string> texts;
    for (const ListEntry& entry : entries)
        texts.push_back(entry.text);
    return texts;
}

std::vector<int> Data(const std::vector<ListEntry>& entries)
{
    std::vector<int> data;
    for (const ListEntry& entry : entries)
        data.push_back(entry.data);
    return data;
}

TEST(ListOrder, NamesSortInChineseOrder)
{
    std::vector<ListEntry> entries{{"刘备", 1}, {"曹操", 2}, {"阿会喃", 3}, {"张飞", 4}, {"曹仁", 5}};
    SortByName(entries);
    EXPECT_EQ(Texts(entries), (std::vector<std::string>{"阿会喃", "曹操", "曹仁", "刘备", "张飞"}));
    EXPECT_EQ(Data(entries), (std::vector<int>{3, 2, 5, 1, 4}));
}

// Two generals of the same name differ only by their data, and keep the
// order they came in.
TEST(ListOrder, EqualNamesKeepTheirOrder)
{
    std::vector<ListEntry> entries{{"张飞", 9}, {"曹操", 5}, {"张飞", 2}, {"xyz", 4}, {"abc", 8}, {"xyz", 1}};
    SortByName(entries);
    EXPECT_EQ(Data(entries), (std::vector<int>{5, 9, 2, 8, 4, 1}));
}

// Texts no table names (a general ID the table lacks, Latin letters, a name
// with a blank more than the table's, text between two table names) come
// after every name of the tables, in byte order.
TEST(ListOrder, OtherTextsGoAfterTheTablesNames)
{
    std::vector<ListEntry> entries{{"张飞飞", 0}, {"曹操 ", 1}, {"邺  ", 2}, {"#300", 3},
                                   {"曹", 4},     {"abc", 5},   {"NULL", 6}, {"阿会喃", 7}};
    SortByName(entries);
    EXPECT_EQ(Texts(entries),
              (std::vector<std::string>{"阿会喃", "邺  ", "NULL", "#300", "abc", "张飞飞", "曹", "曹操 "}));
}

// The committed table: sorted by bytes for the binary search, ranks from 0
// on without a gap, and every name a list can show in it.
TEST(ListOrder, TheRankTableHoldsEveryTableName)
{
    ASSERT_GT(rankedNameCount, 300U);
    int highest = -1;
    std::vector<bool> seen(rankedNameCount, false);
    for (std::size_t i = 0; i < rankedNameCount; ++i) {
        if (i > 0) {
            EXPECT_LT(std::string_view(rankedNames[i - 1].text), std::string_view(rankedNames[i].text));
        }
        ASSERT_GE(rankedNames[i].rank, 0);
        ASSERT_LT(static_cast<std::size_t>(rankedNames[i].rank), rankedNameCount);
        seen[static_cast<std::size_t>(rankedNames[i].rank)] = true;
        highest = std::max(highest, rankedNames[i].rank);
    }
    for (int rank = 0; rank <= highest; ++rank)
        EXPECT_TRUE(seen[static_cast<std::size_t>(rank)]) << rank;

    const auto ranked = [](const std::string& name) {
        for (std::size_t i = 0; i < rankedNameCount; ++i)
            if (rankedNames[i].text == name)
                return true;
        return false;
    };
    for (int id = 0; id < generalNameCount; ++id)
        EXPECT_TRUE(ranked(GeneralName(id))) << id;
    for (int city = 0; city < cityCount; ++city)
        EXPECT_TRUE(ranked(CityName(city))) << city;
    for (const CodedName& record : ItemTable)
        EXPECT_TRUE(ranked(TableName(record))) << TableName(record);
    for (const CodedName& record : TacticTable)
        EXPECT_TRUE(ranked(TableName(record))) << TableName(record);
}

} // namespace
} // namespace velmar::window
