#include "window/MainWindow.h"

#include "window/MainWindowId.h"
#include "data/ReferenceTables.h"
#include "save/Backups.h"
#include "save/Edits.h"
#include "save/History.h"
#include "save/Journal.h"
#include "save/PathText.h"
#include "save/ReadBack.h"
#include "save/Repair.h"
#include "save/TimeText.h"
#include "save/Transaction.h"
#include "save/Undo.h"
#include "text/GbkText.h"
#include "window/ChangeText.h"
#include "window/AboutBox.h"
#include "window/CityDialog.h"
#include "window/DialogTemplate.h"
#include "window/DisplayPath.h"
#include "window/EditorState.h"
#include "window/Guard.h"
#include "window/ListOrder.h"
#include "window/MainWindowCommand.h"
#include "window/NameSearch.h"
#include "window/Names.h"
#include "window/NumberText.h"
#include "window/Questions.h"
#include "window/Refusals.h"
#include "window/RestoreDialog.h"
#include "window/RosterDialog.h"
#include "window/ValueCheck.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace velmar::window {

namespace {

namespace Id = MainWindowId;

// The number edits, in the order the panel gathers them and its warnings
// name them: the basic values before the tactics, the soldiers after the
// held item (the panel shows them by rows, as generalNumbers lists them). Their
// edits and labels are the fields' rows in the window's label table.
constexpr std::array basicFields = {
    FieldId::bodyTotal,  FieldId::bodyCurrent, FieldId::skillTotal, FieldId::skillCurrent,
    FieldId::experience, FieldId::level,       FieldId::force,      FieldId::intellect,
};
constexpr std::array soldierFields = {
    FieldId::smallSoldier1,
    FieldId::smallSoldier2,
    FieldId::bigSoldier1,
    FieldId::bigSoldier2,
};

std::int32_t& MemberOf(GeneralEdit& edit, FieldId field)
{
    return GeneralFieldRow(field).of(edit);
}

// The longest path a drop hands over: its buffer holds 255 characters with
// the terminating zero.
constexpr std::size_t maxDroppedPathCharacters = 254;
constexpr std::size_t searchBytes = 19;

// What an action that needs a save says when none is open.
const Message noFileOpen{"请确认已经打开存档文件", "没有打开存档文件", MessageIcon::Information};

// Whether a Save was refused for the ruler it was to give.
bool IsRulerRefusal(EditResult result, const SaveContext& save)
{
    switch (result) {
    case EditResult::RulerNotListed:
    case EditResult::RulerWithoutGeneral:
    case EditResult::RulersOwnGeneral:
    case EditResult::NotARulerRecord:
        return true;
    default:
        return save.refusedLists.kind == RefusedLists::Kind::RulerChains;
    }
}

std::string AbsolutePath(const std::string& path)
{
    return TextOfPath(std::filesystem::absolute(PathFromText(path)).lexically_normal());
}

const DialogTemplate& MainTemplate()
{
    return LoadDialogTemplate("main-window");
}

// The list chose the entry carrying wanted while the panel shows shown: the
// list names shown while mayLeave asks whether it may be replaced, and again
// when it may not (false); true, with wanted selected, when it may.
template <class MayLeave>
bool SelectAfterAsking(Window& window, int list, int shown, int wanted, MayLeave mayLeave)
{
    window.Select(list, shown);
    if (!mayLeave())
        return false;
    window.Select(list, wanted);
    return true;
}

} // namespace

MainWindow::MainWindow(EditorState& state)
    : state_(state)
    , troopTypeBoxes_(TroopTypeBits, troopTypeBoxIds)
    , formationBoxes_(FormationBits, formationBoxIds)
{
    state_.save.keeping.program = "velmar-editor";
}

MainWindow::~MainWindow()
{
    try {
        CloseSave(state_.save);
    } catch (...) {
        // Closing refuses nothing that could still be reported.
    }
}

void MainWindow::OnInit(Window& window)
{
    window_ = &window;
    baseTitle_ = window.Caption();
    window.Enable(Id::cityButton, false);
    window.Enable(Id::saveButton, false);
    UpdateKeptCommands();
}

void MainWindow::Guarded(void (MainWindow::*handler)())
{
    RunGuarded(window(), [this, handler] { (this->*handler)(); });
}

