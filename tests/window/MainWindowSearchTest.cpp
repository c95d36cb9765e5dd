#include "MainWindowDriver.h"
#include "text/GbkText.h"

// The search of a general by the start of its name.
namespace velmar::test {
namespace {

namespace Id = MainWindowId;
using window::GeneralName;

using MainWindowSearchTest = MainWindowTest;

std::string SelectedText(const FakeWindow& window, int list)
{
    for (const ListEntry& entry : window.entries(list))
        if (entry.data == window.Selected(list))
            return entry.text;
    return "";
}

Message NotFound(const std::string& text)
{
    return {text, "没有找到", MessageIcon::Information};
}

TEST_F(MainWindowSearchTest, SearchWithoutASave)
{
    type(Id::searchText, "");
    click(Id::searchButton);
    EXPECT_TRUE(user_.takeMessages().empty());
    type(Id::searchText, "张");
    click(Id::searchButton);
    EXPECT_EQ(user_.takeMessages(), (std::vector<Message>{{"没有打开存档文件", "提示", MessageIcon::Information}}));
}

TEST_F(MainWindowSearchTest, TextsThatFindNothing)
{
    struct Case {
        const char* name;
        std::string typed;
        std::vector<Message> shown;
    };
    const std::vector<Message> noMatch = {NotFound("本存档没有该武将的信息")};
    const Case cases[] = {
        {"empty", "", {}},
        {"NULL is not searched", "NULL", noMatch},
        {"NU", "NU", noMatch},
        {"longer than any name", "诸葛亮诸葛", noMatch},
        {"a name and a blank", "张飞 ", noMatch},
    };
    Fixture fixture;
    SetId(fixture.bytes, 2, 19); // 司马懿; 司马炎 (16) is in no slot
    openByDialog(writeSave(fixture.bytes));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        type(Id::searchText, each.typed);
        click(Id::searchButton);
        EXPECT_EQ(selectedData(Id::generalList), -1);
        EXPECT_EQ(text(Id::searchText), each.typed);
        EXPECT_EQ(user_.takeMessages(), each.shown);
    }
}

TEST_F(MainWindowSearchTest, SelectsTheLowestSlotOfTheFirstMatchingName)
{
    Fixture fixture;
    const int id = IdOf(fixture.bytes, 2);
    SetId(fixture.bytes, 9, id);
    openByDialog(writeSave(fixture.bytes));

    const std::string name = GeneralName(id);
    type(Id::searchText, name);
    click(Id::searchButton);
    EXPECT_TRUE(user_.takeMessages().empty());
    EXPECT_EQ(selectedData(Id::generalList), 2);
    EXPECT_EQ(SelectedText(window(), Id::generalList), name);
    EXPECT_EQ(logic_->Panel().ShownSlot(), 2);
    EXPECT_EQ(text(Id::bodyTotal), std::to_string(GetU16(fixture.bytes, FieldOf(2, General::bodyTotal))));
    EXPECT_TRUE(enabled(Id::saveButton));
    EXPECT_EQ(text(Id::searchText), name);
}

TEST_F(MainWindowSearchTest, FindsByTheStartOfAName)
{
    Fixture fixture;
    SetId(fixture.bytes, 1, 57); // 夏侯惇, the first of the 夏侯
    drop(writeSave(fixture.bytes));
    type(Id::searchText, "夏侯");
    click(Id::searchButton);
    EXPECT_TRUE(user_.takeMessages().empty());
    EXPECT_EQ(selectedData(Id::generalList), 1);
    EXPECT_EQ(SelectedText(window(), Id::generalList), "夏侯惇");
    EXPECT_TRUE(enabled(Id::saveButton));
}

// Pinyin and initials find a general the save holds, in any case; a text
// several names match shows the first, and typing more narrows it.
TEST_F(MainWindowSearchTest, FindsByPinyinAndInitials)
{
    Fixture fixture;
    const auto idOf = [](const char* name) { return FindGeneralIdByName(Utf8ToGbk(name)).value_or(0); };
    for (int slot = 1; slot <= 160; ++slot) {
        const std::string name = GeneralName(IdOf(fixture.bytes, slot));
        if (name.starts_with("司马") || name == "赵云" || name == "诸葛亮")
            SetId(fixture.bytes, slot, 1);
    }
    SetId(fixture.bytes, 3, idOf("赵云"));
    SetId(fixture.bytes, 4, idOf("司马懿"));
    SetId(fixture.bytes, 5, idOf("司马炎"));
    SetId(fixture.bytes, 6, idOf("诸葛亮"));
    openByDialog(writeSave(fixture.bytes));
    const std::pair<const char*, int> cases[] = {
        {"zhaoyun", 3}, {"Zhao Yun", 3}, {"sima", 5}, {"simayi", 4}, {"smy", 5}, {"zhugeliang", 6}, {"诸gl", 6},
    };
    for (const auto& [typed, slot] : cases) {
        SCOPED_TRACE(typed);
        type(Id::searchText, typed);
        click(Id::searchButton);
        EXPECT_TRUE(user_.takeMessages().empty());
        EXPECT_EQ(selectedData(Id::generalList), slot);
        EXPECT_EQ(logic_->Panel().ShownSlot(), slot);
        EXPECT_EQ(text(Id::searchText), typed);
    }
    type(Id::searchText, "zhaoyunx");
    click(Id::searchButton);
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{NotFound("本存档没有该武将的信息")});
}

// "司马" finds the first general of the name, in table order, that the save
// holds; "没有找到" only when it holds none of them.
TEST_F(MainWindowSearchTest, TakesTheFirstMatchingGeneralInTheSave)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> held; // slot and general ID
        int found;                             // the slot; 0: the not-in-save box
    };
    const Case cases[] = {
        {"司马懿 but not 司马炎", {{2, 19}}, 2},
        {"司马炎 before 司马懿 in the table", {{3, 19}, {5, 16}}, 5},
        {"no 司马 at all", {}, 0},
    };
    const std::string name = "司马";
    int other = 1;
    while (GeneralName(other).starts_with(name))
        ++other;
    int row = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Fixture fixture;
        for (int slot = 1; slot <= 160; ++slot)
            if (GeneralName(IdOf(fixture.bytes, slot)).starts_with(name))
                SetId(fixture.bytes, slot, other);
        for (const auto& [slot, id] : each.held)
            SetId(fixture.bytes, slot, id);
        // A file of its own: the last row's save is still open.
        openByDialog(writeSave(fixture.bytes, "row" + std::to_string(++row) + ".sav"));
        type(Id::searchText, name);
        click(Id::searchButton);
        if (each.found == 0) {
            // A box without a caption of its own: the window titles it
            // with the program's name.
            EXPECT_EQ(user_.takeMessages(), (std::vector<Message>{{"没有找到", "", MessageIcon::None}}));
            EXPECT_EQ(selectedData(Id::generalList), -1);
        } else {
            EXPECT_TRUE(user_.takeMessages().empty());
            EXPECT_EQ(selectedData(Id::generalList), each.found);
            EXPECT_EQ(logic_->Panel().ShownSlot(), each.found);
        }
    }
}

} // namespace
} // namespace velmar::test
