#include "data/ReferenceTables.h"
#include "text/GbkText.h"
#include "window/NameSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmar::window {
namespace {

constexpr int simaYan = 16; // 司马炎, the table's first 司马
constexpr int simaYi = 19;  // 司马懿

Roster RosterOf(const std::vector<int>& ids)
{
    Roster roster;
    roster.count = static_cast<int>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        roster.ids[i + 1] = ids[i];
    return roster;
}

std::string Name(int id)
{
    return std::string(GeneralNames[static_cast<std::size_t>(id)]);
}

TEST(NameSearch, FindsTheFirstNameInTableOrderThatTheRosterHolds)
{
    const std::string sima = Name(simaYan).substr(0, 4);
    ASSERT_TRUE(Name(simaYi).starts_with(sima));
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> roster; // general IDs of slots 1, 2, ...
        NameSearchResult found;
    };
    const std::vector<Case> cases = {
        {"司马懿 but not 司马炎", sima, {1, simaYi, 3}, {true, 2}},
        {"司马炎 before 司马懿 in the table, whatever the slots", sima, {1, simaYi, 3, simaYan}, {true, 4}},
        {"the lowest slot of the name", Name(simaYi), {5, simaYi, 6, simaYi}, {true, 2}},
        {"a whole name", Name(simaYan), {simaYi, simaYan}, {true, 2}},
        {"a known name the save does not hold", sima, {1, 2, 3}, {true, -1}},
        {"a name past the roster's count", sima, {}, {true, -1}},
        {"no name starts so", Name(simaYan) + " ", {simaYan}, {false, -1}},
        {"ID 0 is no general", "NULL", {0, 1}, {false, -1}},
        {"longer than any name", Name(simaYan) + Name(simaYan), {simaYan}, {false, -1}},
    };
    for (const Case& c : cases) {
        const NameSearchResult result = FindGeneralByName(c.text, RosterOf(c.roster));
        EXPECT_EQ(result.nameKnown, c.found.nameKnown) << c.name;
        EXPECT_EQ(result.slot, c.found.slot) << c.name;
    }
}

int IdNamed(const std::string& utf8)
{
    const std::optional<int> id = FindGeneralIdByName(Utf8ToGbk(utf8));
    EXPECT_TRUE(id) << utf8;
    return id.value_or(0);
}

// The best rank the roster holds comes first, whatever the table's order;
// within a rank, the table's order. Pinyin has no length limit.
TEST(NameSearch, TheBestRankTheRosterHoldsComesFirst)
{
    const int maChao = IdNamed("马超");
    const int zhugeLiang = IdNamed("诸葛亮");
    const int zhaoYun = IdNamed("赵云");
    ASSERT_LT(simaYi, maChao);
    struct Case {
        const char* name;
        std::string text; // UTF-8
        std::vector<int> roster;
        NameSearchResult found;
    };
    const std::vector<Case> cases = {
        {"a start before a part earlier in the table", "马", {simaYi, maChao}, {true, 2}},
        {"a part when no name starts so", "马", {1, simaYi}, {true, 2}},
        {"pinyin several names match: the table's first", "sima", {simaYi, simaYan}, {true, 2}},
        {"simay starts 司马炎's simayan too", "simay", {simaYi, simaYan}, {true, 2}},
        {"typing more narrows it", "simayi", {simaYi, simaYan}, {true, 1}},
        {"only the one held", "sima", {1, simaYi}, {true, 2}},
        {"longer than eight bytes", "zhugeliang", {1, zhugeLiang}, {true, 2}},
        {"initials", "zgl", {zhugeLiang}, {true, 1}},
        {"mixed", "赵y", {1, 2, zhaoYun}, {true, 3}},
        {"known, not held", "zhaoyun", {1, 2}, {true, -1}},
        {"no name reads so", "zhaoyunx", {zhaoYun}, {false, -1}},
    };
    for (const Case& c : cases) {
        const NameSearchResult result = FindGeneralByName(Utf8ToGbk(c.text), RosterOf(c.roster));
        EXPECT_EQ(result.nameKnown, c.found.nameKnown) << c.name;
        EXPECT_EQ(result.slot, c.found.slot) << c.name;
    }
}

// A slot past the count is not the roster's, whatever it holds.
TEST(NameSearch, LooksOnlyAtTheSlotsTheRosterCounts)
{
    Roster roster = RosterOf({1, 2});
    roster.ids[3] = simaYan;
    EXPECT_EQ(FindGeneralByName(Name(simaYan), roster).slot, -1);
    roster.count = 3;
    EXPECT_EQ(FindGeneralByName(Name(simaYan), roster).slot, 3);
}

} // namespace
} // namespace velmar::window
