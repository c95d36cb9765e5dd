// The editor's main window on Windows as a player uses it: built from its
// template over the window logic, driven by keys and clicks through the
// window system, its boxes answered as they come up; the save compared byte
// for byte with what the model writes.
#include "MainWindowDriver.h"
#include "UserInput.h"

#include "window/BatchDialogId.h"
#include "window/CityDialogId.h"
#include "window/RosterDialogId.h"
#include "save/Batch.h"
#include "save/GeneralRecord.h"
#include "save/CityRecord.h"
#include "save/Edits.h"
#include "text/GbkText.h"
#include "win32/Editor.h"
#include "window/EditorArguments.h"
#include "win32/WideText.h"
#include "window/MainWindowCommand.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>

namespace velmar::test {
namespace {

namespace Id = MainWindowId;
namespace Command = window::MainWindowCommand;

const std::string title = "Velmar存档修改器";

// A box as the user saw it, and the keys that answered it.
struct Box {
    std::string caption;
    std::string text; // a message box's; empty for a question
};

class EditorTest : public ::testing::Test {
protected:
    // The journals' folder of its own: the editor deals with every pending
    // journal in its folder when it starts, and another test's save being
    // written has one for that moment.
    StateFolder journals_;
    TempDir dir_;
    Fixture fixture_;
    std::unique_ptr<win32::Editor> editor_ = std::make_unique<win32::Editor>();
    std::vector<Box> boxes_;
    Steps unexpectedBoxes_; // fail the test

    EditorTest() { editor_->State().save.keeping.files = KeptFilesIn(dir_.path() / "kept"); }

    HWND window() const { return editor_->Window().Handle(); }
    HWND control(int id) const { return GetDlgItem(window(), id); }
    std::string caption() const { return editor_->Window().Caption(); }
    std::string text(int id) const { return editor_->Window().Text(id); }

    std::string writeSave(const ByteVector& bytes, const std::string& name = "game.sav")
    {
        const std::string path = dir_.file(name);
        WriteWholeFile(path, bytes);
        return path;
    }

    // Starts the program on a save named on its command line, answering
    // the boxes that come up; any other box fails the test.
    void start(const std::optional<std::string>& path, std::vector<std::function<void()>> answers = {})
    {
        answering(std::move(answers), [&] { editor_->Start(path); });
    }

    // Runs what the user does while the boxes come up one after the other,
    // each answered by its keys in turn, until all are answered.
    void answering(std::vector<std::function<void()>> answers, const std::function<void()>& act)
    {
        Steps steps;
        for (auto& answer : answers)
            steps.Then([this, answer] {
                const HWND active = GetActiveWindow();
                if (!active || active == window() || !IsWindowVisible(active))
                    return false;
                wchar_t name[16] = {};
                GetClassNameW(active, name, 16);
                if (std::wstring(name) != L"#32770")
                    return false;
                const HWND message = GetDlgItem(active, 0xFFFF);
                boxes_.push_back({win32::Utf8(TextOf(active)), message ? win32::Utf8(TextOf(message)) : ""});
                answer();
                PumpUntil([&] { return !IsWindow(active) || !IsWindowVisible(active); }, std::chrono::seconds(5));
                return true;
            });
        act();
        EXPECT_TRUE(PumpUntil([&] { return steps.Done(); })) << boxes_.size() << " boxes answered";
        Pump();
    }

    static std::function<void()> Keys(std::vector<WORD> keys)
    {
        return [keys] {
            for (WORD key : keys)
                Press(key);
        };
    }

    // Picks the general in its list as a user does: opens the list, goes to
    // the entry and takes it.
    void pickGeneral(int slot)
    {
        const HWND list = control(Id::generalList);
        const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
        int index = 0;
        while (index < count && SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) != slot)
            ++index;
        ASSERT_LT(index, count) << "no entry for slot " << slot;
        FocusOn(window(), list);
        Press(VK_F4);
        Press(VK_HOME);
        for (int i = 0; i < index; ++i)
            Press(VK_DOWN);
        Press(VK_RETURN);
        Pump();
    }