void MainWindow::OnClick(int id)
{
    const Handling handling(*this);
    switch (id) {
    case Id::openButton:
        return Guarded(&MainWindow::OpenByDialog);
    case Id::checkAllTroopTypes:
        return troopTypeBoxes_.checkAll(window());
    case Id::checkAllFormations:
        return formationBoxes_.checkAll(window());
    case Id::saveButton:
        return RunGuarded(window(), [this] { (void)SaveGeneral(); });
    case Id::searchButton:
        return Guarded(&MainWindow::SearchGeneral);
    case Id::cityButton:
        return Guarded(&MainWindow::RunCityDialog);
    case Id::aboutButton:
        return Guarded(&MainWindow::ShowAbout);
    default:
        break;
    }
}

void MainWindow::OnChoose(int id)
{
    const Handling handling(*this);
    if (id == Id::generalList)
        Guarded(&MainWindow::SelectGeneral);
    else if (id == Id::tacticPicker)
        Guarded(&MainWindow::PickTactic);
}

void MainWindow::OnCommand(int command)
{
    const Handling handling(*this);
    // The low four bits of a command belong to the window system.
    switch (command & 0xFFF0) {
    case MainWindowCommand::about:
        return Guarded(&MainWindow::ShowAbout);
    case MainWindowCommand::undo:
        return RunGuarded(window(), [this] { StepThroughHistory(false); });
    case MainWindowCommand::redo:
        return RunGuarded(window(), [this] { StepThroughHistory(true); });
    case MainWindowCommand::restore:
        return Guarded(&MainWindow::Restore);
    case MainWindowCommand::repair:
        return Guarded(&MainWindow::Repair);
    case MainWindowCommand::roster:
        return Guarded(&MainWindow::RunRoster);
    default:
        break;
    }
}

bool MainWindow::MayClose()
{
    const Handling handling(*this);
    bool leave = false;
    RunGuarded(window(), [this, &leave] { leave = MayLeaveGeneral(); });
    return leave;
}

void MainWindow::OnStart(const std::optional<std::string>& argumentPath)
{
    const Handling handling(*this);
    Guarded(&MainWindow::RecoverPendingEdits);
    if (argumentPath)
        RunGuarded(window(), [this, &argumentPath] { OpenByArgument(*argumentPath); });
}

void MainWindow::OnDrop(const std::string& path)
{
    const Handling handling(*this);
    RunGuarded(window(), [this, &path] { OpenDropped(path); });
}

void MainWindow::UpdateKeptCommands()
{
    const bool writable = IsOpen(state_.save) && !IsReadOnly(state_.save);
    for (const MainWindowCommand::Item& item : MainWindowCommand::wayBack)
        window().EnableCommand(item.command, writable);
    window().EnableCommand(MainWindowCommand::roster, IsOpen(state_.save));
}

bool MainWindow::MayPutBack()
{
    SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        window().ShowMessage(noFileOpen);
        return false;
    }
    if (IsReadOnly(save)) {
        window().ShowMessage({RefusalText(EditResult::ReadOnly), "不能修改", MessageIcon::Error});
        return false;
    }
    return MayLeaveGeneral();
}

void MainWindow::StepThroughHistory(bool redo)
{
    if (!MayPutBack())
        return;
    SaveContext& save = state_.save;
    const std::string caption = redo ? "重做" : "撤销";
    HistoryStep step;
    const auto written = WriteWithBackup(window(), save, [&] {
        step = redo ? RedoLastUndo(save) : UndoLastEdit(save);
        return step.result;
    });
    if (!written)
        return;
    if (*written == EditResult::HistoryDiffers) {
        window().ShowMessage({RefusalText(*written) + "\n应有 → 现有：\n" + ListedLines(ChangeLines(step.differs))
                                  + "\n存档没有被修改。",
                              caption, MessageIcon::Error});
        return;
    }
    if (*written != EditResult::Done) {
        window().ShowMessage({RefusalText(*written), caption, MessageIcon::Error});
        return;
    }
    ReloadAfterPutBack();
    window().ShowMessage({(redo ? "已重做：\n" : "已撤销上次修改：\n") + ListedLines(ChangeLines(step.target->changes)),
                          caption, MessageIcon::Information});
}

