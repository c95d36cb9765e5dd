// The main window following its save while another program (the game,
// velmar-sav, another window) writes it: the watch's notices, the settling,
// and what the window shows once the file is read again.
#include "window/MainWindow.h"

#include "save/PathText.h"
#include "save/SaveLayout.h"
#include "window/ChangeText.h"
#include "window/EditorState.h"
#include "window/Guard.h"
#include "window/MainWindowCommand.h"
#include "window/MainWindowId.h"
#include "window/Names.h"
#include "window/NumberText.h"
#include "window/ValueCheck.h"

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
    // The file read still at the path: written in place or cut short. Read
    // whole, as a load reads.
    if (IsOpen(save)) {
        if (std::optional<std::vector<std::uint8_t>> bytes = ReadSaveNow(save)) {
            if (save.knowsFile && *bytes == save.room.known)
                return AtPath::Known;
            return IsSaveImage(save, *bytes) ? AtPath::Changed : AtPath::NotASave;
        }
    }
    std::error_code error;
    const bool there = std::filesystem::exists(save.path, error);
    return there ? AtPath::Changed : AtPath::Missing;
}

// The values a Save writes that the player typed over what the panel
// showed: the whole general's members, its city and its ruler.
struct Member {
    std::int32_t typed;
    std::int32_t before;
    std::int32_t now;
    bool typedOver() const { return typed != before; }
    bool changedOutside() const { return now != before; }
};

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
    const int slot = shownSlot_;
    // Typed values count while the save is away too: they are kept for it.
    const bool typed = slot != 0 && GatherPanel() != shownValues_;
    const PanelValues typedValues = typed ? GatherPanel() : PanelValues{};
    const PanelValues before = shownValues_;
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
    if (slot == 0 || !IsRosterSlot(save, slot)) {
        if (slot != 0)
            ShowNoGeneral();
        return;
    }
    window().Select(Id::generalList, slot);
    ShowGeneral(slot);
    if (typed)
        KeepTypedValues(typedValues, before);
}

// The player typed values the other program may have changed too: one
// question names what it changed among the values shown. Keeping the typed
// values keeps every other value the file holds now, so that the next Save
// writes only what the player typed over it.
void MainWindow::KeepTypedValues(const PanelValues& typed, const PanelValues& before)
{
    const PanelValues now = shownValues_;
    PanelValues kept = now;
    std::vector<std::string> lines;
    for (const auto& row : writtenGeneralFields) {
        const FieldId field = row.id;
        const Member member{row.of(typed.edit), row.of(before.edit), row.of(now.edit)};
        if (member.typedOver())
            GeneralFieldRow(field).of(kept.edit) = member.typed;
        if (!member.changedOutside())
            continue;
        const std::string label = LabelOf(field).label;
        const bool number = row.kind == ValueKind::Number;
        std::string line = label + "：存档中" + (number ? "现在是 " + TextFromNumber(member.now) : "已被改变");
        if (member.typedOver())
            line += number ? "，输入的是 " + TextFromNumber(member.typed) : "，与输入的不同";
        if (lines.empty() || lines.back() != line)
            lines.push_back(line);
    }
    const auto place = [&](int PanelValues::*which, const char* label) {
        const Member member{typed.*which, before.*which, now.*which};
        if (member.typedOver())
            kept.*which = member.typed;
        if (member.changedOutside())
            lines.push_back(std::string(label) + "：存档中已被改变" + (member.typedOver() ? "，与选择的不同" : ""));
    };
    place(&PanelValues::city, "所在城池");
    place(&PanelValues::ruler, "所属君主");
    if (!lines.empty()) {
        const std::string whose = Trimmed(GeneralName(state_.save.roster.ids[static_cast<std::size_t>(shownSlot_)]));
        const Question question{"其他程序修改了存档中" + whose + "的以下数值：\n" + ListedLines(lines)
                                    + "\n\n保留输入的值：下次保存时写入输入的值，其他数值保持存档中现在的样子。"
                                    + "\n重新读取：显示存档中现在的值，输入的值不再保留。",
                                "存档已被其他程序修改",
                                {"保留输入的值", "重新读取"},
                                0};
        if (window().Ask(question) != 0)
            return; // the panel shows the file's values already
    }
    ShowValues(kept);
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
    window().Enable(Id::saveButton, loaded && shownSlot_ != 0 && !IsReadOnly(state_.save));
    window().Enable(Id::cityButton, loaded);
    UpdateKeptCommands();
}

} // namespace velmar::window