    // Types over an edit's text.
    void typeInto(int id, const std::wstring& typed)
    {
        FocusOn(window(), control(id));
        Press('A', {VK_CONTROL});
        Type(typed);
        Pump();
    }

    void click(HWND button) { Click(CentreOf(button)); }

    // Files dropped on the window, as the shell posts them.
    void drop(const std::vector<std::string>& paths)
    {
        std::wstring files;
        for (const std::string& path : paths)
            files += win32::Wide(path) + L'\0';
        files += L'\0';
        const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + files.size() * sizeof(wchar_t));
        auto* dropped = static_cast<DROPFILES*>(GlobalLock(memory));
        dropped->pFiles = sizeof(DROPFILES);
        dropped->fWide = TRUE;
        std::copy(files.begin(), files.end(), reinterpret_cast<wchar_t*>(dropped + 1));
        GlobalUnlock(memory);
        PostMessageW(window(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
        Pump();
    }
    void drop(const std::string& path) { drop(std::vector<std::string>{path}); }

    ByteVector closeAndRead(const std::string& path)
    {
        editor_.reset();
        Pump();
        return ReadWholeFile(path);
    }

    // Another general of the demo than the fixture's, in the same list.
    int otherSlot() const
    {
        const HWND list = control(Id::generalList);
        for (LRESULT i = 0; i < SendMessageW(list, CB_GETCOUNT, 0, 0); ++i)
            if (const auto slot = static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
                slot != fixture_.ordinarySlot)
                return slot;
        return -1;
    }

    ByteVector withForce(int slot, int force) const
    {
        ByteVector bytes = fixture_.bytes;
        PutU16(bytes, FieldOf(slot, General::force), force);
        return bytes;
    }
};

TEST_F(EditorTest, LoadsByArgumentPicksEditsAndSaves)
{
    const std::string path = writeSave(fixture_.bytes);
    start(path);
    EXPECT_EQ(caption(), title + "  [" + path + "]");
    const int slot = fixture_.ordinarySlot;
    pickGeneral(slot);
    EXPECT_EQ(editor_->Window().Selected(Id::generalList), slot);
    EXPECT_EQ(text(Id::force), std::to_string(GetU16(fixture_.bytes, FieldOf(slot, General::force))));
    typeInto(Id::force, L"99");
    answering({Keys({VK_RETURN})}, [&] { click(control(Id::saveButton)); });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "标题");
    EXPECT_EQ(boxes_[0].text, "修改存档成功!");
    EXPECT_TRUE(SameBytes(withForce(slot, 99), closeAndRead(path)));
}

// Leaving a general with unsaved edits asks first; each answer does what it
// says: save and go on, go on without saving, or stay with the edits.
TEST_F(EditorTest, TheUnsavedEditQuestionAndEachAnswer)
{
    const std::string path = writeSave(fixture_.bytes);
    start(path);
    const int slot = fixture_.ordinarySlot;
    const int other = otherSlot();

    pickGeneral(slot);
    typeInto(Id::force, L"77");
    answering({Keys({VK_TAB, VK_TAB, VK_SPACE})}, [&] { pickGeneral(other); }); // 取消
    EXPECT_EQ(editor_->Window().Selected(Id::generalList), slot);
    EXPECT_EQ(text(Id::force), "77");
    EXPECT_TRUE(SameBytes(fixture_.bytes, ReadWholeFile(path)));

    answering({Keys({VK_TAB, VK_SPACE})}, [&] { pickGeneral(other); }); // 不保存
    EXPECT_EQ(editor_->Window().Selected(Id::generalList), other);
    EXPECT_TRUE(SameBytes(fixture_.bytes, ReadWholeFile(path)));

    pickGeneral(slot);
    typeInto(Id::force, L"66");
    answering({Keys({VK_RETURN}), Keys({VK_RETURN})}, [&] { pickGeneral(other); }); // 保存, then its success box
    ASSERT_EQ(boxes_.size(), 4u);
    EXPECT_EQ(boxes_[0].caption, "未保存的修改");
    EXPECT_EQ(boxes_[3].caption, "标题");
    EXPECT_EQ(editor_->Window().Selected(Id::generalList), other);

    // The close box asks too.
    typeInto(Id::force, L"55");
    answering({Keys({VK_ESCAPE})}, [&] { PostMessageW(window(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_FALSE(editor_->Window().IsClosed());
    answering({Keys({VK_TAB, VK_SPACE})}, [&] { PostMessageW(window(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_TRUE(editor_->Window().IsClosed());
    EXPECT_TRUE(SameBytes(withForce(slot, 66), closeAndRead(path)));
}

// Undo by Ctrl+Z outside the edits, redo from the window menu; each says
// what it did.
TEST_F(EditorTest, UndoByCtrlZAndRedoFromTheWindowMenu)
{
    const std::string path = writeSave(fixture_.bytes);
    start(path);
    const int slot = fixture_.ordinarySlot;
    pickGeneral(slot);
    typeInto(Id::force, L"88");
    answering({Keys({VK_RETURN})}, [&] { click(control(Id::saveButton)); });
    ASSERT_TRUE(SameBytes(withForce(slot, 88), ReadWholeFile(path)));

    FocusOn(window(), control(Id::generalList));
    answering({Keys({VK_RETURN})}, [] { Press('Z', {VK_CONTROL}); });
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].text.rfind("已撤销上次修改：", 0), 0u) << boxes_[1].text;
    EXPECT_TRUE(SameBytes(fixture_.bytes, ReadWholeFile(path)));
    EXPECT_EQ(text(Id::force), std::to_string(GetU16(fixture_.bytes, FieldOf(slot, General::force))));

    answering({Keys({VK_RETURN})}, [&] { PostMessageW(window(), WM_SYSCOMMAND, Command::redo, 0); });
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[2].text.rfind("已重做：", 0), 0u) << boxes_[2].text;
    EXPECT_EQ(text(Id::force), "88");
    EXPECT_TRUE(SameBytes(withForce(slot, 88), closeAndRead(path)));
}

// The city dialog over the shown general's city: its numbers typed, the
// stock filled, applied with "确定"; the file as the model writes the same.
TEST_F(EditorTest, TheCityDialogAppliesAndFills)
{
    const std::string path = writeSave(fixture_.bytes);
    start(path);
    const int slot = fixture_.ordinarySlot;
    pickGeneral(slot);
    ASSERT_TRUE(IsWindowEnabled(control(Id::cityButton)));
    const int city = GetI32(fixture_.bytes, FieldOf(slot, General::cityIndex));
    ASSERT_GE(city, 0);

    int shownCity = -1;
    Steps steps;
    steps.Then([&] {
        const HWND dialog = FindTopWindow(L"城池与物品");
        if (!dialog)
            return false;
        const HWND list = GetDlgItem(dialog, CityDialogId::cityList);
        const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
        shownCity
            = index < 0 ? -1 : static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
        FocusOn(dialog, GetDlgItem(dialog, CityDialogId::money));
        Press('A', {VK_CONTROL});
        Type(L"1234");
        Click(CentreOf(GetDlgItem(dialog, CityDialogId::fillStock)));
        Pump();
        Click(CentreOf(GetDlgItem(dialog, CityDialogId::apply)));
        return true;
    });
    click(control(Id::cityButton));
    EXPECT_TRUE(PumpUntil([&] { return steps.Done() && !FindTopWindow(L"城池与物品"); }));
    EXPECT_EQ(shownCity, city);

    // The same edit through the model, on a copy.
    const std::string copy = writeSave(fixture_.bytes, "expected.sav");
    {
        SaveContext save;
        save.keeping.files = KeptFilesIn(dir_.path() / "kept-copy");
        ASSERT_TRUE(LoadWith(save, copy));
        CityEdit values;
        ASSERT_EQ(ReadCity(save, city, values), EditResult::Done);
        values.money = 1234;
        ASSERT_EQ(ApplyCityChanges(save, city, values, StockFill::Fill), EditResult::Done);
    }
    EXPECT_TRUE(SameBytes(ReadWholeFile(copy), closeAndRead(path)));
}

// A read-only save is shown as such, with Save disabled, and a write asked
// for anyway is refused with the reason.
TEST_F(EditorTest, AReadOnlySaveIsShownSoAndRefusesWrites)
{
    const std::string path = writeSave(fixture_.bytes);
    ASSERT_TRUE(SetFileAttributesW(win32::Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    start(path);
    EXPECT_EQ(caption(), title + "  [" + path + "] [只读]");
    pickGeneral(fixture_.ordinarySlot);
    EXPECT_FALSE(IsWindowEnabled(control(Id::saveButton)));
    FocusOn(window(), control(Id::generalList));
    answering({Keys({VK_RETURN})}, [] { Press('Z', {VK_CONTROL}); });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "不能修改");
    SetFileAttributesW(win32::Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(SameBytes(fixture_.bytes, closeAndRead(path)));
}

// A file that is not a save, and one another program holds, are refused
// with a box that says why; the window stays without a file.
TEST_F(EditorTest, AFileThatIsNotASaveAndOneAnotherProgramHolds)
{
    const std::string notASave = writeSave(ByteVector(1000, 0x11), "notes.sav");
    start(notASave, {Keys({VK_RETURN})});
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "无效的存档文件");
    EXPECT_EQ(caption(), title);
    EXPECT_EQ(ReadWholeFile(notASave), ByteVector(1000, 0x11));

    const std::string held = writeSave(fixture_.bytes, "held.sav");
    const HANDLE other = CreateFileW(win32::Wide(held).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    answering({Keys({VK_RETURN})}, [&] { drop(held); });
    CloseHandle(other);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].caption, "文件错误");
    EXPECT_NE(boxes_[1].text.find(held), std::string::npos) << boxes_[1].text;
    EXPECT_EQ(caption(), title);
}

// A save dropped on the window opens; of several, the first.
TEST_F(EditorTest, ADroppedSaveOpens)
{
    const std::string first = writeSave(fixture_.bytes, "first save.sav");
    const std::string second = writeSave(fixture_.bytes, "second.sav");
    start(std::nullopt);
    EXPECT_EQ(caption(), title);
    drop({first, second});
    EXPECT_EQ(caption(), title + "  [" + first + "]");
    pickGeneral(fixture_.ordinarySlot);
    EXPECT_EQ(editor_->Window().Selected(Id::generalList), fixture_.ordinarySlot);
}

// A path with Chinese characters, from the command line and from a drop.
// Disabled until the main window's logic turns its path text into a path
// through the model's conversion when it opens a save: today the C
// library's code page garbles it on Windows.
TEST_F(EditorTest, APathWithChineseCharactersOpens)
{
    const std::string byArgument = writeSave(fixture_.bytes, "第一 存档.sav");
    const std::string dropped = writeSave(fixture_.bytes, "曹操.sav");
    start(byArgument);
    EXPECT_EQ(caption(), title + "  [" + byArgument + "]");
    drop(dropped);
    EXPECT_EQ(caption(), title + "  [" + dropped + "]");
}

std::wstring CellText(HWND table, int row, int column)
{
    wchar_t text[64] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<int> ColumnNumbers(HWND table, int column)
{
    std::vector<int> numbers;
    const auto rows = static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
        numbers.push_back(std::stoi(CellText(table, row, column)));
    return numbers;
}

// The roster, opened by Ctrl+L on a full roster: a report-style list view of
// 255 rows, sorted by a click on a column title; one ruler's generals chosen,
// selected with Ctrl+A and given a new force with the keyboard, the file as
// the model's batch edit of the same generals writes it.
TEST_F(EditorTest, TheRosterSortsAndItsBatchFromTheKeyboardWritesWhatTheModelWrites)
{
    const ByteVector bytes = BuildDemoSave(255);
    const std::string path = writeSave(bytes);
    start(path);
    const int forceColumn = 3;
    int rows = 0, columns = 0, ruler = -1;
    std::vector<int> sorted, reversed, forcesAfter;
    HWND roster = nullptr, question = nullptr;
    Steps steps;
    steps.Then([&] {
        roster = FindTopWindow(L"武将一览");
        if (!roster)
            return false;
        const HWND table = GetDlgItem(roster, RosterDialogId::table);
        rows = static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
        const auto header = reinterpret_cast<HWND>(SendMessageW(table, LVM_GETHEADER, 0, 0));
        columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        RECT forceTitle{};
        SendMessageW(header, HDM_GETITEMRECT, forceColumn, reinterpret_cast<LPARAM>(&forceTitle));
        Click(ClientPoint(header, (forceTitle.left + forceTitle.right) / 2, (forceTitle.top + forceTitle.bottom) / 2));
        Pump();
        sorted = ColumnNumbers(table, forceColumn);
        // Past the double-click time: two clicks, not a double click.
        PumpUntil([] { return false; }, std::chrono::milliseconds(GetDoubleClickTime() + 100));
        Click(ClientPoint(header, (forceTitle.left + forceTitle.right) / 2, (forceTitle.top + forceTitle.bottom) / 2));
        Pump();
        reversed = ColumnNumbers(table, forceColumn);

        const HWND rulers = GetDlgItem(roster, RosterDialogId::rulerFilter);
        FocusOn(roster, rulers);
        Press(VK_F4);
        Press(VK_HOME);
        Press(VK_DOWN); // past "（无君主）" to the first ruler
        Press(VK_DOWN);
        Press(VK_RETURN);
        Pump();
        ruler = static_cast<int>(
            SendMessageW(rulers, CB_GETITEMDATA, static_cast<WPARAM>(SendMessageW(rulers, CB_GETCURSEL, 0, 0)), 0));
        Press(VK_TAB);
        Press(VK_TAB);
        Press('A', {VK_CONTROL});
        Press(VK_TAB);
        Press(VK_SPACE); // 批量修改...
        return true;
    });
    steps.Then([&] {
        const HWND active = GetActiveWindow();
        if (!active || !GetDlgItem(active, BatchDialogId::field))
            return false;
        Press(VK_TAB);
        Type(L"123");
        Press(VK_RETURN);
        return true;
    });
    // The question, then the box that says it is done: Enter for each.
    for (int box = 0; box < 2; ++box)
        steps.Then([&] {
            const HWND active = GetActiveWindow();
            if (!active || active == roster || active == question || GetDlgItem(active, BatchDialogId::field)
                || !IsWindowVisible(active))
                return false;
            question = active;
            Press(VK_RETURN);
            return true;
        });
    steps.Then([&] {
        if (GetActiveWindow() != roster)
            return false;
        forcesAfter = ColumnNumbers(GetDlgItem(roster, RosterDialogId::table), forceColumn);
        Press(VK_ESCAPE);
        return true;
    });
    FocusOn(window(), control(Id::generalList));
    Press('L', {VK_CONTROL});
    EXPECT_TRUE(PumpUntil([&] { return steps.Done() && !FindTopWindow(L"武将一览"); }, std::chrono::seconds(30)));

    EXPECT_EQ(rows, 255);
    EXPECT_EQ(columns, 16);
    ASSERT_EQ(sorted.size(), 255u);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_LT(sorted.front(), sorted.back());
    EXPECT_TRUE(std::is_sorted(reversed.rbegin(), reversed.rend()));
    ASSERT_GE(ruler, 0);
    ASSERT_FALSE(forcesAfter.empty());
    EXPECT_LT(forcesAfter.size(), 255u);
    for (const int force : forcesAfter)
        EXPECT_EQ(force, 123);

    // The same batch through the model, on a copy: that ruler's generals.
    const std::string copy = writeSave(bytes, "expected.sav");
    {
        SaveContext save;
        save.keeping.files = KeptFilesIn(dir_.path() / "kept-copy");
        ASSERT_TRUE(LoadWith(save, copy));
        BatchEdit edit;
        for (int slot = 1; slot <= save.roster.count; ++slot) {
            GeneralEdit values;
            ASSERT_EQ(ReadGeneral(save, slot, values), EditResult::Done);
            if (values.rulerIndex == ruler)
                edit.slots.push_back(slot);
        }
        EXPECT_EQ(edit.slots.size(), forcesAfter.size());
        edit.values.push_back({FieldId::force, 123, 0});
        ASSERT_EQ(EditGenerals(save, edit).result, EditResult::Done);
    }
    EXPECT_TRUE(SameBytes(ReadWholeFile(copy), closeAndRead(path)));
}

// Pinyin typed into the search and Enter find the general; in the roster,
// the name filter narrows the list view at each key typed, no Enter needed.
TEST_F(EditorTest, PinyinFindsAGeneralAndNarrowsTheRosterKeyByKey)
{
    ByteVector bytes = fixture_.bytes;
    const int zhaoYun = FindGeneralIdByName(Utf8ToGbk("赵云")).value_or(0);
    for (int slot = 1; slot <= 160; ++slot)
        if (IdOf(bytes, slot) == zhaoYun)
            SetId(bytes, slot, 1);
    SetId(bytes, 3, zhaoYun);
    start(writeSave(bytes));
    typeInto(Id::searchText, L"zhaoyun");
    Press(VK_RETURN);
    Pump();
    EXPECT_EQ(editor_->Window().Selected(Id::generalList), 3);
    EXPECT_EQ(text(Id::searchText), "zhaoyun");

    std::vector<int> shown;
    std::wstring last;
    Steps steps;
    steps.Then([&] {
        const HWND roster = FindTopWindow(L"武将一览");
        if (!roster)
            return false;
        const HWND table = GetDlgItem(roster, RosterDialogId::table);
        shown.push_back(static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0)));
        FocusOn(roster, GetDlgItem(roster, RosterDialogId::nameFilter));
        for (const wchar_t key : std::wstring(L"zhaoyun")) {
            Type(std::wstring(1, key));
            Pump();
            shown.push_back(static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0)));
        }
        last = CellText(table, 0, 0);
        Press(VK_ESCAPE);
        return true;
    });
    FocusOn(window(), control(Id::generalList));
    Press('L', {VK_CONTROL});
    EXPECT_TRUE(PumpUntil([&] { return steps.Done() && !FindTopWindow(L"武将一览"); }, std::chrono::seconds(30)));

    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.front(), 160);
    EXPECT_LT(shown[1], 160); // "z" already narrows
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
    EXPECT_EQ(shown.back(), 1);
    EXPECT_EQ(last, L"赵云");
}

// The command line read as on Linux: the help in a box with status 0, a
// mistake in a box with status 1 (what is wrong, then the same usage).
TEST(EditorCommandLine, TheHelpAndAMistakeAreShownInABox)
{
    const auto run = [](const std::vector<std::string>& arguments) {
        std::wstring text;
        Steps steps;
        steps.Then([&] {
            const HWND box = FindTopWindow(L"win32_tests");
            if (!box)
                return false;
            text = TextOf(GetDlgItem(box, 0xFFFF));
            Press(VK_RETURN);
            return true;
        });
        const int status = win32::RunEditor(arguments);
        EXPECT_TRUE(steps.Done());
        return std::pair(status, win32::Utf8(text));
    };
    const std::string usage = window::EditorUsage();
    EXPECT_EQ(run({"velmar-editor", "--help"}), std::pair(0, usage));
    EXPECT_EQ(run({"velmar-editor", "--bogus"}), std::pair(1, "velmar-editor: unknown option '--bogus'\n" + usage));
    EXPECT_EQ(run({"velmar-editor", "a.sav", "b.sav"}),
              std::pair(1, "velmar-editor: one save file at most, not 2\n" + usage));
}

} // namespace
} // namespace velmar::test
