#include "MainWindowDriver.h"

// File errors while loading, reading a general and saving: shown, and survived.
namespace velmar::test {
namespace {

namespace Id = MainWindowId;
using window::GeneralName;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A read of another general that fails or is refused leaves no general
// shown, so that no Save can write the old general's values elsewhere. The
// parameter: the record is cut short (else the file refuses its read).
class FailedReadOfAGeneralTest : public MainWindowTest, public ::testing::WithParamInterface<bool> { };

TEST_P(FailedReadOfAGeneralTest, LeavesNothingToSave)
{
    const bool cutShort = GetParam();
    Fixture fixture;
    // At 65536 bytes slot 146 is the last one whose ID can be read, and its
    // record is cut short.
    fixture.bytes.resize(65536);
    const int first = fixture.ordinarySlot;
    const int second = cutShort ? 146 : first + 3;
    state_->openFile = FaultyOpener(faults_);
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    EXPECT_EQ(window().entries(Id::generalList).size(), 146u);
    selectGeneral(first);
    EXPECT_TRUE(user_.takeMessages().empty());

    if (!cutShort) // the record's read, after its seek
        faults_.failAt = faults_.accesses + 2;
    selectGeneral(second);
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    faults_.failAt = 0;

    EXPECT_EQ(selectedData(Id::generalList), -1);
    for (int id : numberEdits)
        EXPECT_EQ(text(id), "") << "edit " << id;
    EXPECT_TRUE(tacticRecords().empty());
    for (int id : {Id::itemList, Id::rulerList, Id::cityList})
        EXPECT_EQ(selectedData(id), -1) << "list " << id;
    EXPECT_FALSE(enabled(Id::saveButton));
    EXPECT_FALSE(logic_->Panel().Save());
    EXPECT_EQ(user_.takeMessages().size(), 1u); // the no-general box
    EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(path)));

    // A general read whole can be saved again.
    selectGeneral(first);
    EXPECT_TRUE(enabled(Id::saveButton));
    EXPECT_EQ(logic_->Panel().ShownSlot(), first);
}

INSTANTIATE_TEST_SUITE_P(ReadFailsOrCutShort, FailedReadOfAGeneralTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "TheRecordIsCutShort" : "AReadFails");
                         });

// A file that was opened but could not be checked or loaded is closed, and
// the window shows no file, so that nothing is written into it.
class FailedLoadTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(FailedLoadTest, LeavesNoFileOpen)
{
    const std::string where = GetParam();
    const Fixture fixture;
    const std::string first = writeSave(fixture.bytes, "first.sav");
    const std::string second = writeSave(fixture.bytes, "second.sav");
    state_->openFile = FaultyOpener(faults_);
    faults_.accesses = 0;
    openByDialog(first);
    const int loadAccesses = faults_.accesses; // the open, the check, the roster, the rulers
    selectGeneral(fixture.ordinarySlot);

    faults_.accesses = 0;
    faults_.failAt = where == "Check" ? 3 : where == "Roster" ? 10 : loadAccesses - 1;
    openByDialog(second);
    EXPECT_EQ(faults_.accesses, faults_.failAt);
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "文件错误");
    faults_.failAt = 0;

    EXPECT_FALSE(IsOpen(state_->save));
    expectNoFileShown();
    EXPECT_FALSE(logic_->Panel().Save());
    EXPECT_EQ(user_.takeMessages().size(), 1u); // the no-file box
    EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(second)));
    EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(first)));
}

INSTANTIATE_TEST_SUITE_P(Where, FailedLoadTest, ::testing::Values("Check", "Roster", "Rulers"),
                         [](const ::testing::TestParamInfo<const char*>& row) { return std::string(row.param); });

using MainWindowFileErrorsTest = MainWindowTest;

TEST_F(MainWindowFileErrorsTest, FileErrorInTheMiddleOfASaveIsShownAndSurvived)
{
    const Fixture fixture;
    const int slot = fixture.ordinarySlot;
    state_->openFile = FaultyOpener(faults_);
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    selectGeneral(slot);
    for (int id : numberEdits)
        type(id, "7");

    // The first write of the save fails: what was written is put back.
    faults_.failAtWrite = faults_.writeAttempts + 1;
    click(Id::saveButton);
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "文件错误");
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(Contains(shown[0].text, path)) << shown[0].text;
#ifndef _WIN32 // the fault's EIO reads as another error on Windows
    EXPECT_TRUE(Contains(shown[0].text, "读写磁盘时出错")) << shown[0].text;
