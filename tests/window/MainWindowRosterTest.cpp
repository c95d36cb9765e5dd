/*
 * These tests drive the main window's roster command through a fake user. Each test queues dialog
 * actions with inRoster, runs the command, and then checks several things: the panel, the
 * questions and messages taken from the user, and the save file read back from path_. The command
 * is enabled only while a save is open. Activating a row moves the panel to that general, asking
 * first about unsaved panel edits. A batch applied from the roster is undone as one step, separate
 * from the panel's own Save.
 */
#include "MainWindowDriver.h"
#include "window/BatchDialogId.h"
#include "window/RosterDialogId.h"
#include "support/MemoryKeptFiles.h"
#include "window/RosterDialog.h"
#include "window/MainWindowCommand.h"

#include <memory>

namespace velmar::test {
namespace {

namespace Id = MainWindowId;
namespace Roster = RosterDialogId;
namespace Command = window::MainWindowCommand;

// The roster as the main window runs it: from its window menu, over the
// general panel, with the way back after a batch. Backups and the history
// are kept in memory.
class MainWindowRosterTest : public MainWindowTest {
protected:
    std::shared_ptr<MemoryKeptFiles> kept_ = std::make_shared<MemoryKeptFiles>();
    std::string path_;

    MainWindowRosterTest() { state_->save.keeping.files = kept_; }

    void open(const ByteVector& bytes)
    {
        // Opening goes through the open dialog. Any messages shown while opening are then
        // discarded, so each test starts with an empty message queue.
        path_ = writeSave(bytes);
        openByDialog(path_);
        user_.takeMessages();
    }

    // The file is read from disk on every call, so it reflects whatever the last save or undo
    // wrote.
    ByteVector current() const { return ReadWholeFile(path_); }

    void inRoster(std::function<void(FakeWindow&)> act)
    {
        // Actions queue per dialog kind and run when a roster dialog is shown, in the order they
        // were pushed.
        user_.inDialog[DialogKind::Roster].push_back(std::move(act));
    }
    void runRoster() { window().command(Command::roster); }

