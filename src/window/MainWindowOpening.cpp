#include "window/MainWindow.h"

#include "save/History.h"
#include "save/Journal.h"
#include "save/Links.h"
#include "save/PathText.h"
#include "save/ReadBack.h"
#include "save/Transaction.h"
#include "window/ChangeText.h"
#include "window/DialogTemplate.h"
#include "window/DisplayPath.h"
#include "window/EditorState.h"
#include "window/ListOrder.h"
#include "window/MainWindowCommand.h"
#include "window/MainWindowId.h"
#include "window/Names.h"
#include "window/Refusals.h"

#include <filesystem>

// How the main window opens and loads a save: by the open-file dialog, a
// drop or the command line, after the journals of interrupted edits.
namespace velmar::window {

namespace {

namespace Id = MainWindowId;

// The longest path a drop hands over: its buffer holds 255 characters with
// the terminating zero.
constexpr std::size_t maxDroppedPathCharacters = 254;

std::string AbsolutePath(const std::string& path)
{
    return TextOfPath(std::filesystem::absolute(PathFromText(path)).lexically_normal());
}

const DialogTemplate& MainTemplate()
{
    return LoadDialogTemplate("main-window");
}

} // namespace

void MainWindow::OpenByDialog()
{
    if (!panel_.MayLeave())
        return;
    const std::optional<std::string> path = window().ChooseSaveFile();
    if (!path || path->empty())
        return;
    CloseSave(state_.save);
    LoadSave(AbsolutePath(*path), OpenedBy::Dialog);
}

void MainWindow::OpenDropped(const std::string& path)
{
    // A path cut short to fit could name another file: refuse it whole.
    if (PathCharacterCount(path) > maxDroppedPathCharacters)
        throw PathTooLong(path);
    if (!panel_.MayLeave())
        return;
    CloseSave(state_.save);
    LoadSave(path, OpenedBy::Drop);
}

void MainWindow::RecoverPendingEdits()
{
    if (!state_.save.journals)
        state_.save.journals = UserJournalStore();
    for (const PendingJournal& pending : RecoverPendingJournals(state_.save.journals, state_.openFile)) {
        const std::string save = DisplayPath(pending.savePath);
        if (pending.result == PendingJournal::Result::RolledBack)
            window().ShowMessage(
                {"上次的修改没有完成，存档已恢复到修改之前：\n" + save, "存档已恢复", MessageIcon::Information});
        else if (pending.result != PendingJournal::Result::Discarded)
            window().ShowMessage({"上次对这个存档的修改没有完成，现在无法恢复：\n" + save + "\n" + pending.reason,
                                  "无法恢复存档", MessageIcon::Error});
    }
}

void MainWindow::OpenByArgument(const std::string& path)
{
    CloseSave(state_.save);
    LoadSave(AbsolutePath(path), OpenedBy::Argument);
}

void MainWindow::LoadSave(const std::string& path, OpenedBy openedBy)
{
    SaveContext& save = state_.save;
    std::vector<std::uint8_t> image;
    try {
        OpenSave(save, PathFromText(path), state_.openFile);
        if (save.rolledBackOnOpen)
            window().ShowMessage(
                {"上次的修改没有完成，存档已恢复到修改之前。", "存档已恢复", MessageIcon::Information});
        if (!IsSaveFile(save)) {
            RejectFile();
            return;
        }
        image = ReadSaveImage(save); // for the check of its lists
        LoadRoster(save);
        LoadRulers(save);
    } catch (...) {
        // A file that could not be checked and loaded whole is not kept open
        // under an old caption and old lists, where a Save would write into it.
        try {
            CloseSave(save);
        } catch (...) {
            // The load's own failure is the one to report.
        }
        ShowNoFile();
        throw;
    }
    // A save opened read-only can be looked at, not saved.
    const bool readOnly = IsReadOnly(save);
    loadedCaption_ = baseTitle_ + "  [" + DisplayPath(path) + "]" + (readOnly ? " [只读]" : "");
    StartFollowing(path);
    ShowRosterAndLists();
    window().Enable(Id::cityButton, true);
    // A dropped file is loaded for looking until a general is picked.
    window().Enable(Id::saveButton, openedBy != OpenedBy::Drop && !readOnly);
    UpdateKeptCommands();
    // Named in the caption once the window shows it: the window system
    // shows a new caption at once, the lists and buttons when next painted.
    window().SetCaption(loadedCaption_);
    ShowLinkProblems(image);
}

// Lists whose template asks for sorted entries get them in the names' order,
// whatever order the control would choose.
void MainWindow::FillList(int id, std::vector<ListEntry> entries)
{
    if (MainTemplate().control(id).hasStyle("sort"))
        SortByName(entries);
    window().SetEntries(id, entries);
}

void MainWindow::ShowRosterAndLists()
{
    const SaveContext& save = state_.save;
    panel_.Clear();
    std::vector<ListEntry> generals;
    for (int slot = 1; slot <= save.roster.count; ++slot)
        generals.push_back({GeneralName(save.roster.ids[static_cast<std::size_t>(slot)]), slot});
    FillList(Id::generalList, std::move(generals));
    FillLists();
}

void MainWindow::FillLists()
{
    const SaveContext& save = state_.save;
    std::vector<ListEntry> rulers;
    for (int ruler = 0; ruler < save.rulerList.count; ++ruler) {
        const int slot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
        rulers.push_back({GeneralName(save.roster.ids[static_cast<std::size_t>(slot)]), ruler});
    }
    FillList(Id::rulerList, std::move(rulers));
    std::vector<ListEntry> cities;
    for (int city = 0; city < cityCount; ++city)
        cities.push_back({CityName(city), city});
    FillList(Id::cityList, std::move(cities));
    std::vector<ListEntry> tactics;
    for (int record = 0; record < tacticCount; ++record)
        tactics.push_back({TableName(TacticTable[static_cast<std::size_t>(record)]), record});
    FillList(Id::tacticPicker, std::move(tactics));
    window().SetEntries(Id::itemList, ItemEntries(MainTemplate().control(Id::itemList).hasStyle("sort")));
}

void MainWindow::RejectFile()
{
    ShowNoFile();
    window().ShowMessage({"请确认打开的是Velmar的游戏存档文件", "无效的存档文件", MessageIcon::Error});
    CloseSave(state_.save);
    UpdateKeptCommands(); // with the file closed: none of them has a save to work on
}

void MainWindow::ShowNoFile()
{
    StopFollowing();
    window().SetCaption(baseTitle_);
    window().SetEntries(Id::generalList, {});
    panel_.Clear();
    window().Enable(Id::saveButton, false);
    window().Enable(Id::cityButton, false);
    UpdateKeptCommands();
}

void MainWindow::ShowLinkProblems(const std::vector<std::uint8_t>& bytes)
{
    const std::vector<LinkProblem> problems = FindLinkProblems(bytes);
    if (problems.empty())
        return;
    std::vector<std::string> lines;
    for (const LinkProblem& problem : problems)
        lines.push_back(ProblemText(problem, bytes));
    window().ShowMessage({"存档的武将名单有以下问题：\n" + ListedLines(lines)
                              + "\n\n存档照常打开。窗口菜单中的“修复存档”可以修复这些问题。",
                          "存档名单有误", MessageIcon::Error});
}

void MainWindow::UpdateKeptCommands()
{
    const bool writable = IsOpen(state_.save) && !IsReadOnly(state_.save);
    for (const MainWindowCommand::Item& item : MainWindowCommand::wayBack)
        window().EnableCommand(item.command, writable);
    window().EnableCommand(MainWindowCommand::roster, IsOpen(state_.save));
}

} // namespace velmar::window
