/*
 * Drives the main window end to end through a fake user to check undo, redo, restore, the list
 * check on opening, repair, and a failed backup. Each test opens a demo save through the open
 * dialog, then types, clicks or issues menu commands. It checks the file's bytes and the boxes and
 * questions the fake user collected. Answers queued in user_.answers reply to questions in order.
 * Callbacks queued in user_.inDialog run on the dialog of that kind when it opens. Messages are
 * taken between steps so that lastText sees only the box from the step under test.
 */
#include "MainWindowDriver.h"
#include "window/CityDialogId.h"
#include "window/RestoreDialogId.h"
#include "save/Links.h"
#include "support/MemoryKeptFiles.h"
#include "window/MainWindowCommand.h"

#include <filesystem>
#include <memory>

namespace velmar::test {
namespace {

namespace Id = MainWindowId;
namespace Command = window::MainWindowCommand;

// The window's way back: undo and redo after a Save and a city apply, the
// restore dialog, the box after loading, repair and its undo. The backups
// and the history are kept in memory.
class WayBackTest : public MainWindowTest {
protected:
    // Shared with the save's keeping, so tests can look at the kept backups and history, cut them
    // short, or make their writes fail.
    std::shared_ptr<MemoryKeptFiles> kept_ = std::make_shared<MemoryKeptFiles>();
    std::string path_;

    // Set before any save is opened, so the first Save already keeps its backup and history here.
    WayBackTest() { state_->save.keeping.files = kept_; }

    void open(const ByteVector& bytes)
    {
        // The path is kept so current() can reread the file after each step.
        path_ = writeSave(bytes);
        openByDialog(path_);
    }

    void command(int id) { window().command(id); }
    ByteVector current() const { return ReadWholeFile(path_); }

    // The text of the last box shown; forgets them all.
    std::string lastText()
    {
        const std::vector<Message> shown = user_.takeMessages();
        // With no box shown it gives an empty string, so a comparison fails plainly.
        return shown.empty() ? std::string() : shown.back().text;
    }

