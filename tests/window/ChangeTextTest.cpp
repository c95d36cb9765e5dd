/*
 * Tests for the text the window shows about changes and problems. ChangeLines puts all the field
 * changes of one record on a single line, with the window's labels, and turns ids into names.
 * ProblemText names generals, cities and rulers from the save bytes. ListedLines limits a list of
 * lines and counts the ones it leaves out. Change builds a FieldChange from its parts, so each
 * case reads as one call.
 */
#include "window/ChangeText.h"

#include "save/DemoSave.h"
#include "save/SaveLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar::window {
namespace {

// General IDs of the reference table.
constexpr int caoCao = 99;
constexpr int liuBei = 135;

FieldChange Change(RecordKind record, int index, int subjectId, std::string field, ValueKind kind, std::int64_t before,
                   std::int64_t after)
{
    FieldChange change;
    change.record = record;
    change.index = index;
    change.subjectId = subjectId;
    change.field = std::move(field);
    change.kind = kind;
    change.before = before;
    change.after = after;
    return change;
}

std::vector<std::uint8_t> FilledStock()
{
    // Byte i holds i / stockRepeats + 1, so the first stockRepeats bytes are 1, the next run 2,
    // and so on; the test below expects this pattern to read as a filled stock.
    std::vector<std::uint8_t> stock(static_cast<std::size_t>(SaveLayout::Ruler::stockBytes));
    for (std::size_t i = 0; i < stock.size(); ++i)
        stock[i] = static_cast<std::uint8_t>(i / SaveLayout::Ruler::stockRepeats + 1);
    return stock;
}

// One line a record, the fields of a record joined, with the window's labels
// and the names the values stand for (generals and cities trimmed: 邺 is
// stored as "邺  "; items and tactics as stored).
TEST(ChangeText, OneLineForEachRecordWithLabelsAndNames)
{
    SaveDiff diff;
    diff.fields.push_back(Change(RecordKind::General, 3, caoCao, "force", ValueKind::Number, 66, 99));
    diff.fields.push_back(Change(RecordKind::General, 3, caoCao, "cityIndex", ValueKind::CityIndex, 6, 1));
    diff.fields.push_back(Change(RecordKind::General, 3, caoCao, "heldItem", ValueKind::Item, 0, 13));
    diff.fields.push_back(Change(RecordKind::General, 3, caoCao, "tactics[0]", ValueKind::Tactic, 11, 99));
    diff.fields.push_back(Change(RecordKind::City, 5, -1, "money", ValueKind::Number, 7000, 9000));
    FieldChange stock = Change(RecordKind::Ruler, 1, liuBei, "domesticStock", ValueKind::Bytes, 0, 0);
    stock.afterBytes = FilledStock();
    diff.fields.push_back(stock);
    FieldChange slot = Change(RecordKind::Ruler, 2, -1, "rulerSlot", ValueKind::Slot, 4, 0);
    slot.beforeId = liuBei;
    diff.fields.push_back(slot);
    // A field name with no label is printed as it stands, and a record with no general id falls
    // back to 武将 plus the index, here 武将7.
    diff.fields.push_back(Change(RecordKind::General, 7, -1, "fieldOfALaterVersion", ValueKind::Number, 1, 2));
    // City 60 has no name, so its line shows 城池60.
    diff.fields.push_back(Change(RecordKind::City, 60, -1, "money", ValueKind::Number, 1, 2));
    // Two other-byte entries are reported as 2 places, which is the count of entries and not the
    // sum 3 of their second values.
    diff.otherBytes = {{100, 2}, {200, 1}};

    const std::vector<std::string> lines = ChangeLines(diff);
    // Nine field changes give seven lines, because general 3's four fields share one line.
    ASSERT_EQ(lines.size(), 7U);
    EXPECT_EQ(lines[0], "曹操: 武力 66→99, 所在城池 邺→北平, 持有物品 （无）→孟德新书, 武将计1 命疗术 →99");
    EXPECT_EQ(lines[1], "平原: 金钱 7000→9000");
    EXPECT_EQ(lines[2], "内政物品置满: 刘备");
    EXPECT_EQ(lines[3], "君主君主2: 君主武将 刘备→（无）"); // a ruler record without a general
    EXPECT_EQ(lines[4], "武将7: fieldOfALaterVersion 1→2");
    EXPECT_EQ(lines[5], "城池60: 金钱 1→2");
    EXPECT_EQ(lines[6], "其他字节有2处不同");
    // An empty diff gives no lines at all, not even an other-bytes line.
    EXPECT_TRUE(ChangeLines(SaveDiff{}).empty());
}

// The stock changed in another way than filling: "已改变" on its record's line.
TEST(ChangeText, OtherByteChangesAreNamedOnly)
{
    SaveDiff diff;
    FieldChange stock = Change(RecordKind::Ruler, 0, caoCao, "domesticStock", ValueKind::Bytes, 0, 0);
    stock.afterBytes = {1, 2, 3};
    diff.fields.push_back(stock);
    diff.fields.push_back(Change(RecordKind::Header, 0, -1, "currentRuler", ValueKind::RulerIndex, 0, 9));
    // A stock that does not match the filled pattern is only named as changed, and the header's
    // ruler index is shown as 君主 followed by the number.
    EXPECT_EQ(ChangeLines(diff), (std::vector<std::string>{"君主曹操: 内政物品 已改变", "存档头: 当前君主 君主0→君主9"}));
}

// The demo save: slot 1 holds 阚泽 (204), ruler 0 is 曹操; slot 0 holds none.
TEST(ChangeText, ProblemsNameTheGeneralsCitiesAndRulers)
{
    const std::vector<std::uint8_t> bytes = BuildDemoSave();
    using Kind = LinkProblem::Kind;
    // The two numbers name the general, city or ruler the problem concerns, resolved from the demo
    // save; general 0's empty slot falls back to 武将0.
    EXPECT_EQ(ProblemText({Kind::CityListCycles, 0, 6}, bytes), "邺的武将名单首尾相连成环");
    EXPECT_EQ(ProblemText({Kind::RulerChainCycles, 0, 0}, bytes), "君主曹操的武将名单首尾相连成环");
    EXPECT_EQ(ProblemText({Kind::MissingFromCityList, 1, 1}, bytes), "阚泽：所在城池为北平，但北平的武将名单中没有他");
    EXPECT_EQ(ProblemText({Kind::InForeignCityList, 1, 60}, bytes), "阚泽：在城池60的武将名单中，但所在城池不是城池60");
    EXPECT_EQ(ProblemText({Kind::MissingFromRulerChain, 1, 0}, bytes),
              "阚泽：所属君主为曹操，但曹操的武将名单中没有他");
    EXPECT_EQ(ProblemText({Kind::InForeignRulerChain, 0, 0}, bytes),
              "武将0：在君主曹操的武将名单中，但所属君主不是曹操");
}

TEST(ChangeText, ListedLinesStopAtMostAndCountTheRest)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 17; ++i)
        lines.push_back("第" + std::to_string(i) + "行");
    // The first 15 lines, which the default limit shows in full.
    const std::vector<std::string> fifteen(lines.begin(), lines.begin() + 15);
    std::string firstFifteen;
    for (const std::string& line : fifteen)
        firstFifteen += (firstFifteen.empty() ? "" : "\n") + line;
    EXPECT_EQ(ListedLines(fifteen), firstFifteen);
    // The two lines past the default limit of 15 are counted on a final line instead of being
    // shown.
    EXPECT_EQ(ListedLines(lines), firstFifteen + "\n……另有2处");
    EXPECT_EQ(ListedLines(lines, 2), "第1行\n第2行\n……另有15处");
    // Exactly as many lines as the limit adds no count line, and an empty list gives an empty
    // string.
    EXPECT_EQ(ListedLines({"一", "二"}, 2), "一\n二");
    EXPECT_EQ(ListedLines({}), "");
}

} // namespace
} // namespace velmar::window
