// The main window following its save while another program (the game,
// velmar-sav, another window) writes it: the watch's notices, the settling,
// and what the window shows once the file is read again.
#include "window/MainWindow.h"

#include "save/PathText.h"
#include "save/SaveLayout.h"
#include "window/EditorState.h"
#include "window/Guard.h"
#include "window/MainWindowCommand.h"
#include "window/MainWindowId.h"
#include "window/Names.h"

#include <filesystem>

namespace velmar::window {

namespace {

namespace Id = MainWindowId;

// What is at the save's path now, against the bytes last known of it.
enum class AtPath { Known, Changed, NotASave, Missing };

bool IsSaveImage(const SaveContext& save, std::vector<std::uint8_t>& bytes)
{
    if (static_cast<std::int64_t>(bytes.size()) < SaveLayout::minSaveLength)
        return false;
    SaveContext image = ImageOf(save, bytes);
    return IsSaveFile(image);
}

AtPath LookAtPath(SaveContext& save)
{
    // The file still open and still at the path: written in place or cut
    // short. Read through it, whole, as a load reads.
    if (IsOpen(save) && save.file->stillAtPath()) {
        std::vector<std::uint8_t> bytes = ReadSaveImage(save);
        if (save.knowsFile && bytes == save.room.known)
            return AtPath::Known;
        return IsSaveImage(save, bytes) ? AtPath::Changed : AtPath::NotASave;
    }
    std::error_code error;
    const bool there = std::filesystem::exists(save.path, error);
    return there ? AtPath::Changed : AtPath::Missing;
}

} // namespace

MainWindow::Handling::Handling(MainWindow& window)
    : window_(window)
{
    // Where no notice comes, every action first looks at the file itself.
    if (window_.handlerDepth_ == 0 && !window_.watching_ && !window_.followedPath_.empty())
        RunGuarded(window_.window(), [this] { window_.FollowSave(); });
    ++window_.handlerDepth_;
}

MainWindow::Handling::~Handling()
{
    if (--window_.handlerDepth_ != 0 || !window_.changeHeld_)
        return;
    window_.changeHeld_ = false;
    const Handling again(window_);
    RunGuarded(window_.window(), [this] { window_.FollowSave(); });
}

void MainWindow::StartFollowing(const std::string& path)
{
    followedPath_ = path;
    seen_ = SaveSeen::Loaded;
    watching_ = window().WatchSave(path);
}

void MainWindow::StopFollowing()
{
    if (followedPath_.empty())
        return;
    followedPath_.clear();
    watching_ = false;
    changeHeld_ = false;
    window().WatchSave("");
}

void MainWindow::OnSaveChanged()
{
    // Each notice starts the quiet time anew: the file is read once the
    // writer has stopped.
    if (!followedPath_.empty())
        window().StartTimer(settleMilliseconds);
}

void MainWindow::OnTimer()
{
    if (handlerDepth_ > 0) {
        changeHeld_ = true;
        return;
    }
    const Handling handling(*this);
    RunGuarded(window(), [this] { FollowSave(); });
}

void MainWindow::OnActivated()
{
    // The player is back from the game: a folder may send no notices (a
    // network folder written from another machine), so look at the file.
    OnTimer();
}

void MainWindow::FollowSave()
{
    if (followedPath_.empty())
        return;
    SaveContext& save = state_.save;
    AtPath at = AtPath::Missing;
    try {
        at = LookAtPath(save);
    } catch (const FileError&) {
        at = AtPath::NotASave; // read again at the next change
    }
    switch (at) {
    case AtPath::Known:
        if (seen_ != SaveSeen::Loaded)
            ShowSaveSeen(SaveSeen::Loaded);
        return;
    case AtPath::NotASave:
        return ShowSaveSeen(SaveSeen::Unreadable);
    case AtPath::Missing:
        // What was read stays shown; nothing holds the name the game may
        // make again.
        CloseSave(save);
        return ShowSaveSeen(SaveSeen::Missing);
    case AtPath::Changed:
        return FollowChangedSave();
    }
}

void MainWindow::FollowChangedSave()
{
    SaveContext& save = state_.save;
    const GeneralPanel::Before before = panel_.BeforeReading();
    const Roster roster = save.roster;
    const RulerList rulers = save.rulerList;
    // Opened and checked as a load does; a file that is not a save now (cut
    // short, another file) waits for the next change.
    bool loaded = false;
    try {
        loaded = OpenAndLoad(save, save.path, state_.openFile);
    } catch (const std::exception&) {
        loaded = false; // held by an edit of another program, or refused: the next change tells
    }
    if (!loaded) {
        CloseSave(save);
        return ShowSaveSeen(SaveSeen::Unreadable);
    }
    if (save.roster.ids != roster.ids || save.roster.count != roster.count || save.rulerList.count != rulers.count
        || save.rulerList.entries != rulers.entries) {
        std::vector<ListEntry> generals;
        for (int each = 1; each <= save.roster.count; ++each)
            generals.push_back({GeneralName(save.roster.ids[static_cast<std::size_t>(each)]), each});
        FillList(Id::generalList, std::move(generals));
        std::vector<ListEntry> rulerEntries;
        for (int ruler = 0; ruler < save.rulerList.count; ++ruler) {
            const int rulerSlot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
            rulerEntries.push_back({GeneralName(save.roster.ids[static_cast<std::size_t>(rulerSlot)]), ruler});
        }
        FillList(Id::rulerList, std::move(rulerEntries));
    }
    ShowSaveSeen(SaveSeen::Loaded);
    panel_.ShowAgain(before);
}

void MainWindow::ShowSaveSeen(SaveSeen seen)
{
    seen_ = seen;
    const bool loaded = seen == SaveSeen::Loaded;
    switch (seen) {
    case SaveSeen::Loaded:
        window().SetCaption(loadedCaption_ + "  — 已重新读取：存档被其他程序修改");
        break;
    case SaveSeen::Unreadable:
        window().SetCaption(loadedCaption_ + "  — 存档现在无法读取，暂时不能保存");
        break;
    case SaveSeen::Missing:
        window().SetCaption(loadedCaption_ + "  — 存档已被删除或移走，不能保存");
        break;
    }
    window().Enable(Id::saveButton, loaded && panel_.ShownSlot() != 0 && !IsReadOnly(state_.save));
    window().Enable(Id::cityButton, loaded);
    UpdateKeptCommands();
}

} // namespace velmar::window