    void saveForce(const std::string& value)
    {
        // Each call saves one change to general 4, which adds one record to the history.
        selectGeneral(4);
        type(Id::force, value);
        click(Id::saveButton);
    }
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(WayBackTest, UndoAndRedoAfterASave)
{
    const ByteVector demo = BuildDemoSave();
    open(demo);
    selectGeneral(4);
    // The force shown before editing is what undo should bring back, both in its message and in
    // the panel.
    const std::string force = text(Id::force);
    type(Id::force, "99");
    click(Id::saveButton);
    const ByteVector saved = current();
    EXPECT_FALSE(saved == demo);
    // Clears the boxes from the Save so the next lastText is the undo's.
    user_.takeMessages();

    command(Command::undo);
    EXPECT_TRUE(SameBytes(demo, current()));
    const std::string undone = lastText();
    // Each change as the value before the step → the value the save holds now.
    EXPECT_TRUE(undone.starts_with("已撤销上次修改：")) << undone;
    EXPECT_TRUE(Contains(undone, "武力 99→" + force)) << undone;
    EXPECT_EQ(text(Id::force), force); // the panel shows the file again

    command(Command::redo);
    EXPECT_TRUE(SameBytes(saved, current()));
    const std::string redone = lastText();
    EXPECT_TRUE(redone.starts_with("已重做：")) << redone;
    EXPECT_TRUE(Contains(redone, "武力 " + force + "→99")) << redone;
    EXPECT_EQ(text(Id::force), "99");

    // After one redone Save, the first undo takes it back and the second finds nothing, leaving
    // the demo bytes.
    command(Command::undo);
    command(Command::undo);
    EXPECT_EQ(lastText(), "没有可以撤销的修改。");
    EXPECT_TRUE(SameBytes(demo, current()));
}

TEST_F(WayBackTest, UnsavedEditsAreAskedAboutFirst)
{
    const ByteVector demo = BuildDemoSave();
    open(demo);
    selectGeneral(4);
    type(Id::force, "98");
    // The answer goes to the question about the typed but unsaved force; cancelling it leaves both
    // the field and the file as they were.
    user_.answers.push_back("取消");
    command(Command::undo);
    const std::vector<Question> questions = user_.takeQuestions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].text.starts_with("是否保存对")) << questions[0].text;
    EXPECT_EQ(text(Id::force), "98"); // cancelled: nothing happened
    EXPECT_TRUE(SameBytes(demo, current()));
}

TEST_F(WayBackTest, UndoAfterACityApply)
{
    const ByteVector demo = BuildDemoSave();
    open(demo);
    // Runs when the city button opens the dialog. It picks city 5 and sets its money, and apply
    // both writes the change and closes the dialog.
    user_.inDialog[DialogKind::City].push_back([](FakeWindow& city) {
        city.choose(CityDialogId::cityList, 5);
        city.type(CityDialogId::money, "9000");
        city.click(CityDialogId::apply);
        EXPECT_TRUE(city.closed());
    });
    click(Id::cityButton);
    EXPECT_EQ(GetI32(current(), City::Record(5) + City::money), 9000);
    user_.takeMessages();

    command(Command::undo);
    EXPECT_TRUE(SameBytes(demo, current()));
    // The undo box names the money as 9000 → the demo's own amount for city 5.
    EXPECT_TRUE(Contains(lastText(), "金钱 9000→" + std::to_string(GetI32(demo, City::Record(5) + City::money))));
    command(Command::redo);
    EXPECT_EQ(GetI32(current(), City::Record(5) + City::money), 9000);
}

TEST_F(WayBackTest, RestoreDialogListsTheBackupsAndRestoresTheChosenOne)
{
    const ByteVector demo = BuildDemoSave();
    open(demo);
    saveForce("99");
    EXPECT_FALSE(current() == demo);
    // Confirms the restore question asked once a backup is chosen.
    user_.answers.push_back("恢复");

    std::vector<std::string> rows;
    user_.inDialog[DialogKind::Restore].push_back([&rows](FakeWindow& restore) {
        // The one Save made one backup, so there is one row, and it mentions one general changed.
        rows = restore.entryTexts(RestoreDialogId::backupList);
        restore.choose(RestoreDialogId::backupList, 0);
        restore.click(RestoreDialogId::restore);
    });
    command(Command::restore);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(Contains(rows[0], "武将1名")) << rows[0];
    EXPECT_EQ(user_.takeQuestions().size(), 1u); // the confirmation
    EXPECT_TRUE(SameBytes(demo, current()));
    const std::string restored = lastText();
    EXPECT_TRUE(restored.starts_with("存档已恢复成")) << restored;
    EXPECT_TRUE(Contains(restored, "武力 99→")) << restored;
}

// A history record cut short: undo and redo name it and write nothing.
TEST_F(WayBackTest, UndoAndRedoStopAtADamagedRecord)
{
    const ByteVector demo = BuildDemoSave();
    open(demo);
    saveForce("99");
    saveForce("98");
    const ByteVector saved = current();
    user_.takeMessages();
    // Cutting 7 bytes off the kept history damages its last record, the second Save's.
    for (auto& [name, bytes] : kept_->files)
        if (name.ends_with("/history"))
            bytes.resize(bytes.size() - 7);

    command(Command::undo);
    // Undo stops at the damaged second record instead of skipping to the first, points to
    // restoring a backup instead, and writes nothing.
    EXPECT_EQ(lastText(),
              "历史记录中的第 2 条已损坏，无法读取，不能撤销。\n现在没有可以撤销的修改（不能越过它撤销第 1 "
              "条），可以改为恢复备份。\n存档没有被修改。");
    command(Command::redo);
    EXPECT_EQ(lastText(),
              "历史记录中的第 2 条已损坏，无法读取，不能重做。\n现在没有可以重做的修改。\n存档没有被修改。");
    EXPECT_TRUE(SameBytes(saved, current()));
}

TEST_F(WayBackTest, ACancelledRestoreDialogWritesNothing)
{
    open(BuildDemoSave());
    saveForce("99");
    const ByteVector saved = current();
    user_.takeMessages();
    // The first run presses cancel and the second does nothing, as closing the box would. Neither
    // run asks anything, shows anything or writes.
    user_.inDialog[DialogKind::Restore].push_back([](FakeWindow& restore) { restore.click(RestoreDialogId::cancel); });
    command(Command::restore);
    user_.inDialog[DialogKind::Restore].push_back([](FakeWindow&) {}); // the close box
    command(Command::restore);
    EXPECT_TRUE(user_.takeQuestions().empty());
    EXPECT_TRUE(user_.takeMessages().empty());
    EXPECT_TRUE(SameBytes(saved, current()));
}

TEST_F(WayBackTest, ABoxAfterLoadingThenRepairAndUndo)
{
    ByteVector broken = BuildDemoSave();
    // Walks city 6's list of generals from its head to the last one, whose next is 0, then points
    // that last one back at the head to make a ring.
    const std::int32_t head = GetI32(broken, City::Record(6) + City::firstGeneral);
    int last = head;
    while (GetI32(broken, General::Record(last) + General::nextInCity) != 0)
        last = GetI32(broken, General::Record(last) + General::nextInCity);
    PutI32(broken, General::Record(last) + General::nextInCity, head);
    open(broken);
    // Opening shows one box about the ring that mentions repair, and the save still opens.
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "存档名单有误");
    EXPECT_TRUE(Contains(shown[0].text, "首尾相连成环")) << shown[0].text;
    EXPECT_TRUE(Contains(shown[0].text, "修复存档"));
    EXPECT_TRUE(IsOpen(state_->save)); // the save still opens