void MainWindow::Restore()
{
    if (!MayPutBack())
        return;
    SaveContext& save = state_.save;
    RestoreDialog dialog(save);
    if (window().RunDialog(DialogKind::Restore, dialog) != RestoreDialog::restored || !dialog.chosen())
        return;
    const BackupEntry backup = *dialog.chosen();
    const std::string time = LocalTimeText(backup.time);
    const std::string caption = "恢复备份";
    if (window().Ask({"把存档恢复成" + time + "的备份？\n恢复可以撤销。", caption, {"恢复", "取消"}}) != 0)
        return;
    const std::vector<std::uint8_t> bytes = ReadBackup(save, backup);
    if (PutBack(caption, [&] { return RestoreBackup(save, bytes, backup.name); }))
        window().ShowMessage({"存档已恢复成" + time + "的备份。", caption, MessageIcon::Information});
}

void MainWindow::Repair()
{
    if (!MayPutBack())
        return;
    SaveContext& save = state_.save;
    const std::vector<std::uint8_t> bytes = ReadSaveImage(save);
    const std::string caption = "修复存档";
    if (IsConsistent(bytes)) {
        window().ShowMessage({"存档的武将名单没有问题，不需要修复。", caption, MessageIcon::Information});
        return;
    }
    const std::vector<std::string> changes = ChangeLines(CompareSaves(bytes, RepairedImage(bytes)));
    const Question question{
        "修复将做以下修改：\n" + ListedLines(changes) + "\n\n修复可以撤销。是否修复？", caption, {"修复", "取消"}};
    if (window().Ask(question) != 0)
        return;
    if (PutBack(caption, [&] { return RepairSave(save); }))
        window().ShowMessage({"存档已修复。", caption, MessageIcon::Information});
}

bool MainWindow::PutBack(const std::string& caption, const std::function<EditResult()>& write)
{
    const auto written = WriteWithBackup(window(), state_.save, write);
    if (!written)
        return false;
    if (*written != EditResult::Done) {
        window().ShowMessage({RefusalText(*written), caption, MessageIcon::Error});
        return false;
    }
    ReloadAfterPutBack();
    return true;
}

