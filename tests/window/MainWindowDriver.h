#pragma once

#include "FakeWindow.h"
#include "data/MainWindowId.h"
#include "data/ReferenceTables.h"
#include "save/DemoSave.h"
#include "save/Encoding.h"
#include "save/GeneralRecord.h"
#include "save/KeptFiles.h"
#include "save/SaveLayout.h"
#include "support/FaultyFile.h"
#include "support/GeneralFields.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"
#include "window/CzebDlg.h"
#include "window/EditorState.h"
#include "window/Names.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

// The main window's logic as its tests drive it: over a fake window, opened
// on a save by the open-file dialog, a drop or the command line, its controls
// known by their named ids, typed into, clicked, its boxes recorded and its
// questions answered by button text.
namespace velmar::test {

using window::CzebDlg;
using window::EditorState;
namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;

// The number edits in the order the panel shows them, and the check boxes
// of the two flag words in their reading order.
inline constexpr std::array<int, 12> numberEdits
    = {MainWindowId::bodyTotal,     MainWindowId::bodyCurrent,   MainWindowId::skillTotal,  MainWindowId::skillCurrent,
       MainWindowId::experience,    MainWindowId::level,         MainWindowId::force,       MainWindowId::intellect,
       MainWindowId::smallSoldier1, MainWindowId::smallSoldier2, MainWindowId::bigSoldier1, MainWindowId::bigSoldier2};
inline constexpr std::array<int, 11> troopTypeBoxes
    = {MainWindowId::podaoBox,        MainWindowId::spearBox,       MainWindowId::daoBox,
       MainWindowId::bowBox,          MainWindowId::chainHammerBox, MainWindowId::flyingKnifeBox,
       MainWindowId::fighterBox,      MainWindowId::barbarianBox,   MainWindowId::ironHammerBox,
       MainWindowId::rattanArmourBox, MainWindowId::yellowTurbanBox};
inline constexpr std::array<int, 7> formationBoxes
    = {MainWindowId::squareBox,   MainWindowId::circleBox,    MainWindowId::wedgeBox, MainWindowId::wildGooseBox,
       MainWindowId::xuannangBox, MainWindowId::fishScaleBox, MainWindowId::hookBox};

inline std::int64_t FieldOf(int slot, SaveLayout::Offset field)
{
    return General::Record(slot) + field;
}

inline int IdOf(const ByteVector& bytes, int slot)
{
    return DecodeGeneralId(std::span<const std::uint8_t, 3>(bytes.data() + FieldOf(slot, General::generalId), 3));
}

inline void SetId(ByteVector& bytes, int slot, int id)
{
    const char digits[]
        = {static_cast<char>('0' + id / 100), static_cast<char>('0' + id / 10 % 10), static_cast<char>('0' + id % 10)};
    test::PutGeneralId(bytes, slot, std::string_view(digits, 3));
}

inline int RulerSlotOf(const ByteVector& bytes, int ruler)
{
    return bytes[static_cast<std::size_t>(Ruler::Record(ruler) + Ruler::rulerSlot)];
}

inline int RulerCount(const ByteVector& bytes)
{
    return bytes[SaveLayout::rulerCountByte] - 1;
}

inline bool IsRulersOwn(const ByteVector& bytes, int slot)
{
    for (int ruler = 0; ruler < RulerCount(bytes); ++ruler)
        if (RulerSlotOf(bytes, ruler) == slot)
            return true;
    return false;
}

inline void SetTactics(ByteVector& bytes, int slot, std::array<int, 4> codes)
{
    for (int i = 0; i < 4; ++i)
        PutU16(bytes, FieldOf(slot, General::tactics) + 2 * i, codes[static_cast<std::size_t>(i)]);
}

inline std::array<int, 4> TacticsOf(const ByteVector& bytes, int slot)
{
    std::array<int, 4> codes{};
    for (int i = 0; i < 4; ++i)
        codes[static_cast<std::size_t>(i)] = GetU16(bytes, FieldOf(slot, General::tactics) + 2 * i);
    return codes;
}

inline std::string TacticName(int record)
{
    return window::TableName(TacticTable[static_cast<std::size_t>(record)]);
}

// The demo save, in which the general of ordinarySlot serves a ruler, lives
// in a city, and is no ruler's own general.
struct Fixture {
    ByteVector bytes = BuildDemoSave();
    int ordinarySlot = 0;

