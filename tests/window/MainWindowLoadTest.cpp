/*
 * Drives the main window through MainWindowTest's helpers (openByDialog, drop, openByArgument,
 * selectGeneral) against saves written into the test folder, then checks the caption, which
 * buttons are enabled, the list entries, the boxes taken from user_ and whether state_->save is
 * open. Most tests write a Fixture's bytes with writeSave and open them. Failed opens expect
 * exactly one box, and expectNoFileShown checks that the window is left without a file. Where
 * nothing may be written, SameBytes compares the file with the bytes it was written from.
 */
#include "MainWindowDriver.h"
#include "save/PathText.h"
#include "window/ListOrder.h"

#include <algorithm>
#include <filesystem>

// Opening a save by the open-file dialog, a drop or the command line, and
// what the window shows of it.
namespace velmar::test {
namespace {

namespace Id = MainWindowId;
using window::GeneralName;

// Returns the text of the first entry whose data matches. When no entry matches it returns a
// marker that names the data, so a failed EXPECT_EQ shows which entry was missing rather than an
// empty string.
std::string EntryText(const FakeWindow& window, int list, int data)
{
    for (const ListEntry& entry : window.entries(list))
        if (entry.data == data)
            return entry.text;
    return "(no entry " + std::to_string(data) + ")";
}

// The caption expected while a writable save is open: the title, two spaces and the path in
// brackets. The read-only test expects a further bracketed mark after the path.
std::string Captioned(const std::string& path)
{
    return "Velmar存档修改器  [" + path + "]";
}

// Message texts are checked by parts, because they embed paths and system error texts that vary.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

using MainWindowLoadTest = MainWindowTest;

// With no file open, only the open button of these three is enabled, and the general list has no
// entries.
TEST_F(MainWindowLoadTest, StartsWithNothingOpen)
{
    EXPECT_EQ(window().Caption(), "Velmar存档修改器");
    EXPECT_FALSE(enabled(Id::cityButton));
    EXPECT_FALSE(enabled(Id::saveButton));
    EXPECT_TRUE(enabled(Id::openButton));
    EXPECT_TRUE(window().entries(Id::generalList).empty());
}

TEST_F(MainWindowLoadTest, LoadByDialogFillsTheLists)
{
    const Fixture fixture;
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);

    // A load that goes through shows no box at all.
    EXPECT_TRUE(user_.takeMessages().empty());
    // fileDialogsShown counts the open-file dialogs the fake user was shown; openByDialog shows
    // exactly one.
    EXPECT_EQ(user_.fileDialogsShown, 1);
    EXPECT_EQ(window().Caption(), Captioned(path));
    EXPECT_TRUE(enabled(Id::cityButton));
    EXPECT_TRUE(enabled(Id::saveButton));
    EXPECT_TRUE(IsOpen(state_->save));

    // One entry a roster slot, named by the slot's general, in the lists'
    // name order (generals of one name in slot order).
    const std::vector<ListEntry>& generals = window().entries(Id::generalList);
    ASSERT_EQ(generals.size(), 160u);
    for (const ListEntry& entry : generals)
        EXPECT_EQ(entry.text, GeneralName(IdOf(fixture.bytes, entry.data))) << "slot " << entry.data;
    // The expected order is rebuilt from a copy. Sorting it by slot first puts generals of one
    // name in slot order before SortByName runs, so the window's list must match that tie order as
    // well as the name order.
    std::vector<ListEntry> ordered = generals;
    std::sort(ordered.begin(), ordered.end(), [](const ListEntry& a, const ListEntry& b) { return a.data < b.data; });
    window::SortByName(ordered);
    EXPECT_EQ(generals, ordered);