void MainWindow::ReloadAfterPutBack()
{
    SaveContext& save = state_.save;
    const int slot = shownSlot_;
    LoadRoster(save);
    LoadRulers(save);
    ShowRosterAndLists();
    if (slot != 0 && IsRosterSlot(save, slot)) {
        window().Select(Id::generalList, slot);
        ShowGeneral(slot);
    }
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

void MainWindow::RunCityDialog()
{
    CityDialog dialog(state_);
    window().RunDialog(DialogKind::City, dialog);
}

void MainWindow::RunRoster()
{
    if (!IsOpen(state_.save)) {
        window().ShowMessage(noFileOpen);
        return;
    }
    RosterDialog roster(state_.save, [this] { return MayLeaveGeneral(); });
    const int result = window().RunDialog(DialogKind::Roster, roster);
    // After a batch the lists and the shown general are the file's; its
    // question has dealt with the panel's unsaved edits.
    if (roster.wrote())
        ReloadAfterPutBack();
    if (result != RosterDialog::showGeneral || !IsRosterSlot(state_.save, roster.chosenSlot()))
        return;
    window().Select(Id::generalList, roster.chosenSlot());
    ShowGeneral(roster.chosenSlot());
}

void MainWindow::ShowAbout()
{
    AboutBox box;
    window().RunDialog(DialogKind::About, box);
}

void MainWindow::OpenByDialog()
{
    if (!MayLeaveGeneral())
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
    if (!MayLeaveGeneral())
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
    ClearGeneralPanel();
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
    ClearGeneralPanel();
    window().Enable(Id::saveButton, false);
    window().Enable(Id::cityButton, false);
    UpdateKeptCommands();
}

void MainWindow::ClearGeneralPanel()
{
    ClearShownValues();
    for (const int list : {Id::tacticPicker, Id::itemList, Id::cityList, Id::rulerList})
        window().SetEntries(list, {});
}

// Empties what shows a general, keeping the lists to choose from.
void MainWindow::ClearShownValues()
{
    for (const FieldId field : basicFields)
        window().SetText(EditOf(field), "");
    for (const FieldId field : soldierFields)
        window().SetText(EditOf(field), "");
    ShowTacticEntries({});
    troopTypeBoxes_.uncheckAll(window());
    formationBoxes_.uncheckAll(window());
    for (const int list : {Id::itemList, Id::cityList, Id::rulerList})
        window().Select(list, -1);
    shownSlot_ = 0;
}

void MainWindow::SelectGeneral()
{
    const int slot = window().Selected(Id::generalList);
    if (slot < 0)
        return;
    if (HasUnsavedEdits()
        && !SelectAfterAsking(window(), Id::generalList, shownSlot_, slot, [this] { return MayLeaveGeneral(); }))
        return;
    ShowGeneral(slot);
}

void MainWindow::ShowGeneral(int slot)
{
    GeneralEdit& edit = state_.generalEdit;
    EditResult read = EditResult::Done;
    try {
        read = ReadGeneral(state_.save, slot, edit);
    } catch (...) {
        ShowNoGeneral();
        throw;
    }
    if (read != EditResult::Done) {
        ShowNoGeneral();
        window().ShowMessage({RefusalText(read), "无法显示武将", MessageIcon::Error});
        return;
    }
    ShowValues({edit, edit.cityIndex, edit.rulerIndex});
    state_.save.originalRuler = edit.rulerIndex;
    state_.save.currentCity = edit.cityIndex;
    shownSlot_ = slot;
    shownValues_ = GatherPanel();
    storedExperience_ = edit.experience;
}

// The panel showing values: the record's as read, or typed ones kept over
// them. A control that shows its value already is left alone, with its caret.
void MainWindow::ShowValues(const PanelValues& values)
{
    const GeneralEdit& edit = values.edit;
    window().Enable(Id::saveButton, !IsReadOnly(state_.save));
    for (const FieldId field : basicFields)
        ShowNumber(EditOf(field), GeneralFieldRow(field).of(edit));
    if (std::vector<TacticEntry> tactics = ShownTactics(edit.tactics); tactics != tacticEntries_)
        ShowTacticEntries(std::move(tactics));
    troopTypeBoxes_.uncheckAll(window());
    troopTypeBoxes_.checkBitsOf(window(), edit.troopTypes);
    formationBoxes_.uncheckAll(window());
    formationBoxes_.checkBitsOf(window(), edit.formations);
    window().Select(Id::itemList, ItemEntryOf(edit.heldItem));
    for (const FieldId field : soldierFields)
        ShowNumber(EditOf(field), GeneralFieldRow(field).of(edit));
    window().Select(Id::rulerList, values.ruler);
    window().Select(Id::cityList, values.city);
}

// After a read that failed or was refused the panel shows no general, and
// nothing can be saved until a general has been read whole.
void MainWindow::ShowNoGeneral()
{
    ClearShownValues();
    window().Select(Id::generalList, -1);
    window().Enable(Id::saveButton, false);
}

bool MainWindow::HasUnsavedEdits() const
{
    return shownSlot_ != 0 && IsOpen(state_.save) && GatherPanel() != shownValues_;
}

bool MainWindow::MayLeaveGeneral()
{
    if (!HasUnsavedEdits())
        return true;
    const int id = state_.save.roster.ids[static_cast<std::size_t>(shownSlot_)];
    return MayDropEdits(window(), Trimmed(GeneralName(id)), [this] { return SaveGeneral(); });
}

void MainWindow::ShowTacticEntries(std::vector<TacticEntry> entries)
{
    std::vector<ListEntry> shown;
    for (const TacticEntry& entry : entries)
        shown.push_back({TableName(TacticTable[static_cast<std::size_t>(entry.record)]), entry.record});
    tacticEntries_ = std::move(entries);
    window().SetEntries(Id::tacticList, shown);
}

void MainWindow::PickTactic()
{
    const int pick = window().Selected(Id::tacticPicker);
    if (pick < 0)
        return;
    const TacticPick picked = PickIntoSlots(tacticEntries_, state_.tacticCursor, pick);
    if (picked.overfull)
        window().ShowMessage({"n>4", "", MessageIcon::None});
    ShowTacticEntries(picked.entries);
}

MainWindow::PanelValues MainWindow::GatherPanel() const
{
    PanelValues values;
    // What the panel cannot show keeps what the record holds: the tactic
    // slots past the list, a held item without a record, the flag bits
    // without a check box.
    GeneralEdit& edit = values.edit;
    edit = state_.generalEdit;
    for (const FieldId field : basicFields)
        MemberOf(edit, field) = NumberOf(EditOf(field));
    GatherTacticCodes(tacticEntries_, edit.tactics);
    if (const std::optional<std::int32_t> code = ItemCodeOf(window().Selected(Id::itemList)))
        edit.heldItem = *code;
    edit.formations = formationBoxes_.gather(window(), edit.formations);
    edit.troopTypes = troopTypeBoxes_.gather(window(), edit.troopTypes);
    for (const FieldId field : soldierFields)
        MemberOf(edit, field) = NumberOf(EditOf(field));
    values.city = window().Selected(Id::cityList);
    values.ruler = window().Selected(Id::rulerList);
    return values;
}

std::vector<std::string> MainWindow::ValueWarnings() const
{
    std::vector<TypedValue> typed;
    const auto add = [&](FieldId field) {
        typed.push_back(TypedGeneralValue(field, window().Text(EditOf(field)), storedExperience_));
    };
    std::for_each(basicFields.begin(), basicFields.end(), add);
    std::for_each(soldierFields.begin(), soldierFields.end(), add);
    return ReadBackWarnings(typed);
}

bool MainWindow::SaveGeneral()
{
    SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        window().ShowMessage(noFileOpen);
        return false;
    }
    if (save.currentGeneralBase == 0 || shownSlot_ == 0) {
        window().ShowMessage({"请先选择一个要修改属性的武将", "没有选择武将", MessageIcon::Information});
        return false;
    }

    const PanelValues values = GatherPanel();
    if (const std::vector<std::string> warnings = ValueWarnings();
        !warnings.empty() && !AskToWriteAnyway(window(), warnings))
        return false;

    if (!WriteGeneralToSave(shownSlot_, values))
        return false;
    shownValues_ = values;
    storedExperience_
        = ReadBack(*GeneralFieldRow(FieldId::experience).written, values.edit.experience, storedExperience_);
    return true;
}