    Fixture()
    {
        for (int slot = 1; slot <= 160 && ordinarySlot == 0; ++slot)
            if (!IsRulersOwn(bytes, slot) && GetI32(bytes, FieldOf(slot, General::rulerIndex)) >= 0)
                ordinarySlot = slot;
    }
};

inline Message Saved()
{
    return {"修改存档成功!", "标题", MessageIcon::Information};
}

// A test fixture: the main window's logic over a fake window, on no save,
// with a private folder for the files it writes.
class MainWindowTest : public ::testing::Test {
protected:
    TempDir dir_;
    FakeUser user_;
    FaultPlan faults_; // outlives the files opened under it
    std::unique_ptr<EditorState> state_ = std::make_unique<EditorState>();
    std::unique_ptr<CzebDlg> logic_;
    std::unique_ptr<FakeWindow> window_;

    MainWindowTest() { open(); }

    // Makes the window anew over the same state, as the program does once.
    void open()
    {
        state_->save.keeping.files = KeptFilesIn(dir_.path() / "kept");
        logic_ = std::make_unique<CzebDlg>(*state_);
        window_ = std::make_unique<FakeWindow>("main-window", *logic_, user_);
        window_->init();
    }

    FakeWindow& window() { return *window_; }

    std::string writeSave(const ByteVector& bytes, const std::string& name = "game.sav")
    {
        const std::string path = dir_.file(name);
        WriteWholeFile(path, bytes);
        return path;
    }

    void click(int id) { window_->click(id); }
    void choose(int list, int data) { window_->choose(list, data); }
    void selectGeneral(int slot) { choose(MainWindowId::generalList, slot); }
    void type(int id, const std::string& text) { window_->type(id, text); }
    std::string text(int id) const { return window_->Text(id); }
    bool enabled(int id) const { return window_->enabled(id); }
    bool checked(int id) const { return window_->IsChecked(id); }
    int selectedData(int list) const { return window_->Selected(list); }

    void openByDialog(const std::string& path)
    {
        user_.chosenFiles.push_back(path);
        click(MainWindowId::openButton);
    }
    void openByArgument(const std::string& path) { logic_->OnStart(path); }
    void drop(const std::string& path) { logic_->OnDrop(path); }

    std::vector<int> tacticRecords() const
    {
        std::vector<int> records;
        for (const ListEntry& entry : window_->entries(MainWindowId::tacticList))
            records.push_back(entry.data);
        return records;
    }
    std::vector<std::string> tacticNames() const { return window_->entryTexts(MainWindowId::tacticList); }

    // The file as the save model left it once the editor has let it go.
    ByteVector closeAndRead(const std::string& path)
    {
        window_.reset();
        logic_.reset();
        return ReadWholeFile(path);
    }

    // The window as with no file open: a caption without a path, every list
    // and the panel empty, "保存" and "城池/宝物..." disabled.
    void expectNoFileShown() const
    {
        EXPECT_EQ(window_->Caption(), "Velmar存档修改器");
        for (int id : {MainWindowId::generalList, MainWindowId::rulerList, MainWindowId::cityList,
                       MainWindowId::tacticPicker, MainWindowId::itemList, MainWindowId::tacticList})
            EXPECT_TRUE(window_->entries(id).empty()) << "list " << id;
        for (int id : numberEdits)
            EXPECT_EQ(text(id), "") << "edit " << id;
        for (int id : troopTypeBoxes)
            EXPECT_FALSE(checked(id));
        for (int id : formationBoxes)
            EXPECT_FALSE(checked(id));
        EXPECT_FALSE(enabled(MainWindowId::saveButton));
        EXPECT_FALSE(enabled(MainWindowId::cityButton));
    }
};

} // namespace velmar::test