    const std::vector<ListEntry>& rulers = window().entries(Id::rulerList);
    // One entry for each ruler the file counts. Each is named after the general in that ruler's
    // own slot, which RulerSlotOf finds from the entry's data.
    EXPECT_EQ(rulers.size(), static_cast<std::size_t>(RulerCount(fixture.bytes)));
    for (const ListEntry& entry : rulers)
        EXPECT_EQ(entry.text, GeneralName(IdOf(fixture.bytes, RulerSlotOf(fixture.bytes, entry.data))));
    // The city, tactic and item lists do not depend on the file; these counts and sample entries
    // (with their trailing blanks) are fixed.
    EXPECT_EQ(window().entries(Id::cityList).size(), 48u);
    EXPECT_EQ(EntryText(window(), Id::cityList, 6), "邺  ");
    EXPECT_EQ(window().entries(Id::tacticPicker).size(), 50u);
    EXPECT_EQ(EntryText(window(), Id::tacticPicker, 22), "八面火  ");
    ASSERT_EQ(window().entries(Id::itemList).size(), 32u);
    EXPECT_EQ(EntryText(window(), Id::itemList, 3), "史记  ");
    // The item list's first entry is the "none" entry, whose code is 0.
    EXPECT_EQ(window().entries(Id::itemList)[0].text, "（无）");
    // A load selects nothing in any list.
    for (int id : {Id::generalList, Id::rulerList, Id::cityList, Id::tacticPicker, Id::itemList})
        EXPECT_EQ(selectedData(id), -1) << "list " << id;
    // ShownSlot is 0 while no general has been picked.
    EXPECT_EQ(logic_->Panel().ShownSlot(), 0);
}

TEST_F(MainWindowLoadTest, CancelledDialogChangesNothing)
{
    const std::string path = writeSave(Fixture().bytes);
    openByDialog(path);
    click(Id::openButton); // no next file: the user cancels
    // The second dialog was shown. Cancelling it leaves the open save, the general list and the
    // caption exactly as they were.
    EXPECT_EQ(user_.fileDialogsShown, 2);
    EXPECT_TRUE(IsOpen(state_->save));
    EXPECT_EQ(window().entries(Id::generalList).size(), 160u);
    EXPECT_EQ(window().Caption(), Captioned(path));
}

TEST_F(MainWindowLoadTest, SecondLoadReplacesTheCaptionsPath)
{
    const Fixture fixture;
    const std::string first = writeSave(fixture.bytes, "first.sav");
    const std::string second = writeSave(fixture.bytes, "second.sav");
    openByDialog(first);
    openByDialog(second);
    // The caption follows the latest file loaded, not the first.
    EXPECT_EQ(window().Caption(), Captioned(second));
}

// A drop loads like the dialog, but here Save stays disabled until a general is selected; the city
// button is enabled from the load on.
TEST_F(MainWindowLoadTest, LoadByDropLeavesSaveDisabledUntilAGeneralIsPicked)
{
    const Fixture fixture;
    const std::string path = writeSave(fixture.bytes);
    drop(path);

    EXPECT_TRUE(user_.takeMessages().empty());
    EXPECT_EQ(window().Caption(), Captioned(path));
    EXPECT_TRUE(enabled(Id::cityButton));
    EXPECT_FALSE(enabled(Id::saveButton));
    EXPECT_EQ(window().entries(Id::generalList).size(), 160u);

    selectGeneral(fixture.ordinarySlot);
    EXPECT_TRUE(enabled(Id::saveButton));
    EXPECT_TRUE(enabled(Id::cityButton));
}

TEST_F(MainWindowLoadTest, LoadByArgumentIsLikeTheDialog)
{
    writeSave(Fixture().bytes);
    // The relative name is resolved against the working directory. The test therefore switches
    // into the test folder just for the call and switches back before any check runs.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    openByArgument("game.sav");
    std::filesystem::current_path(before);

    EXPECT_TRUE(user_.takeMessages().empty());
    // The caption shows the full path, as dir_.file builds it, not the relative name given.
    EXPECT_EQ(window().Caption(), Captioned(dir_.file("game.sav")));
    EXPECT_TRUE(enabled(Id::cityButton));
    EXPECT_TRUE(enabled(Id::saveButton));
    EXPECT_EQ(window().entries(Id::generalList).size(), 160u);
}

// A save the player marked read-only (no write bit at all) is shown, not
// saved; the next writable save may be saved again.
TEST_F(MainWindowLoadTest, ReadOnlySaveIsShownButCannotBeSaved)
{
    namespace fs = std::filesystem;
    const Fixture fixture;
    const std::string path = writeSave(fixture.bytes, "locked.sav");
    // Read bits only, for owner, group and others, so that no write bit is left.
    fs::permissions(PathOf(path), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    openByDialog(path);

    EXPECT_TRUE(user_.takeMessages().empty());
    // A read-only save adds a read-only mark after the bracketed path.
    EXPECT_EQ(window().Caption(), "Velmar存档修改器  [" + path + "] [只读]");
    EXPECT_EQ(window().entries(Id::generalList).size(), 160u);
    EXPECT_TRUE(enabled(Id::cityButton));
    // Save is disabled both before and after a general is selected. The values are still shown, as
    // the bodyTotal check between the two shows.
    EXPECT_FALSE(enabled(Id::saveButton));
    selectGeneral(fixture.ordinarySlot);
    EXPECT_EQ(text(Id::bodyTotal),
              std::to_string(GetU16(fixture.bytes, FieldOf(fixture.ordinarySlot, General::bodyTotal))));
    EXPECT_FALSE(enabled(Id::saveButton));

    // Opening a writable save afterwards drops the mark and enables Save again, and the locked
    // file's bytes are untouched.
    const std::string writable = writeSave(fixture.bytes, "open.sav");
    openByDialog(writable);
    EXPECT_EQ(window().Caption(), Captioned(writable));
    EXPECT_TRUE(enabled(Id::saveButton));
    EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(path)));
    fs::permissions(PathOf(path), fs::perms::owner_write, fs::perm_options::add); // so that it can be removed
}

