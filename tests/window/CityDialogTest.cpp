#include "FakeWindow.h"
#include "window/CityDialogId.h"
#include "data/ReferenceTables.h"
#include "save/SaveContext.h"
#include "save/SaveLayout.h"
#include "support/FaultyFile.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"
#include "text/GbkText.h"
#include "window/CityDialog.h"
#include "window/EditorState.h"
#include "window/ListOrder.h"
#include "window/Names.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace velmar::test {
namespace {

using window::CityDialog;
using window::EditorState;
namespace Id = CityDialogId;
namespace City = SaveLayout::City;
namespace Ruler = SaveLayout::Ruler;

constexpr std::array<int, 5> numberEdits = {Id::population, Id::money, Id::reserveCap, Id::reserve, Id::defense};

// A save on disk, loaded into an editor state as the main window loads it,
// and the city dialog over it, as the main window runs it for the city of
// the general it shows.
class CityDialogFixture {
public:
    explicit CityDialogFixture(ByteVector bytes = {})
        : fixture_(std::move(bytes))
    {
        state.save.keeping.files = fixture_.save().keeping.files; // beside the file
        EXPECT_TRUE(OpenAndLoad(state.save, PathOf(fixture_.path()), state.openFile));
    }

    // Opens the save again through a file layer that fails as planned.
    void reopenUnder(FaultPlan& plan)
    {
        CloseSave(state.save);
        state.openFile = FaultyOpener(plan);
        OpenSave(state.save, PathOf(fixture_.path()), state.openFile);
    }

    // Builds the dialog for the city of the shown general (-1: none).
    FakeWindow& open(int generalCity)
    {
        window_.reset();
        logic_ = std::make_unique<CityDialog>(state, generalCity);
        window_ = std::make_unique<FakeWindow>("city-dialog", *logic_, user);
        window_->init();
        return *window_;
    }