    user_.answers.push_back("修复");
    // Repair asks one question naming the field it will change; the answer 修复 applies it and
    // leaves a consistent file.
    command(Command::repair);
    const std::vector<Question> questions = user_.takeQuestions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(Contains(questions[0].text, "城池名单下一位")) << questions[0].text;
    EXPECT_TRUE(IsConsistent(current()));
    EXPECT_EQ(lastText(), "存档已修复。");

    // The repair went into the history, so undo brings the ring back; a second repair, cancelled,
    // leaves those bytes.
    command(Command::undo);
    EXPECT_TRUE(SameBytes(broken, current()));
    user_.answers.push_back("取消");
    command(Command::repair);
    EXPECT_EQ(user_.takeQuestions().size(), 1u); // cancelled this time
    EXPECT_TRUE(SameBytes(broken, current()));
}

TEST_F(WayBackTest, ABackupThatCannotBeMadeIsAskedAbout)
{
    const ByteVector demo = BuildDemoSave();
    open(demo);
    // Backup and history writes now fail, so each Save asks before writing and the file stays as
    // it was.
    kept_->failWrites = true;
    user_.answers.push_back("取消");
    saveForce("99");
    EXPECT_TRUE(SameBytes(demo, current()));
    // Enter picks the default button, which is 取消, so both keys cancel.
    for (const char* cancel : {FakeUser::enter, FakeUser::escape}) { // Enter gives 取消 too
        SCOPED_TRACE(cancel);
        user_.answers.push_back(cancel);
        click(Id::saveButton);
        EXPECT_TRUE(SameBytes(demo, current()));
    }
    const std::vector<Question> questions = user_.takeQuestions();
    // One question from saveForce and one for each key.
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0].buttons, (std::vector<std::string>{"不备份，继续保存", "取消"}));
    EXPECT_EQ(questions[0].defaultButton, 1); // 取消
    EXPECT_EQ(questions[0].text.rfind("无法在修改之前备份存档或写下修改记录：\n", 0), 0u) << questions[0].text;
    EXPECT_NE(questions[0].text.find("\n\n存档没有被修改。"), std::string::npos) << questions[0].text;

    // Going on without a backup still writes the force.
    user_.answers.push_back("不备份，继续保存");
    click(Id::saveButton);
    EXPECT_EQ(GetU16(current(), General::Record(4) + General::force), 99);
    EXPECT_TRUE(state_->save.keeping.backup); // asked again at the next open
}

TEST_F(WayBackTest, DisabledOnAReadOnlySave)
{
    namespace fs = std::filesystem;
    open(BuildDemoSave());
    // On a writable save every way-back command is enabled.
    for (const Command::Item& item : Command::wayBack)
        EXPECT_TRUE(window().commandEnabled(item.command)) << item.text;
    CloseSave(state_->save);
    // With write permission gone, a save that opens read-only must have every way-back command
    // disabled.
    fs::permissions(PathOf(path_), fs::perms::owner_read);
    openByDialog(path_);
    const bool readOnly = IsReadOnly(state_->save);
    for (const Command::Item& item : Command::wayBack)
        EXPECT_TRUE(!readOnly || !window().commandEnabled(item.command)) << item.text;
    CloseSave(state_->save);
    // Write permission is given back before any skip, so the file is left writable.
    fs::permissions(PathOf(path_), fs::perms::owner_read | fs::perms::owner_write);
    // When the file opened writable anyway, the disabled check proved nothing, so the test is
    // skipped.
    if (!readOnly)
        GTEST_SKIP() << "the file can be written all the same (running as root)";
}

} // namespace
} // namespace velmar::test