#endif
    EXPECT_TRUE(Contains(shown[0].text, "存档没有被修改")) << shown[0].text;
    EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(path)));
    const std::int64_t record = General::Record(slot);
    EXPECT_TRUE(IsOpen(state_->save));

    // The editor carries on: the same save goes through once the file takes
    // writes again.
    faults_.failAtWrite = 0;
    click(Id::saveButton);
    EXPECT_EQ(user_.takeMessages(), std::vector<Message>{Saved()});
    const ByteVector written = closeAndRead(path);
    for (SaveLayout::Offset field : {General::bodyTotal, General::skillCurrent, General::level, General::bigSoldier2})
        EXPECT_EQ(GetU16(written, record + field), 7);
}

// One file error for each kind of handler that reaches the file: a box
// naming the file, nothing after the failed access, and the window goes on
// working with the same action once the file behaves.
struct HandlerCase {
    const char* handler;
    int failAfter; // accesses that succeed first
};

void PrintTo(const HandlerCase& row, std::ostream* out)
{
    *out << row.handler << " failing after " << row.failAfter << " accesses";
}

class FileErrorInEachHandlerTest : public MainWindowTest, public ::testing::WithParamInterface<HandlerCase> { };

TEST_P(FileErrorInEachHandlerTest, IsShownAndSurvived)
{
    const std::string handler = GetParam().handler;
    const int failAfter = GetParam().failAfter;
    const bool saves = handler.starts_with("Save");
    const Fixture fixture;
    const int slot = fixture.ordinarySlot;
    state_->openFile = FaultyOpener(faults_);
    const std::string path = writeSave(fixture.bytes);
    openByDialog(path);
    EXPECT_TRUE(user_.takeMessages().empty());
    const int rulerBefore = GetI32(fixture.bytes, FieldOf(slot, General::rulerIndex));
    const int otherRuler = (rulerBefore + 1) % RulerCount(fixture.bytes);
    const int otherCity = (GetI32(fixture.bytes, FieldOf(slot, General::cityIndex)) + 1) % 48;
    if (saves)
        selectGeneral(slot);

    const auto act = [&] {
        if (handler == "Load") {
            openByDialog(path);
        } else if (handler == "Select") {
            selectGeneral(slot);
        } else if (handler == "Search") {
            type(Id::searchText, GeneralName(IdOf(fixture.bytes, slot)));
            click(Id::searchButton);
        } else {
            choose(Id::cityList, otherCity);
            if (handler == "SaveWithARulerChange")
                choose(Id::rulerList, otherRuler);
            click(Id::saveButton);
        }
    };
    faults_.accesses = 0;
    faults_.failAt = failAfter + 1;
    act();
    EXPECT_EQ(faults_.accesses, failAfter + 1) << "the fault was not reached, or accesses went on after it";
    const std::vector<Message> shown = user_.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "文件错误");
    EXPECT_TRUE(Contains(shown[0].text, path)) << shown[0].text;
    // A load that failed leaves no file open; the other handlers keep it.
    EXPECT_EQ(IsOpen(state_->save), handler != "Load");
    if (handler == "Load")
        expectNoFileShown();
    if (saves) {
        EXPECT_TRUE(SameBytes(fixture.bytes, ReadWholeFile(path)));
    }

    faults_.failAt = 0;
    act();
    EXPECT_EQ(user_.takeMessages(), saves ? std::vector<Message>{Saved()} : std::vector<Message>{});
    if (handler != "Load") {
        EXPECT_EQ(selectedData(Id::generalList), slot);
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, FileErrorInEachHandlerTest,
                         ::testing::Values(HandlerCase{"Load", 8},                  // at the roster's read
                                           HandlerCase{"Select", 1},                // at the record's read
                                           HandlerCase{"Search", 1},                // at the record's read
                                           HandlerCase{"SaveWithAMove", 1},         // at its check of the file
                                           HandlerCase{"SaveWithARulerChange", 4}), // before its first write
                         [](const ::testing::TestParamInfo<HandlerCase>& row) {
                             return std::string(row.param.handler);
                         });

} // namespace
} // namespace velmar::test
