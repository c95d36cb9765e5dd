#include "MainWindowDriver.h"

// The tactic list: the picks into its slots, and what a Save writes of it.
namespace velmar::test {
namespace {

namespace Id = MainWindowId;

class MainWindowTacticsTest : public MainWindowTest {
protected:
    // A new window over a new state, for the next case of a table: a new run.
    void reopen()
    {
        window_.reset();
        logic_.reset();
        state_ = std::make_unique<EditorState>();
        open();
    }
};

// Part of a run of picks, with the tactic list and the cursor after each.
TEST_F(MainWindowTacticsTest, TacticPicksFollowTheCursor)
{
    Fixture fixture;
    const int a = 1, b = 2, c = 3;
    SetTactics(fixture.bytes, a, {11, 12, 0, 0});
    SetTactics(fixture.bytes, b, {21, 0, 0, 0});
    SetTactics(fixture.bytes, c, {31, 0, 0, 0});
    openByDialog(writeSave(fixture.bytes));
    const int a1 = FindTacticByCode(11), a2 = FindTacticByCode(12), b1 = FindTacticByCode(21),
              c1 = FindTacticByCode(31);
    const int p1 = 19, p2 = 20, p3 = 21, p4 = 22, p5 = 23, p6 = 24, p7 = 25;

    struct Step {
        int select; // a general to select first, or 0
        int pick;
        std::vector<int> list;
        int cursor;
    };
    const Step steps[] = {
        {a, p1, {a1, a2, p1}, 2}, {0, p2, {a1, a2, p1, p2}, 3}, {0, p3, {p3, a2, p1, p2}, 0}, {b, p4, {b1, p4}, 1},
        {0, p5, {b1, p4, p5}, 2}, {c, p6, {c1, p6}, 3},         {0, p7, {p7, p6}, 0},
    };
    EXPECT_FALSE(state_->tacticCursor);
    for (const Step& step : steps) {
        SCOPED_TRACE("pick " + std::to_string(step.pick));
        if (step.select) {
            if (step.select != a)
                user_.answers.push_back("不保存"); // the picks were not saved
            selectGeneral(step.select);
        }
        choose(Id::tacticPicker, step.pick);
        EXPECT_EQ(tacticRecords(), step.list);
        ASSERT_TRUE(state_->tacticCursor);
        EXPECT_EQ(int(*state_->tacticCursor), step.cursor);
    }
    EXPECT_EQ(tacticNames().front(), TacticName(p7));
    EXPECT_TRUE(user_.takeMessages().empty());
    EXPECT_TRUE(user_.answers.empty());
}

TEST_F(MainWindowTacticsTest, FirstPickOfTheRunGoesToTheFirstSlot)
{
    struct Case {
        const char* name;
        std::array<int, 4> codes;
        std::vector<int> list;
    };
    const Case cases[] = {
        {"empty list", {0, 0, 0, 0}, {19}},
        {"full list", {11, 12, 13, 14}, {19, 1, 2, 3}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Fixture fixture;
        SetTactics(fixture.bytes, 1, each.codes);
        openByDialog(writeSave(fixture.bytes, std::string(each.name) + ".sav"));
        selectGeneral(1);
        choose(Id::tacticPicker, 19);
        EXPECT_EQ(tacticRecords(), each.list);
        reopen();
    }
}

TEST_F(MainWindowTacticsTest, TacticCursorOutlivesTheSave)
{
    Fixture fixture;
    SetTactics(fixture.bytes, 1, {11, 0, 0, 0});
    SetTactics(fixture.bytes, 2, {11, 12, 13, 0});
    const std::string first = writeSave(fixture.bytes, "first.sav");
    const std::string second = writeSave(fixture.bytes, "second.sav");
    openByDialog(first);
    selectGeneral(1);
    choose(Id::tacticPicker, 19); // slot 1
    choose(Id::tacticPicker, 19); // slot 2, the same tactic a second time
    EXPECT_EQ(tacticRecords(), (std::vector<int>{0, 19, 19}));

    user_.answers.push_back("不保存");
    openByDialog(second);
    ASSERT_TRUE(state_->tacticCursor);
    EXPECT_EQ(int(*state_->tacticCursor), 2);
    selectGeneral(2);
    choose(Id::tacticPicker, 20); // slot 3
    EXPECT_EQ(tacticRecords(), (std::vector<int>{0, 1, 2, 20}));
}

// A code without a tactic before one with a tactic: the list closes up, but
// saving the list as shown gives back the four codes.
TEST_F(MainWindowTacticsTest, SavingKeepsTacticCodesWithoutRecords)
{
    struct Case {
        const char* name;
        std::array<int, 4> codes;
    };
    const Case cases[] = {
        {"unknown first", {0, 12, 99, 13}},
        {"unknown between", {12, 99, 13, 0}},
        {"unknown last", {12, 13, 99, 98}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        SetTactics(fixture.bytes, slot, each.codes);
        const std::string path = writeSave(fixture.bytes, std::string(each.name) + ".sav");
        openByDialog(path);
        selectGeneral(slot);
        EXPECT_EQ(tacticRecords(), (std::vector<int>{FindTacticByCode(12), FindTacticByCode(13)}));
        click(Id::saveButton);
        click(Id::saveButton);
        EXPECT_EQ(user_.takeMessages(), (std::vector<Message>{Saved(), Saved()}));
        EXPECT_EQ(TacticsOf(closeAndRead(path), slot), each.codes);
        reopen();
    }
}

// Once a pick has changed the list, entry i goes to slot i again.
TEST_F(MainWindowTacticsTest, PickedListIsSavedEntryByEntry)
{
    Fixture fixture;
    const int slot = fixture.ordinarySlot;
    SetTactics(fixture.bytes, slot, {0, 12, 99, 13});
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    selectGeneral(slot);
    choose(Id::tacticPicker, 19); // code 50, after the two shown
    click(Id::saveButton);
    EXPECT_EQ(TacticsOf(closeAndRead(path), slot), (std::array<int, 4>{12, 13, 50, 13}));
}

} // namespace
} // namespace velmar::test
