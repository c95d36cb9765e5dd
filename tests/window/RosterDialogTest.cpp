#include "FakeWindow.h"
#include "window/BatchDialogId.h"
#include "data/ReferenceTables.h"
#include "window/RosterDialogId.h"
#include "save/Batch.h"
#include "save/DemoSave.h"
#include "save/GeneralRecord.h"
#include "save/SaveLayout.h"
#include "support/MemoryKeptFiles.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"
#include "support/WindowFixture.h"
#include "window/RosterDialog.h"
#include "window/ListOrder.h"
#include "window/Names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

namespace velmar::test {
namespace {

using window::RosterDialog;
namespace Id = RosterDialogId;
namespace Batch = BatchDialogId;
namespace General = SaveLayout::General;

constexpr int forceColumn = RosterDialog::firstNumberColumn; // 武力 comes first

std::int64_t At(int slot, SaveLayout::Offset field)
{
    return General::Record(slot) + field;
}

// The roster over a loaded save whose backups are kept in memory; the
// panel's question answers as mayLeave says, and counts its askings.
class RosterDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<SaveFixture> fixture_;
    std::shared_ptr<MemoryKeptFiles> kept_ = std::make_shared<MemoryKeptFiles>();
    FakeUser user_;
    std::unique_ptr<RosterDialog> logic_;
    std::unique_ptr<FakeWindow> dialog_;
    bool mayLeave_ = true;
    int panelAsked_ = 0;

    explicit RosterDialogTest(ByteVector bytes = BuildDemoSave()) { load(std::move(bytes)); }

    void load(ByteVector bytes)
    {
        fixture_ = std::make_unique<SaveFixture>(std::move(bytes));
        fixture_->save().keeping.files = kept_;
        EXPECT_TRUE(fixture_->load());
    }

    FakeWindow& open()
    {
        logic_ = std::make_unique<RosterDialog>(fixture_->save(), [this] {
            ++panelAsked_;
            return mayLeave_;
        });
        dialog_ = std::make_unique<FakeWindow>("roster-dialog", *logic_, user_);
        dialog_->init();
        return *dialog_;
    }

    GeneralEdit read(int slot)
    {
        GeneralEdit edit;
        EXPECT_EQ(ReadGeneral(fixture_->save(), slot, edit), EditResult::Done);
        return edit;
    }

    // What the user does in the batch dialog: a field and a number typed.
    void typeInBatch(FieldId field, const std::string& value)
    {
        user_.inDialog[DialogKind::Batch].push_back([field, value](FakeWindow& batch) {
            batch.choose(Batch::field, static_cast<int>(field));
            batch.type(Batch::value, value);
            batch.click(Batch::apply);
        });
    }