// Every write of a Save, once everything has been checked and the user has
// agreed: the general's values, its city, its ruler.
bool MainWindow::WriteGeneralToSave(int slot, const PanelValues& values)
{
    SaveContext& save = state_.save;
    GeneralEdit& edit = state_.generalEdit;
    edit = values.edit;
    // The values, the move and the new ruler go into the file together, or
    // nothing does.
    GeneralChanges changes;
    changes.values = edit;
    if (values.city != -1)
        changes.city = values.city;
    if (values.ruler != -1 && values.ruler != save.originalRuler)
        changes.ruler = values.ruler;
    const auto written = WriteWithBackup(window(), save, [&] { return SaveGeneralChanges(save, slot, changes); });
    if (!written)
        return false;
    if (const EditResult saved = *written; saved != EditResult::Done) {
        // A refused ruler does not stay chosen, or every later Save of this
        // general would be refused too.
        if (IsRulerRefusal(saved, save))
            window().Select(Id::rulerList, save.originalRuler);
        window().ShowMessage({RefusalText(saved, save) + "\n存档没有被修改。", "未保存", MessageIcon::Error});
        return false;
    }
    window().ShowMessage({"修改存档成功!", "标题", MessageIcon::Information});
    return true;
}

void MainWindow::SearchGeneral()
{
    const std::string text = Utf8ToGbk(window().Text(Id::searchText)).substr(0, searchBytes);
    if (text.empty())
        return;
    const SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        window().ShowMessage({"没有打开存档文件", "提示", MessageIcon::Information});
        return;
    }
    const auto [nameKnown, slot] = FindGeneralByName(text, save.roster);
    if (!nameKnown) {
        window().ShowMessage({"本存档没有该武将的信息", "没有找到", MessageIcon::Information});
        return;
    }
    if (slot < 0) {
        window().ShowMessage({"没有找到", "", MessageIcon::None});
        return;
    }
    if (!MayLeaveGeneral())
        return;
    window().Select(Id::generalList, slot);
    ShowGeneral(slot);
}

void MainWindow::ShowNumber(int id, std::int32_t value)
{
    if (const std::string text = TextFromNumber(value); window().Text(id) != text)
        window().SetText(id, text);
}

std::int32_t MainWindow::NumberOf(int id) const
{
    return NumberFromText(window().Text(id));
}

} // namespace velmar::window