    std::string forceOf(int slot) const
    {
        // This reads the 16-bit force value at the slot's record offset and formats it in decimal,
        // the same form the panel's text box holds.
        return std::to_string(GetU16(current(), General::Record(slot) + General::force));
    }
};

TEST_F(MainWindowRosterTest, OnTheWindowMenuWhileASaveIsOpen)
{
    // With no save open the command is disabled.
    EXPECT_FALSE(window().commandEnabled(Command::roster));
    EXPECT_EQ(Command::rosterItem.text, "武将一览(&L)...");
    open(BuildDemoSave());
    EXPECT_TRUE(window().commandEnabled(Command::roster));
    bool shown = false;
    inRoster([&shown](FakeWindow& roster) {
        shown = true;
        EXPECT_EQ(roster.Caption(), "武将一览");
        // The demo save fills the table with 160 rows.
        EXPECT_EQ(roster.rows(Roster::table).size(), 160u);
    });
    runRoster();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(user_.takeMessages().empty());

    // A three-byte file fails to open, and the command turns disabled again, so a failed open
    // leaves no save open.
    user_.chosenFiles.push_back(writeSave({1, 2, 3}, "junk.sav"));
    click(Id::openButton);
    EXPECT_FALSE(window().commandEnabled(Command::roster));
}

TEST_F(MainWindowRosterTest, ARowActivatedIsShownInThePanel)
{
    open(BuildDemoSave());
    inRoster([](FakeWindow& roster) { roster.activate(Roster::table, 9); });
    runRoster();
    EXPECT_EQ(selectedData(Id::generalList), 9);
    EXPECT_EQ(text(Id::force), forceOf(9));
    EXPECT_TRUE(enabled(Id::saveButton));
}

TEST_F(MainWindowRosterTest, ThePanelsUnsavedEditsAreAskedAboutBeforeAnotherGeneralIsShown)
{
    open(BuildDemoSave());
    selectGeneral(4);
    type(Id::force, "77");
    // Answers are consumed in order: the first activation's question gets the first answer, the
    // second activation's question gets the second.
    user_.answers = {"取消", "不保存"};
    inRoster([](FakeWindow& roster) {
        roster.activate(Roster::table, 9);
        EXPECT_FALSE(roster.closed()); // cancelled: the roster stays
        roster.activate(Roster::table, 9);
        EXPECT_TRUE(roster.closed());
    });
    runRoster();
    const std::vector<Question> asked = user_.takeQuestions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, "未保存的修改");
    EXPECT_EQ(selectedData(Id::generalList), 9);
    EXPECT_EQ(text(Id::force), forceOf(9));
    // The second answer discarded general 4's typed 77, so its force on disk still equals the demo
    // save's.
    EXPECT_EQ(forceOf(4), std::to_string(GetU16(BuildDemoSave(), General::Record(4) + General::force)));
}

TEST_F(MainWindowRosterTest, ClosingItWithoutABatchLeavesThePanelsEditsAlone)
{
    open(BuildDemoSave());
    selectGeneral(4);
    type(Id::force, "77");
    // Closing without a batch asks nothing and writes nothing, so the typed 77 stays only in the
    // panel.
    inRoster([](FakeWindow& roster) { roster.click(Roster::close); });
    runRoster();
    EXPECT_EQ(text(Id::force), "77");
    EXPECT_TRUE(user_.takeQuestions().empty());
    EXPECT_TRUE(SameBytes(current(), BuildDemoSave()));
}

TEST_F(MainWindowRosterTest, ABatchIsOneUndoAndThePanelShowsTheFileAfterIt)
{
    const ByteVector demo = BuildDemoSave();
    open(demo);
    selectGeneral(4);
    type(Id::force, "77");
    user_.answers = {"保存", "修改"}; // the panel's edit first, then the batch
    user_.inDialog[DialogKind::Batch].push_back([](FakeWindow& batch) {
        batch.choose(BatchDialogId::field, static_cast<int>(FieldId::force));
        batch.type(BatchDialogId::value, "150");
        batch.click(BatchDialogId::apply);
    });
    ByteVector panelSaved;
    inRoster([this, &panelSaved](FakeWindow& roster) {
        // Row 4 is the general with the unsaved panel edit, so applying a batch to rows 3 to 5
        // first asks about that edit.
        roster.selectRows(Roster::table, {3, 4, 5});
        roster.click(Roster::batch);
        panelSaved = current();
        // The roster's table is refreshed after the batch, so row 3's first number column already
        // shows 150.
        EXPECT_EQ(roster.column(Roster::table, window::RosterDialog::firstNumberColumn)[3], "150");
    });
    runRoster();
    // Two questions are asked: one about the panel's unsaved edit, one before the batch is
    // applied.
    EXPECT_EQ(user_.takeQuestions().size(), 2u);
    EXPECT_EQ(forceOf(3), "150");
    EXPECT_EQ(forceOf(4), "150");
    EXPECT_EQ(forceOf(5), "150");
    EXPECT_EQ(text(Id::force), "150"); // the panel shows the file as it is now
    EXPECT_EQ(selectedData(Id::generalList), 4);

    user_.takeMessages();
    window().command(Command::undo); // the batch, whole
    ByteVector expected = demo;
    // After undoing only the batch, slot 4 keeps the 77 written by the panel's Save.
    PutU16(expected, General::Record(4) + General::force, 77);
    EXPECT_TRUE(SameBytes(current(), expected));
    EXPECT_EQ(text(Id::force), "77");
    window().command(Command::undo); // the panel's Save
    EXPECT_TRUE(SameBytes(current(), demo));
}

TEST_F(MainWindowRosterTest, CtrlLWithNoSaveOpenSaysSo)
{
    logic_->OnCommand(Command::roster); // as a binding's key gives it, the menu item disabled
    EXPECT_EQ(user_.takeMessages(),
              (std::vector<Message>{{"请确认已经打开存档文件", "没有打开存档文件", MessageIcon::Information}}));
}

} // namespace
} // namespace velmar::test
