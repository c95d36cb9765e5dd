#include "data/NameMatch.h"
#include "data/Pinyin.h"
#include "data/ReferenceTables.h"
#include "text/GbkText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmar {
namespace {

const char* RankName(MatchRank rank)
{
    switch (rank) {
    case MatchRank::Start:
        return "Start";
    case MatchRank::Part:
        return "Part";
    case MatchRank::Pinyin:
        return "Pinyin";
    case MatchRank::Initials:
        return "Initials";
    case MatchRank::None:
        break;
    }
    return "None";
}

// A name of the tables and its reading, found by its UTF-8 text.
struct Named {
    std::string gbk;
    std::string_view pinyin;
};

Named Find(const std::string& utf8)
{
    const std::string gbk = Utf8ToGbk(utf8);
    for (int id = 1; id < generalNameCount; ++id)
        if (GeneralNames[static_cast<std::size_t>(id)] == gbk)
            return {gbk, GeneralPinyin[static_cast<std::size_t>(id)]};
    for (int city = 0; city < cityCount; ++city)
        if (CityNames[static_cast<std::size_t>(city)] == gbk)
            return {gbk, CityPinyin[static_cast<std::size_t>(city)]};
    for (std::size_t i = 0; i < ItemTable.size(); ++i)
        if (WithoutTrailingBlanks(ItemTable[i].name) == gbk)
            return {ItemTable[i].name, ItemPinyin[i]};
    ADD_FAILURE() << "no such name: " << utf8;
    return {};
}

TEST(NameMatch, RanksEachWayOfTypingAName)
{
    struct Case {
        const char* name; // UTF-8
        const char* text; // UTF-8
        MatchRank rank;
    };
    using enum MatchRank;
    const Case cases[] = {
        // Characters: the start, then a part from a later character on.
        {"赵云", "赵", Start},
        {"赵云", "赵云", Start},
        {"赵云", "云", Part},
        {"司马懿", "马懿", Part},
        {"司马懿", "司马懿司", None},
        {"张飞", "张飞 ", None}, // a blank is no pinyin among characters alone
        {"张飞", "飞张", None},
        // Full pinyin: any case, blanks and apostrophes ignored, a syllable
        // cut short only at the end.
        {"赵云", "zhaoyun", Pinyin},
        {"赵云", "zhao yun", Pinyin},
        {"赵云", "ZhaoY", Pinyin},
        {"赵云", "z", Pinyin},
        {"赵云", "zhaoyunz", None},
        {"赵云", "zhaoyn", None},
        {"张飞", "zhang\u3000fei", Pinyin}, // the full-width blank
        {"长安", "chang'an", Pinyin},
        // Initials: one letter a syllable, from the first syllable on.
        {"赵云", "zy", Initials},
        {"赵云", "ZY", Initials},
        {"赵云", "y", None},
        {"赵云", "zyz", None},
        {"司马懿", "smy", Initials},
        // A mix: each Chinese character stands for its own syllable.
        {"赵云", "赵y", Pinyin},
        {"赵云", "赵 yun", Pinyin},
        {"赵云", "zhao云", Pinyin},
        {"赵云", "z云", Initials},
        {"赵云", "zh云", None},
        {"赵云", "云z", None},
        // ü: typed as v or u; v is never a plain u.
        {"吕布", "lvbu", Pinyin},
        {"吕布", "lubu", Pinyin},
        {"吕布", "LVB", Pinyin},
        {"吕布", "lb", Initials},
        {"陆逊", "lvxun", None},
        // Readings the names give a character of several.
        {"阚泽", "kanze", Pinyin},
        {"阚泽", "hanze", None},
        {"乐进", "yuejin", Pinyin},
        {"乐进", "lejin", None},
        {"长沙", "changsha", Pinyin},
        {"会稽", "kuaiji", Pinyin},
        {"钟会", "zhonghui", Pinyin},
        {"刘禅", "liushan", Pinyin},
        {"貂禅", "diaochan", Pinyin},
        // A padded item and its digits.
        {"七星剑", "剑", Part},
        {"七星剑", "qixingjian", Pinyin},
        {"兵书24篇", "bingshu24", Pinyin},
        {"兵书24篇", "bs24p", Initials},
        {"兵书24篇", "24", Part},
        {"赵云", "", None},
    };
    for (const Case& c : cases) {
        const Named named = Find(c.name);
        EXPECT_STREQ(RankName(MatchName(named.gbk, named.pinyin, Utf8ToGbk(c.text))), RankName(c.rank))
            << c.name << " / " << c.text;
    }
}

// A part starts at a character: the bytes B0 A1 B0 A1 hold A1 B0 (another
// character, “) only across two characters.
TEST(NameMatch, APartNeverStartsInsideACharacter)
{
    EXPECT_EQ(MatchName("\xB0\xA1\xB0\xA1", "a a", "\xA1\xB0"), MatchRank::None);
    EXPECT_EQ(MatchName("\xB0\xA1\xB0\xA1", "a a", "\xB0\xA1"), MatchRank::Start);
    EXPECT_EQ(MatchName("x\xB0\xA1", "x a", "\xB0\xA1"), MatchRank::Part);
}

// A name whose reading does not give each character a syllable is found by
// its characters alone, never by letters matched against the wrong ones.
TEST(NameMatch, AReadingThatDoesNotFitTheNameIsNotUsed)
{
    const Named zhaoYun = Find("赵云");
    EXPECT_EQ(MatchName(zhaoYun.gbk, "zhao", "zhao"), MatchRank::None);
    EXPECT_EQ(MatchName(zhaoYun.gbk, "", "zy"), MatchRank::None);
    EXPECT_EQ(MatchName(zhaoYun.gbk, "zhao  yun", "zy"), MatchRank::Initials);
    EXPECT_EQ(MatchName(zhaoYun.gbk, "", Utf8ToGbk("云")), MatchRank::Part);
}

// Every name of the tables has a syllable of letters or a digit for each of
// its characters, so that each can be found by its pinyin.
TEST(NameMatch, EveryNameHasASyllableForEachCharacter)
{
    const auto check = [](std::string_view gbk, std::string_view pinyin) {
        std::size_t syllables = pinyin.empty() ? 0 : 1;
        for (const char c : pinyin) {
            syllables += c == ' ' ? 1 : 0;
            EXPECT_TRUE(c == ' ' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << pinyin;
        }
        EXPECT_EQ(syllables, GbkCharacters(WithoutTrailingBlanks(gbk)).size()) << GbkToUtf8(gbk) << ": " << pinyin;
        EXPECT_EQ(pinyin.find("  "), std::string_view::npos) << pinyin;
    };
    for (std::size_t i = 0; i < GeneralNames.size(); ++i)
        check(GeneralNames[i], GeneralPinyin[i]);
    for (std::size_t i = 0; i < CityNames.size(); ++i)
        check(CityNames[i], CityPinyin[i]);
    for (std::size_t i = 0; i < ItemTable.size(); ++i)
        check(ItemTable[i].name, ItemPinyin[i]);
    for (std::size_t i = 0; i < TacticTable.size(); ++i)
        check(TacticTable[i].name, TacticPinyin[i]);
}

} // namespace
} // namespace velmar