    // The same batch through the model, on a copy of the save as it was.
    ByteVector batchOnCopy(const ByteVector& bytes, const BatchEdit& edit)
    {
        SaveFixture copy(bytes);
        copy.save().keeping.files = std::make_shared<MemoryKeptFiles>();
        EXPECT_TRUE(copy.load());
        EXPECT_EQ(EditGenerals(copy.save(), edit).result, EditResult::Done);
        CloseSave(copy.save());
        return copy.current();
    }
};

TEST_F(RosterDialogTest, OneRowAGeneralInSlotOrderWithTheMainWindowsLabels)
{
    FakeWindow& dialog = open();
    EXPECT_EQ(dialog.Caption(), "武将一览");
    EXPECT_EQ(
        dialog.columns(Id::table),
        (std::vector<std::string>{"姓名", "所属君主", "所在城池", "武力", "智力", "经验", "等级", "总体", "显体",
                                  "总技", "现技", "小兵（左）", "小兵（右）", "大兵（左）", "大兵（右）", "持有物品"}));
    const int count = fixture_->save().roster.count;
    ASSERT_EQ(dialog.rows(Id::table).size(), static_cast<std::size_t>(count));
    for (int slot = 1; slot <= count; ++slot)
        EXPECT_EQ(dialog.rowData(Id::table)[static_cast<std::size_t>(slot - 1)], slot);

    const ByteVector& bytes = fixture_->original();
    const int slot = 4;
    const GeneralEdit edit = read(slot);
    const std::vector<std::string>& cells = dialog.rows(Id::table)[slot - 1].cells;
    EXPECT_EQ(cells[0], window::Trimmed(window::GeneralName(IdOf(bytes, slot))));
    EXPECT_EQ(cells[2], window::Trimmed(window::CityName(GetI32(bytes, At(slot, General::cityIndex)))));
    EXPECT_EQ(cells[forceColumn], std::to_string(GetU16(bytes, At(slot, General::force))));
    EXPECT_EQ(cells[RosterDialog::firstNumberColumn + 2], std::to_string(edit.experience));
    EXPECT_EQ(cells[RosterDialog::itemColumn - 1], std::to_string(GetU16(bytes, At(slot, General::bigSoldier2))));
    EXPECT_EQ(dialog.Text(Id::count), "共 160 名武将，显示 160 名，已选 0 名");
    EXPECT_FALSE(dialog.enabled(Id::batch));
    EXPECT_TRUE(user_.takeMessages().empty());
}

// Forces of 9, 10 and 100 in turn: as text, "10" and "100" would come
// before "9".
class RosterSortTest : public RosterDialogTest {
protected:
    static int ForceOf(int slot) { return slot % 3 == 0 ? 100 : slot % 3 == 1 ? 9 : 10; }
    static ByteVector Forces()
    {
        ByteVector bytes = BuildDemoSave(12);
        for (int slot = 1; slot <= 12; ++slot)
            PutU16(bytes, At(slot, General::force), ForceOf(slot));
        return bytes;
    }
    RosterSortTest()
        : RosterDialogTest(Forces())
    {
    }
};

TEST_F(RosterSortTest, NumbersSortAsNumbersEqualOnesInSlotOrderBothWays)
{
    FakeWindow& dialog = open();
    dialog.clickColumn(Id::table, forceColumn);
    EXPECT_EQ(dialog.rowData(Id::table), (std::vector<int>{1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12}));
    EXPECT_EQ(dialog.columns(Id::table)[forceColumn], "武力 ▲");
    dialog.clickColumn(Id::table, forceColumn);
    EXPECT_EQ(dialog.rowData(Id::table), (std::vector<int>{3, 6, 9, 12, 2, 5, 8, 11, 1, 4, 7, 10}));
    EXPECT_EQ(dialog.columns(Id::table)[forceColumn], "武力 ▼");
    // Another column starts again from the lowest.
    dialog.clickColumn(Id::table, RosterDialog::nameColumn);
    EXPECT_EQ(dialog.columns(Id::table)[forceColumn], "武力");
    EXPECT_EQ(dialog.columns(Id::table)[RosterDialog::nameColumn], "姓名 ▲");
}

TEST_F(RosterDialogTest, NamesSortInTheListsOrderTwoOfOneNameInSlotOrderBothWays)
{
    ByteVector bytes = BuildDemoSave();
    SetId(bytes, 9, IdOf(bytes, 2)); // slots 2 and 9: one name
    load(bytes);
    FakeWindow& dialog = open();
    dialog.clickColumn(Id::table, RosterDialog::nameColumn);
    // The order the main window's general list shows.
    std::vector<ListEntry> names;
    for (int slot = 1; slot <= fixture_->save().roster.count; ++slot)
        names.push_back({window::GeneralName(IdOf(bytes, slot)), slot});
    window::SortByName(names);
    std::vector<int> expected;
    for (const ListEntry& entry : names)
        expected.push_back(entry.data);
    EXPECT_EQ(dialog.rowData(Id::table), expected);

    dialog.clickColumn(Id::table, RosterDialog::nameColumn);
    const std::vector<int> reversed = dialog.rowData(Id::table);
    const auto two = std::find(reversed.begin(), reversed.end(), 2);
    ASSERT_NE(two, reversed.end());
    EXPECT_EQ(*(two + 1), 9);
    // Apart from the pair, the order turned round.
    std::vector<int> back(expected.rbegin(), expected.rend());
    std::erase(back, 9);
    std::vector<int> shown = reversed;
    std::erase(shown, 9);
    EXPECT_EQ(shown, back);
}

// Slot 7 serves no ruler, slot 8 is in no city.
class RosterFilterTest : public RosterDialogTest {
protected:
    static ByteVector Outsiders()
    {
        ByteVector bytes = BuildDemoSave();
        PutI32(bytes, At(7, General::rulerIndex), -1);
        PutI32(bytes, At(8, General::cityIndex), -1);
        return bytes;
    }
    RosterFilterTest()
        : RosterDialogTest(Outsiders())
    {
    }