    FakeWindow& window() { return *window_; }
    std::string text(int id) const { return window_->Text(id); }
    const std::string& path() const { return fixture_.path(); }
    const ByteVector& original() const { return fixture_.original(); }
    ByteVector current() const { return fixture_.current(); }

private:
    SaveFixture fixture_; // outlives the save opened from it

public:
    EditorState state;
    FakeUser user;

private:
    std::unique_ptr<CityDialog> logic_;
    std::unique_ptr<FakeWindow> window_;
};

void Put(ByteVector& bytes, std::int64_t at, std::initializer_list<int> values)
{
    for (int v : values)
        bytes[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(v);
}

ByteVector DemoSave()
{
    return SaveFixture().original();
}

// The demo save with 金钱 of city 12 stored as 00 00 00 80 (2147483648).
ByteVector WithNegativeMoney()
{
    ByteVector bytes = DemoSave();
    Put(bytes, City::Record(12) + City::money, {0x00, 0x00, 0x00, 0x80});
    return bytes;
}

ByteVector WithStockFilled(ByteVector bytes, int ruler)
{
    for (int i = 0; i < Ruler::stockBytes; ++i)
        bytes[static_cast<std::size_t>(Ruler::Record(ruler) + Ruler::domesticStock + i)]
            = static_cast<std::uint8_t>(i / 5 + 1);
    bytes[static_cast<std::size_t>(Ruler::Record(ruler) + Ruler::stockCount)] = 245;
    return bytes;
}

std::string RulerName(const SaveContext& save, int ruler)
{
    const int slot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
    return GbkToUtf8(GeneralNameOf(save.roster.ids[static_cast<std::size_t>(slot)]));
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(CityDialogTest, ListsTheCitiesInNameOrderWithTheirIndices)
{
    CityDialogFixture city;
    FakeWindow& dialog = city.open(-1);
    const std::vector<ListEntry>& entries = dialog.entries(Id::cityList);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(cityCount));
    std::vector<bool> listed(static_cast<std::size_t>(cityCount));
    for (const ListEntry& entry : entries) {
        ASSERT_TRUE(entry.data >= 0 && entry.data < cityCount) << entry.data;
        EXPECT_FALSE(listed[static_cast<std::size_t>(entry.data)]) << "listed twice: " << entry.data;
        listed[static_cast<std::size_t>(entry.data)] = true;
        EXPECT_EQ(entry.text, GbkToUtf8(CityNames[static_cast<std::size_t>(entry.data)]));
        if (entry.data == 6) {
            EXPECT_EQ(entry.text, "邺  "); // the one-character names keep their two blanks
        }
    }
    // In the lists' name order, not by index.
    std::vector<ListEntry> sorted = entries;
    window::SortByName(sorted);
    EXPECT_EQ(sorted, entries);
    EXPECT_NE(entries.front().data, 0);
}

TEST(CityDialogTest, WithNoGeneralSelectedNothingIsSelectedAndApplyAsksForACity)
{
    CityDialogFixture city;
    FakeWindow& dialog = city.open(-1);
    EXPECT_EQ(dialog.Selected(Id::cityList), -1);
    for (int id : numberEdits) {
        EXPECT_FALSE(dialog.enabled(id)) << id;
        EXPECT_EQ(dialog.Text(id), "") << id;
    }
    EXPECT_EQ(dialog.Text(Id::rulerName), "");
    EXPECT_FALSE(dialog.enabled(Id::apply));

    dialog.click(Id::fillStock);
    EXPECT_TRUE(dialog.enabled(Id::apply));
    dialog.click(Id::apply);
    EXPECT_EQ(city.user.takeMessages(), (std::vector<Message>{{"请选则一个城池", "提示", MessageIcon::Information}}));
    EXPECT_FALSE(dialog.closed());
    EXPECT_TRUE(dialog.enabled(Id::apply));
    EXPECT_TRUE(SameBytes(city.original(), city.current()));
}

TEST(CityDialogTest, PreselectsTheGeneralsCityWithApplyDisabled)
{
    CityDialogFixture city;
    FakeWindow& dialog = city.open(5);
    EXPECT_EQ(dialog.Selected(Id::cityList), 5);
    const ByteVector& bytes = city.original();
    const auto base = City::Record(5);
    EXPECT_EQ(dialog.Text(Id::reserveCap), std::to_string(GetU16(bytes, base + City::reserveCap)));
    EXPECT_EQ(dialog.Text(Id::reserve), std::to_string(GetU16(bytes, base + City::reserve)));
    EXPECT_EQ(dialog.Text(Id::money), std::to_string(GetI32(bytes, base + City::money)));
    EXPECT_EQ(dialog.Text(Id::population), std::to_string(GetI32(bytes, base + City::population)));
    EXPECT_EQ(dialog.Text(Id::defense), std::to_string(GetU16(bytes, base + City::defense)));
    for (int id : numberEdits)
        EXPECT_TRUE(dialog.enabled(id)) << id;
    EXPECT_FALSE(dialog.enabled(Id::apply));

    // Typing enables it; a new city disables it again.
    dialog.type(Id::defense, dialog.Text(Id::defense) + "1");
    EXPECT_TRUE(dialog.enabled(Id::apply));
    city.user.answers.push_back("不保存");
    dialog.choose(Id::cityList, 7);
    EXPECT_FALSE(dialog.enabled(Id::apply));
    EXPECT_TRUE(SameBytes(city.original(), city.current()));

    // A general read in a city index no entry carries: nothing selected, edits on.
    FakeWindow& other = city.open(48);
    EXPECT_EQ(other.Selected(Id::cityList), -1);
    EXPECT_TRUE(other.enabled(Id::money));
    EXPECT_EQ(other.Text(Id::money), "");
}

TEST(CityDialogTest, ShowsTheRulerOfTheCity)
{
    ByteVector bytes = DemoSave();
    PutI32(bytes, City::Record(1) + City::rulerIndex, 0);
    PutI32(bytes, City::Record(2) + City::rulerIndex, -1);
    PutI32(bytes, City::Record(3) + City::rulerIndex, 3);
    PutI32(bytes, City::Record(4) + City::rulerIndex, 8);  // the last ruler record, which is not listed
    PutI32(bytes, City::Record(5) + City::rulerIndex, 9);  // past the ruler records
    PutI32(bytes, City::Record(9) + City::rulerIndex, 50); // beyond the list's room
    CityDialogFixture city(bytes);
    const SaveContext& save = city.state.save;
    ASSERT_EQ(save.rulerList.count, 8);
    FakeWindow& dialog = city.open(-1);
    // Every ruler record has its ruler's name, the first and the last too.
    const std::pair<int, std::string> cases[] = {
        {1, RulerName(save, 0)}, {2, "无"}, {3, RulerName(save, 3)}, {4, RulerName(save, 8)}, {5, "无"}, {9, "无"},
    };
    for (const auto& [index, name] : cases) {
        dialog.choose(Id::cityList, index);
        EXPECT_EQ(dialog.Text(Id::rulerName), name) << "city " << index;
        EXPECT_FALSE(dialog.enabled(Id::rulerName));
    }
}

TEST(CityDialogTest, ApplyWritesTheFiveNumbersAsTypedAndCloses)
{
    const ByteVector bytes = WithNegativeMoney();
    CityDialogFixture city(bytes);
    FakeWindow& dialog = city.open(12);
    EXPECT_EQ(dialog.Text(Id::money), "-2147483648");

    dialog.type(Id::population, "12abc");
    dialog.type(Id::reserve, " -5");
    dialog.type(Id::reserveCap, "");
    city.user.answers.push_back("继续保存");
    dialog.click(Id::apply);
    const std::vector<Question> asked = city.user.takeQuestions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text,
              "以下数值保存后与输入的不同：\n"
              "预备兵上限：输入 （空），保存后为 0\n"
              "预备兵：输入  -5，保存后为 251\n"
              "人口：输入 12abc，保存后为 12\n\n"
              "是否继续保存？");

    ByteVector expected = bytes;
    const auto base = City::Record(12);
    Put(expected, base + City::population, {12, 0, 0, 0});
    Put(expected, base + City::reserve, {0xFB, 0x00});
    Put(expected, base + City::reserveCap, {0, 0});
    EXPECT_TRUE(SameBytes(expected, city.current())); // money and defense as they were
    EXPECT_EQ(dialog.closedWith(), CityDialog::closedByApply);
    // What the dialog shows and keeps is what the file now holds.
    EXPECT_EQ(city.state.cityEdit.reserve, 251);
    EXPECT_EQ(dialog.Text(Id::population), "12");
    EXPECT_EQ(dialog.Text(Id::reserve), "251");
    EXPECT_EQ(dialog.Text(Id::reserveCap), "0");
    EXPECT_EQ(dialog.Text(Id::money), "-2147483648");
    EXPECT_FALSE(dialog.enabled(Id::apply));
}

TEST(CityDialogTest, ApplyWithOnlyTheCheckBoxFillsTheStockOfTheCurrentRuler)
{
    ByteVector bytes = DemoSave();
    bytes[SaveLayout::currentRuler] = 2;
    CityDialogFixture city(bytes);
    FakeWindow& dialog = city.open(30); // another ruler's city: the header decides
    dialog.click(Id::fillStock);
    dialog.click(Id::apply);
    EXPECT_TRUE(SameBytes(WithStockFilled(bytes, 2), city.current()));
    EXPECT_EQ(dialog.closedWith(), CityDialog::closedByApply);
}

TEST(CityDialogTest, ARefusedFillIsReportedAndTheStockStaysAsItWas)
{
    ByteVector bytes = DemoSave();
    bytes[SaveLayout::currentRuler] = bytes[SaveLayout::rulerCountByte]; // no such ruler record
    CityDialogFixture city(bytes);
    FakeWindow& dialog = city.open(3);
    dialog.type(Id::defense, "777");
    dialog.click(Id::fillStock);
    dialog.click(Id::apply);

    const std::vector<Message> shown = city.user.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(Contains(shown[0].text, "存档没有被修改")) << shown[0].text;
    EXPECT_FALSE(dialog.closed());
    EXPECT_TRUE(SameBytes(bytes, city.current())); // the numbers go in with the stock or not at all
}

// "取消" and the close box (which Escape gives) close without writing,
// after asking about the typed numbers. Enter presses nothing: that is the
// toolkit's, tested with it.
TEST(CityDialogTest, CancelAndTheCloseBoxCloseWithoutWriting)
{
    CityDialogFixture city;
    city.user.answers = {"不保存", "不保存"};
    {
        FakeWindow& dialog = city.open(8);
        dialog.type(Id::population, "1");
        EXPECT_TRUE(dialog.pressClose());
        EXPECT_EQ(dialog.closedWith(), 0);
    }
    {
        FakeWindow& dialog = city.open(8);
        dialog.type(Id::money, "5");
        dialog.click(Id::cancel);
        EXPECT_EQ(dialog.closedWith(), 0);
    }
    EXPECT_EQ(city.user.takeQuestions().size(), 2u);
    EXPECT_TRUE(SameBytes(city.original(), city.current()));
}

TEST(CityDialogTest, AFileErrorWhileApplyingIsShownAndTheDialogStaysOpen)
{
    FaultPlan plan;
    CityDialogFixture city;
    city.reopenUnder(plan);
    FakeWindow& dialog = city.open(3);
    dialog.type(Id::defense, "777");
    dialog.click(Id::fillStock);

    plan.accesses = 0;
    plan.writes.clear();
    plan.failAtWrite = plan.writeAttempts + 1; // the city's numbers
    dialog.click(Id::apply);

    const std::vector<Message> shown = city.user.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(Contains(shown[0].text, city.path())) << shown[0].text;
    EXPECT_TRUE(Contains(shown[0].text, "存档没有被修改")) << shown[0].text;
    EXPECT_FALSE(dialog.closed());
    EXPECT_TRUE(dialog.enabled(Id::apply));
    EXPECT_TRUE(SameBytes(city.original(), city.current())); // what was written was put back
}

TEST(CityDialogTest, FileErrorsWhileReadingACityAndFillingTheStockAreShownAndSurvived)
{
    FaultPlan plan;
    CityDialogFixture city;
    city.reopenUnder(plan);
    FakeWindow& dialog = city.open(-1);

    // The selection's read of the record fails: a box, and the dialog goes on.
    plan.accesses = 0;
    plan.failAt = 2; // after the seek
    dialog.choose(Id::cityList, 20);
    std::vector<Message> shown = city.user.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(Contains(shown[0].text, city.path())) << shown[0].text;
    plan.failAt = 0;
    dialog.choose(Id::cityList, 20);
    EXPECT_TRUE(city.user.takeMessages().empty());
    EXPECT_EQ(dialog.Text(Id::population),
              std::to_string(GetI32(city.original(), City::Record(20) + City::population)));

    // The stock's write fails after the city's went through: both are put back.
    dialog.type(Id::defense, "777");
    dialog.click(Id::fillStock);
    plan.writes.clear();
    plan.failAtWrite = plan.writeAttempts + 2; // the city's numbers, then the stock
    dialog.click(Id::apply);
    shown = city.user.takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(Contains(shown[0].text, city.path())) << shown[0].text;
    EXPECT_FALSE(dialog.closed());
    EXPECT_GE(plan.writes.size(), 2u) << "the stock's write was reached";
    EXPECT_TRUE(SameBytes(city.original(), city.current()));
}

// After a read that fails or is refused the edits are empty and "确定"
// stays disabled, so that the previous city's numbers cannot be written into
// the selected one.
TEST(CityDialogTest, AFailedReadLeavesNothingToApply)
{
    for (const bool refused : {false, true}) { // else the file fails the record's read
        SCOPED_TRACE(refused ? "the read is refused" : "a read fails");
        FaultPlan plan;
        CityDialogFixture city;
        city.reopenUnder(plan);
        FakeWindow& dialog = city.open(3);
        EXPECT_NE(dialog.Text(Id::money), "");

        if (refused)
            CloseSave(city.state.save); // no file open
        else
            plan.failAt = plan.accesses + 2; // the record's read, after its seek
        dialog.choose(Id::cityList, 20);
        EXPECT_EQ(city.user.takeMessages().size(), 1u);
        plan.failAt = 0;
        for (int id : numberEdits) {
            EXPECT_EQ(dialog.Text(id), "") << id;
            EXPECT_FALSE(dialog.enabled(id)) << id; // nothing can be typed
        }
        EXPECT_EQ(dialog.Text(Id::rulerName), "");
        EXPECT_FALSE(dialog.enabled(Id::apply));
        dialog.click(Id::fillStock);
        EXPECT_FALSE(dialog.enabled(Id::apply));
        EXPECT_FALSE(dialog.closed());
        EXPECT_TRUE(SameBytes(city.original(), city.current()));

        if (!refused) { // a read that succeeds brings "确定" back
            dialog.choose(Id::cityList, 20);
            dialog.type(Id::defense, "777");
            EXPECT_TRUE(dialog.enabled(Id::apply));
            city.user.answers.push_back("不保存");
            EXPECT_TRUE(dialog.pressClose());
        }
    }
}

// Choosing another city, "取消" and the close box (Escape too) ask before
// typed numbers are thrown away.
TEST(CityDialogTest, UnsavedEditsAreAskedAbout)
{
    constexpr int luoyang = 10, other = 7;
    enum class Action { Choose, Cancel, CloseBox };
    for (const Action action : {Action::Choose, Action::Cancel, Action::CloseBox})
        for (const std::string answer : {"保存", "不保存", "取消"}) {
            SCOPED_TRACE("action " + std::to_string(static_cast<int>(action)) + ", " + answer);
            CityDialogFixture city;
            ASSERT_EQ(window::Trimmed(GbkToUtf8(CityNames[luoyang])), "洛阳");

            // Typing the number shown, in another form, is no change.
            FakeWindow& unchanged = city.open(luoyang);
            unchanged.type(Id::defense, "0" + unchanged.Text(Id::defense));
            unchanged.click(Id::cancel);
            EXPECT_TRUE(city.user.takeQuestions().empty());
            EXPECT_TRUE(unchanged.closed());

            FakeWindow& dialog = city.open(luoyang);
            dialog.type(Id::defense, "777");
            city.user.answers.push_back(answer);
            switch (action) {
            case Action::Choose:
                dialog.choose(Id::cityList, other);
                break;
            case Action::Cancel:
                dialog.click(Id::cancel);
                break;
            case Action::CloseBox:
                dialog.pressClose();
                break;
            }

            const Question expected{"是否保存对洛阳的修改？", "未保存的修改", {"保存", "不保存", "取消"}};
            EXPECT_EQ(city.user.takeQuestions(), std::vector<Question>{expected});
            const bool saved = answer == "保存";
            const bool wentOn = answer != "取消";
            ByteVector written = city.original();
            if (saved)
                Put(written, City::Record(luoyang) + City::defense, {0x09, 0x03});
            EXPECT_TRUE(SameBytes(written, city.current()));
            if (action == Action::Choose) {
                EXPECT_FALSE(dialog.closed());
                EXPECT_EQ(dialog.Selected(Id::cityList), wentOn ? other : luoyang);
                EXPECT_EQ(dialog.Text(Id::defense) == "777", !wentOn);
            } else {
                EXPECT_EQ(dialog.closed(), wentOn);
            }
            if (!wentOn) {
                EXPECT_EQ(dialog.Text(Id::defense), "777");
            }
        }
}

// One table for each encoding of the dialog's numbers; cancelling writes nothing.
TEST(CityDialogTest, ValuesThatWillNotReadBackAreListed)
{
    struct Case {
        const char* name;
        int edit;
        std::string text;
        std::string line; // empty: no question
    };
    const Case cases[] = {
        // Two bytes, byte-wise: 预备兵.
        {"byte-wise 2: 65535", Id::reserve, "65535", ""},
        {"byte-wise 2: -5", Id::reserve, "-5", "预备兵：输入 -5，保存后为 251"},
        // Four bytes, byte-wise: 金钱, stored as 00 00 00 80.
        {"byte-wise 4: unchanged, shown negative", Id::money, "-2147483648", ""},
        {"byte-wise 4: 7", Id::money, "7", ""},
        {"byte-wise 4: -7", Id::money, "-7", "金钱：输入 -7，保存后为 249"},
        // Two bytes, raw: 防御力.
        {"raw 2: 65535", Id::defense, "65535", ""},
        {"raw 2: -5", Id::defense, "-5", "防御力：输入 -5，保存后为 65531"},
        {"raw 2: 65536", Id::defense, "65536", "防御力：输入 65536，保存后为 0"},
        // Four bytes, raw: 人口.
        {"raw 4: -5", Id::population, "-5", ""},
        {"raw 4: -2147483648", Id::population, "-2147483648", ""},
        {"raw 4: beyond 32 bits", Id::population, "-2147483649", "人口：输入 -2147483649，保存后为 -2147483648"},
        {"raw 4: 12abc", Id::population, "12abc", "人口：输入 12abc，保存后为 12"},
    };
    const ByteVector bytes = WithNegativeMoney();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CityDialogFixture city(bytes);
        FakeWindow& dialog = city.open(12);
        dialog.type(each.edit, each.text);
        if (!each.line.empty())
            city.user.answers.push_back("取消");
        dialog.click(Id::apply);
        const std::vector<Question> asked = city.user.takeQuestions();
        if (each.line.empty()) {
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(dialog.closedWith(), CityDialog::closedByApply);
            continue;
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, "以下数值保存后与输入的不同：\n" + each.line + "\n\n是否继续保存？");
        EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"继续保存", "取消"}));
        EXPECT_FALSE(dialog.closed());
        EXPECT_TRUE(SameBytes(bytes, city.current()));
    }
}

