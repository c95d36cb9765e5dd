#pragma once

#include "FakeWindow.h"
#include "window/MainWindowId.h"
#include "data/ReferenceTables.h"
#include "save/DemoSave.h"
#include "save/Encoding.h"
#include "save/GeneralRecord.h"
#include "save/KeptFiles.h"
#include "save/SaveLayout.h"
#include "support/FaultyFile.h"
#include "support/GeneralFields.h"
#include "support/WindowFixture.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"
#include "window/MainWindow.h"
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

using window::MainWindow;
using window::EditorState;
namespace City = SaveLayout::City;

inline std::string TacticName(int record)
{
    return window::TableName(TacticTable[static_cast<std::size_t>(record)]);
}

inline Message Saved()
{
    return {"修改存档成功!", "标题", MessageIcon::Information};
}

// A test fixture: the main window's logic over a fake window, on no save,
// with a private folder for the files it writes and a journals' folder of
// its own: a window that starts deals with every pending journal in its
// folder, and another test's save being written has one for that moment.
class MainWindowTest : public ::testing::Test {
protected:
    StateFolder journals_;
    TempDir dir_;
    FakeUser user_;
    FaultPlan faults_; // outlives the files opened under it
    std::unique_ptr<EditorState> state_ = std::make_unique<EditorState>();
    std::unique_ptr<MainWindow> logic_;
    std::unique_ptr<FakeWindow> window_;

    MainWindowTest() { open(); }

    // Makes the window anew over the same state, as the program does once.
    void open()
    {
        state_->save.keeping.files = KeptFilesIn(dir_.path() / "kept");
        logic_ = std::make_unique<MainWindow>(*state_);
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
    void openByArgument(const std::string& path) { window_->start(path); }
    void drop(const std::string& path) { window_->drop(path); }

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