    std::vector<int> slotsWhere(const std::function<bool(const GeneralEdit&)>& holds)
    {
        std::vector<int> slots;
        for (int slot = 1; slot <= fixture_->save().roster.count; ++slot)
            if (holds(read(slot)))
                slots.push_back(slot);
        return slots;
    }
};

TEST_F(RosterFilterTest, RulerAndCityNarrowTheRowsWithAllFirstAndAnEntryForNone)
{
    FakeWindow& dialog = open();
    const std::vector<ListEntry>& rulers = dialog.entries(Id::rulerFilter);
    ASSERT_GE(rulers.size(), 3u);
    EXPECT_EQ(rulers[0].text, "全部");
    EXPECT_EQ(rulers[1].text, "（无君主）");
    EXPECT_EQ(rulers.size(), static_cast<std::size_t>(fixture_->save().rulerList.count) + 2);
    std::vector<ListEntry> named(rulers.begin() + 2, rulers.end());
    std::vector<ListEntry> sorted = named;
    window::SortByName(sorted);
    EXPECT_EQ(named, sorted);
    const std::vector<std::string> cities = dialog.entryTexts(Id::cityFilter);
    ASSERT_EQ(cities.size(), static_cast<std::size_t>(cityCount) + 2);
    EXPECT_EQ(cities[0], "全部");
    EXPECT_EQ(cities[1], "（无城池）");
    EXPECT_EQ(dialog.Selected(Id::rulerFilter), dialog.entries(Id::rulerFilter)[0].data);

    const int ruler = rulers[2].data;
    dialog.choose(Id::rulerFilter, ruler);
    const std::vector<int> ruled = slotsWhere([ruler](const GeneralEdit& e) { return e.rulerIndex == ruler; });
    ASSERT_FALSE(ruled.empty());
    EXPECT_EQ(dialog.rowData(Id::table), ruled);
    EXPECT_EQ(dialog.Text(Id::count), "共 160 名武将，显示 " + std::to_string(ruled.size()) + " 名，已选 0 名");

    dialog.choose(Id::rulerFilter, rulers[1].data);
    const std::vector<int> free = slotsWhere([](const GeneralEdit& e) { return e.rulerIndex == -1; });
    EXPECT_EQ(dialog.rowData(Id::table), free);
    EXPECT_NE(std::find(free.begin(), free.end(), 7), free.end());
    EXPECT_EQ(dialog.column(Id::table, RosterDialog::rulerColumn), std::vector<std::string>(free.size(), "（无）"));

    dialog.choose(Id::rulerFilter, rulers[0].data);
    dialog.choose(Id::cityFilter, dialog.entries(Id::cityFilter)[1].data);
    EXPECT_EQ(dialog.rowData(Id::table), std::vector<int>{8});
    EXPECT_EQ(dialog.column(Id::table, RosterDialog::cityColumn), std::vector<std::string>{"（无）"});

    // Both at once.
    const int city = read(ruled.front()).cityIndex;
    dialog.choose(Id::cityFilter, city);
    dialog.choose(Id::rulerFilter, ruler);
    EXPECT_EQ(dialog.rowData(Id::table),
              slotsWhere([ruler, city](const GeneralEdit& e) { return e.rulerIndex == ruler && e.cityIndex == city; }));
}

TEST_F(RosterFilterTest, TheSelectionStaysThroughASortAndLosesTheRowsAFilterHides)
{
    FakeWindow& dialog = open();
    dialog.selectRows(Id::table, {3, 5, 7});
    EXPECT_EQ(dialog.Text(Id::count), "共 160 名武将，显示 160 名，已选 3 名");
    EXPECT_TRUE(dialog.enabled(Id::batch));
    dialog.clickColumn(Id::table, forceColumn);
    const std::vector<int> selected = dialog.SelectedRows(Id::table);
    EXPECT_EQ(std::set<int>(selected.begin(), selected.end()), (std::set<int>{3, 5, 7}));

    // The free generals: 7 among them, 3 and 5 not.
    const std::vector<int> free = slotsWhere([](const GeneralEdit& e) { return e.rulerIndex == -1; });
    ASSERT_EQ(std::count_if(free.begin(), free.end(), [](int slot) { return slot == 3 || slot == 5 || slot == 7; }), 1);
    dialog.choose(Id::rulerFilter, dialog.entries(Id::rulerFilter)[1].data);
    EXPECT_EQ(dialog.SelectedRows(Id::table), std::vector<int>{7});
    EXPECT_EQ(dialog.Text(Id::count), "共 160 名武将，显示 " + std::to_string(free.size()) + " 名，已选 1 名");
    dialog.choose(Id::rulerFilter, dialog.entries(Id::rulerFilter)[0].data);
    EXPECT_EQ(dialog.SelectedRows(Id::table), std::vector<int>{7});

    dialog.selectAll(Id::table);
    EXPECT_EQ(dialog.SelectedRows(Id::table).size(), 160u);
}

// The name filter narrows the table as each character is typed, by
// characters, by pinyin or by initials, together with the other filters;
// the rows still shown keep their selection.
TEST_F(RosterFilterTest, TheNameNarrowsAsEachCharacterIsTyped)
{
    FakeWindow& dialog = open();
    const std::vector<std::string> names = dialog.column(Id::table, RosterDialog::nameColumn);
    const std::vector<int> slots = dialog.rowData(Id::table);
    const auto slotsNamed = [&](const std::function<bool(const std::string&)>& holds) {
        std::vector<int> found;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (holds(names[i]))
                found.push_back(slots[i]);
        return found;
    };
    const std::vector<int> zhao = slotsNamed([](const std::string& name) { return name.starts_with("赵"); });
    const std::vector<int> zhaoYun = slotsNamed([](const std::string& name) { return name == "赵云"; });
    const std::set<std::string> zy = {"赵云", "张翼", "张英", "周瑜", "张嶷"};
    const std::vector<int> zyNames = slotsNamed([&](const std::string& name) { return zy.contains(name); });
    ASSERT_EQ(zhaoYun.size(), 1u);
    ASSERT_GT(zhao.size(), 1u);
    ASSERT_GT(zyNames.size(), 1u);

    dialog.selectRows(Id::table, {zhaoYun[0], zhao[0] == zhaoYun[0] ? zhao[1] : zhao[0], 7});
    struct Step {
        const char* typed;
        std::vector<int> rows;
    };
    const Step steps[] = {
        {"z", slotsNamed([](const std::string& name) {
             for (const char* surname : {"赵", "张", "周", "朱", "诸", "祖", "祝", "钟", "邹", "臧", "左"})
                 if (name.starts_with(surname))
                     return true;
             return false;
         })},
        {"zy", zyNames},
        {"zha", slotsNamed([](const std::string& name) { return name.starts_with("张") || name.starts_with("赵"); })},
        {"zhao", zhao},
        {"zhaoyun", zhaoYun},
        {"云", zhaoYun},
        {"赵y", zhaoYun},
        {"zhaoyunx", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        dialog.type(Id::nameFilter, step.typed);
        EXPECT_EQ(dialog.rowData(Id::table), step.rows);
        EXPECT_EQ(dialog.Text(Id::count),
                  "共 160 名武将，显示 " + std::to_string(step.rows.size()) + " 名，已选 "
                      + std::to_string(dialog.SelectedRows(Id::table).size()) + " 名");
    }
    dialog.type(Id::nameFilter, "zhao");
    EXPECT_EQ(dialog.SelectedRows(Id::table).size(), 0u); // the filter that hid them dropped them
    dialog.selectRows(Id::table, zhaoYun);
    dialog.type(Id::nameFilter, "zha");
    EXPECT_EQ(dialog.SelectedRows(Id::table), zhaoYun);

    // With a ruler: the generals of that ruler of the name.
    const int ruler = read(zhaoYun[0]).rulerIndex;
    dialog.choose(Id::rulerFilter, ruler == -1 ? dialog.entries(Id::rulerFilter)[1].data : ruler);
    dialog.type(Id::nameFilter, "zhao");
    const std::vector<int> ruled = slotsWhere([ruler](const GeneralEdit& e) { return e.rulerIndex == ruler; });
    std::vector<int> both;
    std::set_intersection(zhao.begin(), zhao.end(), ruled.begin(), ruled.end(), std::back_inserter(both));
    EXPECT_EQ(dialog.rowData(Id::table), both);
    dialog.choose(Id::rulerFilter, dialog.entries(Id::rulerFilter)[0].data);
    dialog.type(Id::nameFilter, "");
    EXPECT_EQ(dialog.rowData(Id::table), slots);
}

TEST_F(RosterDialogTest, ABatchWritesWhatTheModelsBatchWritesAndTheTableShowsIt)
{
    FakeWindow& dialog = open();
    dialog.selectRows(Id::table, {2, 4, 6});
    typeInBatch(FieldId::force, "120");
    user_.answers.push_back("修改");
    dialog.click(Id::batch);

    ASSERT_EQ(user_.questions.size(), 1u);
    EXPECT_EQ(user_.questions[0].text, "把 3 名武将的武力改为 120？\n\n修改可以撤销。");
    EXPECT_EQ(user_.questions[0].buttons, (std::vector<std::string>{"修改", "取消"}));
    EXPECT_EQ(user_.takeMessages(),
              (std::vector<Message>{{"已修改 3 名武将的武力。", "批量修改", MessageIcon::Information}}));
    EXPECT_EQ(panelAsked_, 1);
    EXPECT_TRUE(logic_->wrote());
    const BatchEdit edit{{2, 4, 6}, {{FieldId::force, 120, 0}}, std::nullopt, std::nullopt};
    EXPECT_TRUE(SameBytes(fixture_->current(), batchOnCopy(fixture_->original(), edit)));
    const std::vector<std::string> forces = dialog.column(Id::table, forceColumn);
    EXPECT_EQ(forces[1], "120");
    EXPECT_EQ(forces[3], "120");
    EXPECT_EQ(forces[2], std::to_string(GetU16(fixture_->original(), At(3, General::force))));
    EXPECT_EQ(dialog.SelectedRows(Id::table), (std::vector<int>{2, 4, 6}));
    EXPECT_FALSE(dialog.closed());
}

TEST_F(RosterDialogTest, TheQuestionCountsOnlyTheGeneralsThatChangeAndNamesValuesThatWillNotReadBack)
{
    ByteVector bytes = BuildDemoSave();
    PutU16(bytes, At(4, General::force), 255);
    load(bytes);
    FakeWindow& dialog = open();
    dialog.selectRows(Id::table, {2, 4});
    typeInBatch(FieldId::force, "-1");
    user_.answers.push_back("取消");
    dialog.click(Id::batch);
    ASSERT_EQ(user_.questions.size(), 1u);
    EXPECT_EQ(user_.questions[0].text,
              "把 1 名武将的武力改为 -1？\n所选的另外 1 名武将已是这个值。\n\n"
              "以下数值保存后与输入的不同：\n武力：输入 -1，保存后为 255\n\n修改可以撤销。");
    EXPECT_TRUE(SameBytes(fixture_->current(), bytes)); // cancelled
    EXPECT_FALSE(logic_->wrote());

    // All of them already hold it: nothing to ask.
    typeInBatch(FieldId::force, "255");
    dialog.selectRows(Id::table, {4});
    dialog.click(Id::batch);
    EXPECT_EQ(
        user_.takeMessages(),
        (std::vector<Message>{{"所选武将的武力已是 255，存档没有被修改。", "批量修改", MessageIcon::Information}}));
    EXPECT_EQ(user_.takeQuestions().size(), 1u);
}

TEST_F(RosterDialogTest, AHeldItemForMany)
{
    FakeWindow& dialog = open();
    dialog.selectAll(Id::table);
    const int record = 5;
    const CodedName& item = ItemTable[record];
    user_.inDialog[DialogKind::Batch].push_back([record](FakeWindow& batch) {
        EXPECT_FALSE(batch.enabled(Batch::item));
        batch.choose(Batch::field, static_cast<int>(FieldId::heldItem));
        EXPECT_FALSE(batch.enabled(Batch::value));
        batch.choose(Batch::item, record);
        batch.click(Batch::apply);
    });
    user_.answers.push_back("修改");
    dialog.click(Id::batch);
    const BatchEdit edit{dialog.rowData(Id::table), {{FieldId::heldItem, item.code, 0}}, std::nullopt, std::nullopt};
    EXPECT_TRUE(SameBytes(fixture_->current(), batchOnCopy(fixture_->original(), edit)));
    for (const std::string& cell : dialog.column(Id::table, RosterDialog::itemColumn))
        EXPECT_EQ(cell, window::TableName(item));
}

// An item given to several generals is one the game expects one general to
// hold: the question says so before anything is written.
TEST_F(RosterDialogTest, AnItemGivenToManyIsWarnedOfInTheQuestion)
{
    ByteVector bytes = BuildDemoSave();
    for (int slot = General::firstSlot; slot <= General::lastSlot; ++slot)
        PutU16(bytes, At(slot, General::heldItem), 0);
    load(bytes);
    FakeWindow& dialog = open();
    const int record = 5;
    const auto giveItem = [&] {
        user_.inDialog[DialogKind::Batch].push_back([record](FakeWindow& batch) {
            batch.choose(Batch::field, static_cast<int>(FieldId::heldItem));
            batch.choose(Batch::item, record);
            batch.click(Batch::apply);
        });
        user_.answers.push_back("取消");
        dialog.click(Id::batch);
        return user_.takeQuestions();
    };
    const std::string item = window::Trimmed(window::TableName(ItemTable[record]));
    const auto name = [&](int slot) {
        return window::Trimmed(window::GeneralName(fixture_->save().roster.ids[static_cast<std::size_t>(slot)]));
    };

    dialog.selectRows(Id::table, {2, 4});
    std::vector<Question> asked = giveItem();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(
        asked[0].text.find("\n\n" + item + "将由" + name(2) + "、" + name(4) + "同时持有。\n游戏可能因此出错。\n\n"),
        std::string::npos)
        << asked[0].text;
    EXPECT_TRUE(SameBytes(fixture_->current(), bytes));

    dialog.selectAll(Id::table);
    asked = giveItem();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].text.find("等 " + std::to_string(dialog.rowData(Id::table).size()) + " 名武将同时持有。"),
              std::string::npos)
        << asked[0].text;