TEST_F(MainWindowLoadTest, RejectsAFileThatIsNoSave)
{
    const Fixture fixture;
    const std::string good = writeSave(fixture.bytes, "good.sav");
    // A zero-filled file one byte short of 65536 bytes is refused as no save.
    const std::string shortFile = writeSave(ByteVector(65535, 0), "short.sav");
    openByDialog(good);
    // A general is selected in the good save first. This shows that the refused file also closes
    // the good one and clears what was shown.
    selectGeneral(fixture.ordinarySlot);

    openByDialog(shortFile);
    // Exactly one box: the invalid-save message with an error icon.
    EXPECT_EQ(user_.takeMessages(),
              (std::vector<Message>{{"请确认打开的是Velmar的游戏存档文件", "无效的存档文件", MessageIcon::Error}}));
    // The caption names no file that is not open.
    EXPECT_FALSE(IsOpen(state_->save));
    expectNoFileShown();

    // A save whose slot 1 holds an ID above 255 is no save either.
    ByteVector badId = fixture.bytes;
    SetId(badId, 1, 256);
    // Dropped rather than opened by dialog, so the refusal is seen on the drop path too.
    drop(writeSave(badId, "bad-id.sav"));
    EXPECT_EQ(user_.takeMessages().size(), 1u);
    EXPECT_FALSE(IsOpen(state_->save));
}

TEST_F(MainWindowLoadTest, FileThatCannotBeOpenedIsReportedAndSurvived)
{
    const std::string good = writeSave(Fixture().bytes);
    openByDialog(good);
    // This file is never written, so the open fails with a not-found error.
    const std::string missing = dir_.file("missing.sav");

    openByDialog(missing);
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "文件错误");
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(Contains(shown[0].text, missing)) << shown[0].text;
    EXPECT_TRUE(Contains(shown[0].text, "找不到这个文件")) << shown[0].text;
    // The previous file was closed, and the window says so.
    EXPECT_FALSE(IsOpen(state_->save));
    expectNoFileShown();

    // The editor carries on.
    openByDialog(good);
    // Opening the good file again shows no box and leaves it open.
    EXPECT_TRUE(user_.takeMessages().empty());
    EXPECT_TRUE(IsOpen(state_->save));
}

// An edit that a crash interrupted is rolled back when its save is opened,
// and the window says so; one whose journal the file no longer matches
// leaves the window with no file open; at start-up every pending journal is
// dealt with.
TEST_F(MainWindowLoadTest, InterruptedEditsAreRolledBackAndSaid)
{
    const StateFolder state;
    const Fixture fixture;
    const std::string path = writeSave(fixture.bytes);
    // InterruptAMove must leave a pending journal (RestorePending); otherwise there is nothing for
    // the open to roll back.
    ASSERT_EQ(InterruptAMove(path, fixture.ordinarySlot, 7), SaveOutcome::RestorePending);
    // Opening the save rolls the interrupted move back. The user gets one information box, and the
    // file is back to the fixture's bytes.
    openByDialog(path);
    EXPECT_EQ(
        user_.takeMessages(),
        (std::vector<Message>{{"上次的修改没有完成，存档已恢复到修改之前。", "存档已恢复", MessageIcon::Information}}));
    EXPECT_TRUE(IsOpen(state_->save));
    EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(path)));
    // Closed directly on the state so that the next open starts without this save.
    CloseSave(state_->save);

    // The second interrupted move is followed by an overwrite whose city field for the slot
    // differs, so the file no longer matches what the journal expects.
    ByteVector other = fixture.bytes;
    PutI32(other, FieldOf(fixture.ordinarySlot, General::cityIndex), 123);
    ASSERT_EQ(InterruptAMove(path, fixture.ordinarySlot, 7), SaveOutcome::RestorePending);
    WriteWholeFile(path, other);
    openByDialog(path);
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    // The open is refused with a box that says to move the journal file away first. The file keeps
    // the bytes written over it.
    EXPECT_EQ(shown[0].caption, "无法打开存档");
    EXPECT_TRUE(Contains(shown[0].text, "把日志文件移走后再打开存档")) << shown[0].text;
    expectNoFileShown();
    EXPECT_TRUE(SameBytes(other, ReadWholeFile(path)));

    // A pending journal is also left on a second save. Then the loaded journals are reset, and
    // OnStart runs as at start-up with no file argument.
    const std::string second = writeSave(fixture.bytes, "second.sav");
    ASSERT_EQ(InterruptAMove(second, fixture.ordinarySlot, 7), SaveOutcome::RestorePending);
    state_->save.journals.reset();
    logic_->OnStart(std::nullopt);
    const std::vector<Message> atStart = user_.takeMessages();
    ASSERT_EQ(atStart.size(), 2u); // one rolled back, one that cannot be
    // The two captions are sorted, so that the check does not rest on the order in which the boxes
    // came.
    std::vector<std::string> captions = {atStart[0].caption, atStart[1].caption};
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"存档已恢复", "无法恢复存档"}));
}