// A save opened read-only shows its cities; typing or checking the fill
// never enables "确定".
TEST(CityDialogTest, AReadOnlySaveIsShownWithApplyDisabled)
{
    namespace fs = std::filesystem;
    CityDialogFixture city;
    CloseSave(city.state.save);
    const fs::path file = PathOf(city.path());
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    OpenSave(city.state.save, file, city.state.openFile);
    if (!IsReadOnly(city.state.save)) {
        CloseSave(city.state.save);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        GTEST_SKIP() << "the file can be written all the same (running as root)";
    }
    LoadRoster(city.state.save);
    LoadRulers(city.state.save);

    FakeWindow& dialog = city.open(5);
    EXPECT_EQ(dialog.Text(Id::money), std::to_string(GetI32(city.original(), City::Record(5) + City::money)));
    dialog.type(Id::defense, dialog.Text(Id::defense) + "1");
    dialog.click(Id::fillStock);
    EXPECT_TRUE(dialog.IsChecked(Id::fillStock));
    EXPECT_FALSE(dialog.enabled(Id::apply));
    city.user.answers.push_back("不保存");
    EXPECT_TRUE(dialog.pressClose());
    EXPECT_TRUE(SameBytes(city.original(), city.current()));
    CloseSave(city.state.save);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

} // namespace
} // namespace velmar::test