    dialog.selectRows(Id::table, {2});
    asked = giveItem();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text.find("同时持有"), std::string::npos) << asked[0].text;
}

TEST_F(RosterDialogTest, TheBatchWaitsForThePanelsUnsavedEditsAndCancelStopsIt)
{
    FakeWindow& dialog = open();
    dialog.selectRows(Id::table, {2});
    mayLeave_ = false;
    dialog.click(Id::batch); // no dialog runs: nothing to do in it
    EXPECT_EQ(panelAsked_, 1);
    EXPECT_TRUE(user_.takeQuestions().empty());

    mayLeave_ = true;
    user_.inDialog[DialogKind::Batch].push_back([](FakeWindow& batch) { batch.click(Batch::cancel); });
    dialog.click(Id::batch);
    EXPECT_TRUE(user_.takeQuestions().empty());
    EXPECT_TRUE(SameBytes(fixture_->current(), fixture_->original()));
}

TEST_F(RosterDialogTest, ActivatingARowAsksAboutThePanelThenEndsWithThatGeneral)
{
    FakeWindow& dialog = open();
    mayLeave_ = false;
    dialog.activate(Id::table, 9);
    EXPECT_FALSE(dialog.closed());
    mayLeave_ = true;
    dialog.activate(Id::table, 9);
    EXPECT_EQ(dialog.closedWith(), RosterDialog::showGeneral);
    EXPECT_EQ(logic_->chosenSlot(), 9);
    EXPECT_EQ(panelAsked_, 2);
}