TEST_F(MainWindowLoadTest, DroppedPathTooLongIsRefusedWhole)
{
    const std::string good = writeSave(Fixture().bytes);
    openByDialog(good);
    const std::string caption = window().Caption();

    // dir_.file("a") without its last character is the folder path ending in its separator.
    // Padding it with 'a' brings the whole path to exactly 255 characters.
    std::string longPath = dir_.file("a");
    longPath.pop_back();
    longPath += std::string(255 - longPath.size(), 'a');
    // The drop is refused with a too-long-name box that names the path. The previously open save
    // and its caption remain.
    drop(longPath);
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "文件错误");
    EXPECT_TRUE(Contains(shown[0].text, longPath)) << shown[0].text;
    EXPECT_TRUE(Contains(shown[0].text, "文件名太长")) << shown[0].text;
    EXPECT_EQ(window().Caption(), caption);
    EXPECT_TRUE(IsOpen(state_->save));
}

TEST_F(MainWindowLoadTest, RulerListCanBeEmpty)
{
    ByteVector bytes = Fixture().bytes;
    // With the ruler count byte set to 1, the ruler list has no entries, while the general list
    // still fills.
    bytes[SaveLayout::rulerCountByte] = 1;
    openByDialog(writeSave(bytes));
    EXPECT_TRUE(window().entries(Id::rulerList).empty());
    EXPECT_EQ(window().entries(Id::generalList).size(), 160u);
}

TEST_F(MainWindowLoadTest, ClosingTheWindowClosesTheSave)
{
    openByDialog(writeSave(Fixture().bytes));
    EXPECT_TRUE(IsOpen(state_->save));
    // The window is destroyed before the logic; after both are gone, the save is closed.
    window_.reset();
    logic_.reset();
    EXPECT_FALSE(IsOpen(state_->save));
}

#ifndef _WIN32
// A path that is not UTF-8 reaches the file layer as the bytes it is, and is
// shown with the bytes that do not decode escaped. (POSIX: a Windows path is
// always text.)
class NotUtf8PathTest : public MainWindowTest, public ::testing::WithParamInterface<bool> { };

TEST_P(NotUtf8PathTest, OpensTheFileItNames)
{
    const bool dropped = GetParam();
    const Fixture fixture;
    const std::string path = writeSave(fixture.bytes, "\xb4\xf3.sav"); // 大.sav in GBK
    // What a conversion through text would have opened instead.
    const std::string mangled = writeSave(fixture.bytes, "\xef\xbf\xbd\xef\xbf\xbd.sav");
    // The parameter picks the drop or the command line as the way the name arrives.
    if (dropped)
        drop(path);
    else
        openByArgument(path);
    EXPECT_TRUE(user_.takeMessages().empty());
    ASSERT_TRUE(IsOpen(state_->save));
    // The open file's path holds exactly the bytes given, unconverted.
    EXPECT_EQ(state_->save.file->path(), path);
    // In the caption, each byte that does not decode is written as a backslash, x and two hex
    // digits.
    EXPECT_EQ(window().Caption(), "Velmar存档修改器  [" + dir_.path().string() + "/\\xb4\\xf3.sav]");

    // A Save through this window writes force 77 into the file named by the bytes. The other file
    // stays as written, which shows the right file was opened.
    selectGeneral(fixture.ordinarySlot);
    type(Id::force, "77");
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    EXPECT_EQ(GetU16(closeAndRead(path), FieldOf(fixture.ordinarySlot, General::force)), 77);
    EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(mangled)));
}

INSTANTIATE_TEST_SUITE_P(ByArgumentOrDrop, NotUtf8PathTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "Dropped" : "NamedOnTheCommandLine");
                         });

TEST_F(MainWindowLoadTest, ErrorBoxShowsAPathThatIsNotUtf8Escaped)
{
    // A missing file whose name holds the same bytes gets an error box with its path escaped in
    // the same way, and no file is shown.
    openByArgument(dir_.file("\xb4\xf3-missing.sav"));
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(Contains(shown[0].text, dir_.path().string() + "/\\xb4\\xf3-missing.sav")) << shown[0].text;
    expectNoFileShown();
}
#endif

} // namespace
} // namespace velmar::test