TEST_F(RosterDialogTest, CloseAndTheCloseBoxWriteNothing)
{
    for (const bool byButton : {true, false}) {
        FakeWindow& dialog = open();
        dialog.selectAll(Id::table);
        if (byButton)
            dialog.click(Id::close);
        else
            EXPECT_TRUE(dialog.pressClose());
        EXPECT_EQ(dialog.closedWith(), 0);
        EXPECT_FALSE(logic_->wrote());
    }
    EXPECT_EQ(panelAsked_, 0);
    EXPECT_TRUE(SameBytes(fixture_->current(), fixture_->original()));
}

TEST_F(RosterDialogTest, AReadOnlySaveIsShownWithTheBatchDisabled)
{
    namespace fs = std::filesystem;
    CloseSave(fixture_->save());
    fs::permissions(PathOf(fixture_->path()), fs::perms::owner_read);
    EXPECT_TRUE(fixture_->load());
    const bool readOnly = IsReadOnly(fixture_->save());
    FakeWindow& dialog = open();
    dialog.selectAll(Id::table);
    EXPECT_EQ(dialog.rows(Id::table).size(), 160u);
    EXPECT_EQ(dialog.enabled(Id::batch), !readOnly);
    CloseSave(fixture_->save());
    fs::permissions(PathOf(fixture_->path()), fs::perms::owner_read | fs::perms::owner_write);
    if (!readOnly)
        GTEST_SKIP() << "the file can be written all the same (running as root)";
}

TEST_F(RosterDialogTest, ARecordCutShortShowsItsNameAndNothingElse)
{
    // The shortest save there is ends inside the last general's record.
    ByteVector bytes = BuildDemoSave(255);
    bytes.resize(65536);
    load(bytes);
    const int last = fixture_->save().roster.count;
    GeneralEdit edit;
    ASSERT_NE(ReadGeneral(fixture_->save(), last, edit), EditResult::Done);
    FakeWindow& dialog = open();
    ASSERT_EQ(dialog.rows(Id::table).size(), static_cast<std::size_t>(last));
    const std::vector<std::string>& cells = dialog.rows(Id::table).back().cells;
    EXPECT_EQ(cells[0], window::Trimmed(window::GeneralName(IdOf(bytes, last))));
    EXPECT_EQ(cells[forceColumn], "");
    dialog.clickColumn(Id::table, forceColumn);
    EXPECT_EQ(dialog.rowData(Id::table).front(), last);
}

} // namespace
} // namespace velmar::test
