/*
 * Runs the editor's main window: it opens a save by dialog, drop or argument, lists the roster,
 * shows one general's values in a panel and writes them back. The window shares EditorState with
 * the city dialog: the open SaveContext, the GeneralEdit the panel was read into and the tactic
 * cursor. shownSlot_ and shownValues_ record which general is shown and how the panel looked right
 * after the read, so unsaved edits are caught before the user leaves that general, opens another
 * file or closes the window. Save, undo, redo, restore and repair all write through
 * WriteWithBackup. The last four then reload the roster and show the same general again. The lists
 * react only to user activation, so code that changes a selection must call ShowGeneral itself.
 */
#include "ui/CzebDlg.h"

#include "data/MainWindowId.h"
#include "data/ReferenceTables.h"
#include "save/Edits.h"
#include "save/History.h"
#include "save/Repair.h"
#include "save/Transaction.h"
#include "save/Undo.h"
#include "ui/GbkQString.h"
#include "ui/CAboutDlg.h"
#include "ui/CCity.h"
#include "ui/CRestoreDlg.h"
#include "ui/DialogBuilder.h"
#include "ui/EditNumber.h"
#include "ui/EditorState.h"
#include "ui/FileErrorGuard.h"
#include "ui/KeptEdits.h"
#include "ui/ListControls.h"
#include "ui/LocalPath.h"
#include "ui/NameSearch.h"
#include "ui/OpenFileDialog.h"
#include "ui/Refusals.h"
#include "ui/Resources.h"
#include "ui/UserMessage.h"
#include "ui/ValueCheck.h"
#include "ui/WheelGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace velmar::ui {

namespace {

namespace Id = MainWindowId;

const QString mainTemplate = QStringLiteral(":/templates/main-window.json");

// The number edits, in the order the panel shows and gathers them: the
// basic values before the tactics, the soldiers after the held item. Their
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

// Returns a reference reached through the field's row, so one FieldId serves both to read a member
// and to assign it.
std::int32_t& MemberOf(GeneralEdit& edit, FieldId field)
{
    return GeneralFieldRow(field).of(edit);
}

// The item list's first entry, which takes a held item away (code 0).
constexpr int noItemEntry = -2;
// GatherPanel turns the noItemEntry entry into this code, and ShowGeneral turns this code back
// into that entry.
constexpr std::int32_t noItemCode = 0;

// Which tactic slot of the record a tactic list entry shows. Only entries
// that show a general as read carry it; a pick rebuilds the list without.
constexpr int tacticSlotRole = Qt::UserRole + 1;

// The longest path a drop hands over: its buffer holds 255 characters with
// the terminating zero.
constexpr qsizetype maxDroppedPathCharacters = 254;
// SearchGeneral cuts the GBK bytes of the search text to this many bytes before it looks the name
// up.
constexpr qsizetype searchBytes = 19;

QString NameOf(const CodedName& record)
{
    return FromGbk(std::string_view(record.name));
}

QString GeneralName(int id)
{
    return FromGbk(GeneralNameOf(id));
}

const QString uriListType = QStringLiteral("text/uri-list");

// Whether a Save was refused for the ruler it was to give.
bool IsRulerRefusal(EditResult result, const SaveContext& save)
{
    // The four listed results refuse the ruler itself. Any other result counts as a ruler refusal
    // only when the save recorded its refused lists as ruler chains.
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

void ShowRefusal(QWidget* parent, EditResult result, const QString& caption)
{
    ShowMessage(parent, RefusalText(result), caption, MessageIcon::Error);
}

} // namespace

CzebDlg::CzebDlg(EditorState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state)
{
    state_.save.keeping.program = "velmar-editor";
    BuildDialog(LoadDialogTemplate(mainTemplate), *this);
    generalList_ = Control<QComboBox>(*this, Id::generalList);
    tacticPicker_ = Control<QComboBox>(*this, Id::tacticPicker);
    tacticList_ = Control<QListWidget>(*this, Id::tacticList);
    itemList_ = Control<QComboBox>(*this, Id::itemList);
    rulerList_ = Control<QComboBox>(*this, Id::rulerList);
    cityList_ = Control<QComboBox>(*this, Id::cityList);
    troopTypeBoxes_ = FlagBoxes(*this, TroopTypeBits);
    formationBoxes_ = FlagBoxes(*this, FormationBits);
    setWindowIcon(WindowIcon());
    IgnoreWheelWithoutFocus(*this);
    // Handlers are connected before OnInitDialog, which builds the menu that the Alt+Space
    // shortcut pops up.
    ConnectHandlers();
    // OnInitDialog stores the template's title as baseTitle_, which LoadSave extends and
    // ShowNoFile restores, so it must run after BuildDialog.
    OnInitDialog();
}

CzebDlg::~CzebDlg()
{
    // A destructor must not let an exception escape, because that would call std::terminate, so
    // any failure to close is dropped.
    try {
        CloseSave(state_.save);
    } catch (...) {
        // Closing refuses nothing that could still be reported.
    }
}

void CzebDlg::OnInitDialog()
{
    BuildWindowMenu();
    baseTitle_ = windowTitle();
    // With no save open, neither the city dialog nor Save has anything to work on; LoadSave
    // enables both again.
    SetEnabled(Id::cityButton, false);
    SetEnabled(Id::saveButton, false);
}

void CzebDlg::ConnectHandlers()
{
    const auto clicked = [&](int id, void (CzebDlg::*handler)()) {
        connect(Control<QPushButton>(*this, id), &QPushButton::clicked, this, Guarded(this, handler));
    };
    clicked(Id::openButton, &CzebDlg::OpenByDialog);
    clicked(Id::checkAllTroopTypes, &CzebDlg::CheckAllTroopTypes);
    clicked(Id::checkAllFormations, &CzebDlg::CheckAllFormations);
    clicked(Id::saveButton, &CzebDlg::SaveGeneralClicked);
    clicked(Id::searchButton, &CzebDlg::SearchGeneral);
    // The lists answer the user's choice only: a selection made from code
    // runs no handler.
    connect(generalList_, &QComboBox::activated, this, Guarded(this, &CzebDlg::SelectGeneral));
    connect(tacticPicker_, &QComboBox::activated, this, Guarded(this, &CzebDlg::PickTactic));
    clicked(Id::cityButton, &CzebDlg::RunCityDialog);
    clicked(Id::aboutButton, &CzebDlg::ShowAbout);
    // Alt+Space opens the window menu from whichever control has the focus,
    // and that control never sees the key (no space typed, no box toggled).
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    // The menu pops up at the window's top-left corner because a key press carries no pointer
    // position.
    connect(menuKey, &QShortcut::activated, this, [this] { ShowWindowMenu(mapToGlobal(QPoint(0, 0))); });
    // An edit field keeps Ctrl+Z and Ctrl+Y for its own typing.
    const auto historyKey = [this](const QKeySequence& keys, void (CzebDlg::*handler)()) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, handler] {
            // Focus is checked when the key fires, not when the shortcut is made, because focus
            // moves between controls.
            if (!qobject_cast<QLineEdit*>(focusWidget()))
                RunGuarded(this, [this, handler] { (this->*handler)(); });
        });
    };
    historyKey(QKeySequence(Qt::CTRL | Qt::Key_Z), &CzebDlg::UndoClicked);
    historyKey(QKeySequence(Qt::CTRL | Qt::Key_Y), &CzebDlg::RedoClicked);
}

void CzebDlg::accept() { }

void CzebDlg::reject()
{
    bool leave = false;
    RunGuarded(this, [this, &leave] { leave = MayLeaveGeneral(); });
    if (leave)
        QDialog::reject();
}

void CzebDlg::BuildWindowMenu()
{
    // The window manager's own menu cannot take items of ours, so the window
    // has a menu of its own with the commands the toolkit carries out.
    windowMenu_ = new QMenu(this);
    windowMenu_->setFont(font());
    const auto add = [this](const QString& text, int command) {
        QAction* action = windowMenu_->addAction(text);
        // The command number travels on the action and reaches OnSysCommand when the action is
        // triggered.
        action->setData(command);
        connect(action, &QAction::triggered, this,
                [this, command] { RunGuarded(this, [this, command] { OnSysCommand(command); }); });
    };
    add(QStringLiteral("最小化(&N)"), SysCommand::minimize);
    add(QStringLiteral("关闭(&C)"), SysCommand::close);
    const QString about = LoadString(aboutString);
    // The About item and its separator are added only when the string resource loads as non-empty
    // text.
    if (!about.isEmpty()) {
        windowMenu_->addSeparator();
        add(about, aboutCommand);
    }
    windowMenu_->addSeparator();
    const auto addKept = [this](const QString& text, void (CzebDlg::*handler)()) {
        QAction* action = windowMenu_->addAction(text);
        connect(action, &QAction::triggered, this, Guarded(this, handler));
        return action;
    };
    undoAction_ = addKept(QStringLiteral("撤销上次修改(&U)"), &CzebDlg::UndoClicked);
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z)); // shown; the window's shortcut carries it out
    // With WidgetShortcut the action's key is live only inside the menu itself. Otherwise the
    // window would hold two shortcuts on Ctrl+Z, which Qt treats as ambiguous, and neither would
    // fire.
    undoAction_->setShortcutContext(Qt::WidgetShortcut);
    redoAction_ = addKept(QStringLiteral("重做(&Y)"), &CzebDlg::RedoClicked);
    redoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoAction_->setShortcutContext(Qt::WidgetShortcut);
    restoreAction_ = addKept(QStringLiteral("恢复备份(&R)..."), &CzebDlg::RestoreClicked);
    repairAction_ = addKept(QStringLiteral("修复存档(&F)..."), &CzebDlg::RepairClicked);
    // The enabled state is refreshed each time the menu opens, and also when a save is loaded or
    // dropped.
    connect(windowMenu_, &QMenu::aboutToShow, this, &CzebDlg::UpdateKeptActions);
    UpdateKeptActions();
}

void CzebDlg::UpdateKeptActions()
{
    // All four actions rewrite the file, so they need an open save that is not read-only.
    const bool writable = IsOpen(state_.save) && !IsReadOnly(state_.save);
    for (QAction* action : {undoAction_, redoAction_, restoreAction_, repairAction_})
        action->setEnabled(writable);
}

bool CzebDlg::MayPutBack()
{
    // This is the shared gate for undo, redo, restore and repair. The panel's unsaved edits must
    // be saved or dropped first, because these steps rewrite the file under the panel.
    SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        ShowMessage(this, QStringLiteral("请确认已经打开存档文件"), QStringLiteral("没有打开存档文件"),
                    MessageIcon::Information);
        return false;
    }
    if (IsReadOnly(save)) {
        ShowRefusal(this, EditResult::ReadOnly, QStringLiteral("不能修改"));
        return false;
    }
    return MayLeaveGeneral();
}

void CzebDlg::UndoClicked()
{
    StepThroughHistory(false);
}

void CzebDlg::RedoClicked()
{
    StepThroughHistory(true);
}

void CzebDlg::StepThroughHistory(bool redo)
{
    if (!MayPutBack())
        return;
    SaveContext& save = state_.save;
    const QString caption = redo ? QStringLiteral("重做") : QStringLiteral("撤销");
    HistoryStep step;
    // step is filled inside the write callback and read afterwards. An empty result ends the
    // method without a message of its own.
    const auto written = WriteWithBackup(this, save, [&] {
        step = redo ? RedoLastUndo(save) : UndoLastEdit(save);
        return step.result;
    });
    if (!written)
        return;
    // The message lists step.differs, the fields where the file no longer matches what the history
    // step expects; nothing is written.
    if (*written == EditResult::HistoryDiffers) {
        ShowMessage(this,
                    RefusalText(*written) + QStringLiteral("\n应有 → 现有：\n") + ListedLines(ChangeLines(step.differs))
                        + QStringLiteral("\n存档没有被修改。"),
                    caption, MessageIcon::Error);
        return;
    }
    if (*written != EditResult::Done) {
        ShowRefusal(this, *written, caption);
        return;
    }
    // The file changed, so the roster, the rulers and the shown general are read anew before the
    // success message is shown.
    ReloadAfterPutBack();
    ShowMessage(this,
                (redo ? QStringLiteral("已重做：\n") : QStringLiteral("已撤销上次修改：\n"))
                    + ListedLines(ChangeLines(step.target->changes)),
                caption, MessageIcon::Information);
}

void CzebDlg::RestoreClicked()
{
    if (!MayPutBack())
        return;
    SaveContext& save = state_.save;
    CRestoreDlg dialog(save, this);
    // chosen() needs a current row, and there can be one only when backups exist.
    if (dialog.exec() != QDialog::Accepted || !dialog.hasBackups())
        return;
    const BackupEntry backup = dialog.chosen();
    const QString time = QString::fromStdString(LocalTimeText(backup.time));
    const UserQuestion question{QStringLiteral("把存档恢复成%1的备份？\n恢复可以撤销。").arg(time),
                                QStringLiteral("恢复备份"),
                                {QStringLiteral("恢复"), QStringLiteral("取消")}};
    // Only answer 0, the first button, goes on; any other answer leaves the save untouched.
    if (Ask(this, question) != 0)
        return;
    // The backup's bytes are read before the write begins and are handed to RestoreBackup together
    // with the backup's name.
    const std::vector<std::uint8_t> bytes = ReadBackup(save, backup);
    const auto written = WriteWithBackup(this, save, [&] { return RestoreBackup(save, bytes, backup.name); });
    if (!written)
        return;
    if (*written != EditResult::Done) {
        ShowRefusal(this, *written, QStringLiteral("恢复备份"));
        return;
    }
    ReloadAfterPutBack();
    ShowMessage(this, QStringLiteral("存档已恢复成%1的备份。").arg(time), QStringLiteral("恢复备份"),
                MessageIcon::Information);
}

void CzebDlg::RepairClicked()
{
    if (!MayPutBack())
        return;
    SaveContext& save = state_.save;
    const std::vector<std::uint8_t> bytes = ReadSaveImage(save);
    const QString caption = QStringLiteral("修复存档");
    // A consistent image needs no repair, so nothing is asked or written.
    if (IsConsistent(bytes)) {
        ShowMessage(this, QStringLiteral("存档的武将名单没有问题，不需要修复。"), caption, MessageIcon::Information);
        return;
    }
    // The question lists exactly the changes that RepairedImage makes to the bytes read above,
    // before any write.
    const QStringList changes = ChangeLines(CompareSaves(bytes, RepairedImage(bytes)));
    const UserQuestion question{
        QStringLiteral("修复将做以下修改：\n%1\n\n修复可以撤销。是否修复？").arg(ListedLines(changes)),
        caption,
        {QStringLiteral("修复"), QStringLiteral("取消")}};
    if (Ask(this, question) != 0)
        return;
    const auto written = WriteWithBackup(this, save, [&] { return RepairSave(save); });
    if (!written)
        return;
    if (*written != EditResult::Done) {
        ShowRefusal(this, *written, caption);
        return;
    }
    ReloadAfterPutBack();
    ShowMessage(this, QStringLiteral("存档已修复。"), caption, MessageIcon::Information);
}

void CzebDlg::ReloadAfterPutBack()
{
    SaveContext& save = state_.save;
    // The slot is copied first because ShowRosterAndLists clears the panel, and that sets
    // shownSlot_ to 0.
    const int slot = shownSlot_;
    LoadRoster(save);
    LoadRulers(save);
    ShowRosterAndLists();
    // The general is shown again only if its slot is still in the reloaded roster; otherwise the
    // panel stays empty. setCurrentIndex runs no handler, so ShowGeneral is called directly.
    if (slot != 0 && IsRosterSlot(save, slot)) {
        generalList_->setCurrentIndex(FindEntry(generalList_, slot));
        ShowGeneral(slot);
    }
}

void CzebDlg::ShowLinkProblems(const std::vector<std::uint8_t>& bytes)
{
    // With no problems, nothing is shown; with problems, the save still stays open.
    const std::vector<LinkProblem> problems = FindLinkProblems(bytes);
    if (problems.empty())
        return;
    QStringList lines;
    for (const LinkProblem& problem : problems)
        lines << ProblemText(problem, bytes);
    ShowMessage(
        this,
        QStringLiteral("存档的武将名单有以下问题：\n%1\n\n存档照常打开。窗口菜单中的“修复存档”可以修复这些问题。")
            .arg(ListedLines(lines)),
        QStringLiteral("存档名单有误"), MessageIcon::Error);
}

void CzebDlg::OnSysCommand(int command)
{
    // The low four bits of a command belong to the window system.
    if ((command & 0xFFF0) == aboutCommand)
        ShowAbout();
    else if (command == SysCommand::minimize)
        showMinimized();
    else if (command == SysCommand::close)
        reject();
}

void CzebDlg::ShowWindowMenu(const QPoint& globalPosition)
{
    windowMenu_->popup(globalPosition);
}

void CzebDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // Reaches the window only from its background: labels and group boxes
    // let the click through, the other controls keep their own.
    ShowWindowMenu(event->globalPos());
}

void CzebDlg::RunCityDialog()
{
    // The dialog shares state_, so it works on the same open save. It starts on
    // state_.save.currentCity, which ShowGeneral sets from the shown general's city.
    CCity dialog(state_, this);
    dialog.exec();
}

void CzebDlg::ShowAbout()
{
    ShowAboutBox(this);
}

void CzebDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape never closes the window.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps QDialog's own Escape handling, which calls reject, from
        // running.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The drop's own bytes are read, not Qt's URLs of them, which lose a path's
// bytes that are not UTF-8.
void CzebDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a uri-list naming a local file is accepted, so any other drag shows as refused.
    if (FirstLocalFile(event->mimeData()->data(uriListType)))
        event->acceptProposedAction();
}

void CzebDlg::dropEvent(QDropEvent* event)
{
    // The path is read from the drop's data again; dragEnterEvent only decided whether the drop is
    // accepted.
    const std::optional<std::string> path = FirstLocalFile(event->mimeData()->data(uriListType));
    if (!path)
        return;
    event->acceptProposedAction();
    RunGuarded(this, [this, &path] { OpenDropped(*path); });
}

void CzebDlg::OpenByDialog()
{
    // The question about unsaved edits comes before the file dialog, so cancelling either one
    // leaves the current save open.
    if (!MayLeaveGeneral())
        return;
    const QString path = ChooseSaveFile(this);
    if (path.isEmpty())
        return;
    // The old save is closed only after a path was chosen. QFile::encodeName turns the chosen name
    // into local 8-bit bytes before it is made absolute.
    CloseSave(state_.save);
    LoadSave(AbsolutePath(QFile::encodeName(path).toStdString()), OpenedBy::Dialog);
}

void CzebDlg::OpenDropped(const std::string& path)
{
    // A path cut short to fit could name another file: refuse it whole.
    if (PathCharacterCount(path) > maxDroppedPathCharacters)
        throw FileError(path, std::strerror(ENAMETOOLONG), ENAMETOOLONG);
    if (!MayLeaveGeneral())
        return;
    // Unlike the dialog and argument paths, the dropped path is used as it came, without
    // AbsolutePath.
    CloseSave(state_.save);
    LoadSave(path, OpenedBy::Drop);
}

void CzebDlg::RecoverPendingEdits()
{
    RunGuarded(this, [this] {
        // The journal store is created on first use and kept in the save context for later calls.
        if (!state_.save.journals)
            state_.save.journals = UserJournalStore();
        for (const PendingJournal& pending : RecoverPendingJournals(state_.save.journals, state_.openFile)) {
            const QString save = DisplayPath(pending.savePath);
            // Rolled-back journals get an information message and discarded ones get no message;
            // every other result is reported as an error with its reason.
            if (pending.result == PendingJournal::Result::RolledBack)
                ShowMessage(this, QStringLiteral("上次的修改没有完成，存档已恢复到修改之前：\n%1").arg(save),
                            QStringLiteral("存档已恢复"), MessageIcon::Information);
            else if (pending.result != PendingJournal::Result::Discarded)
                ShowMessage(this,
                            QStringLiteral("上次对这个存档的修改没有完成，现在无法恢复：\n%1\n%2")
                                .arg(save, QString::fromLocal8Bit(pending.reason)),
                            QStringLiteral("无法恢复存档"), MessageIcon::Error);
        }
    });
}

void CzebDlg::OpenByArgument(const std::string& path)
{
    RunGuarded(this, [this, &path] {
        // There is no question about unsaved edits here; the current save is simply closed, then
        // the new one is loaded.
        CloseSave(state_.save);
        LoadSave(AbsolutePath(path), OpenedBy::Argument);
    });
}

void CzebDlg::LoadSave(const std::string& path, OpenedBy openedBy)
{
    SaveContext& save = state_.save;
    // image is filled inside the try block but used after it, by ShowLinkProblems.
    std::vector<std::uint8_t> image;
    try {
        OpenSave(save, path, state_.openFile);
        if (save.rolledBackOnOpen)
            ShowMessage(this, QStringLiteral("上次的修改没有完成，存档已恢复到修改之前。"),
                        QStringLiteral("存档已恢复"), MessageIcon::Information);
        // A file that is not a save goes to RejectFile, which clears the window, reports the file
        // and closes it.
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
        // The title, lists and buttons are reset before the exception goes on.
        ShowNoFile();
        throw;
    }
    // A save opened read-only can be looked at, not saved.
    const bool readOnly = IsReadOnly(save);
    // For example, a read-only open shows the base title, then the path in brackets, then the
    // read-only mark.
    setWindowTitle(baseTitle_ + QStringLiteral("  [") + DisplayPath(path) + QStringLiteral("]")
                   + (readOnly ? QStringLiteral(" [只读]") : QString()));
    ShowRosterAndLists();
    SetEnabled(Id::cityButton, true);
    // A dropped file is loaded for looking until a general is picked.
    SetEnabled(Id::saveButton, openedBy != OpenedBy::Drop && !readOnly);
    UpdateKeptActions();
    // Link problems are reported last, once the window already shows the new save.
    ShowLinkProblems(image);
}

void CzebDlg::ShowRosterAndLists()
{
    const SaveContext& save = state_.save;
    generalList_->clear();
    ClearGeneralPanel();
    // Roster slots start at 1; in this window slot 0 stands for no general shown. Each entry
    // carries its slot, so FindEntry can map a slot back to an entry.
    for (int slot = 1; slot <= save.roster.count; ++slot)
        AddEntry(generalList_, GeneralName(save.roster.ids[static_cast<std::size_t>(slot)]), slot);
    FillLists();
}

void CzebDlg::FillLists()
{
    const SaveContext& save = state_.save;
    // Ruler entries carry their position in the ruler list, not a roster slot. rulerList_ is not
    // cleared here, because both callers clear it first through ClearGeneralPanel.
    for (int ruler = 0; ruler < save.rulerList.count; ++ruler) {
        const int slot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
        AddEntry(rulerList_, GeneralName(save.roster.ids[static_cast<std::size_t>(slot)]), ruler);
    }
    cityList_->clear();
    for (int city = 0; city < cityCount; ++city)
        AddEntry(cityList_, FromGbk(CityNames[static_cast<std::size_t>(city)]), city);
    tacticPicker_->clear();
    for (int record = 0; record < tacticCount; ++record)
        AddEntry(tacticPicker_, NameOf(TacticTable[static_cast<std::size_t>(record)]), record);
    // No tactic is preselected; PickTactic acts only on an entry the user activates.
    tacticPicker_->setCurrentIndex(-1);
    itemList_->clear();
    for (int record = 0; record < itemCount; ++record)
        AddEntry(itemList_, NameOf(ItemTable[static_cast<std::size_t>(record)]), record);
    // First whatever the order of the names.
    itemList_->insertItem(0, QStringLiteral("（无）"), noItemEntry);
    // No item is selected until ShowGeneral picks the held one.
    itemList_->setCurrentIndex(-1);
}

void CzebDlg::RejectFile()
{
    ShowNoFile();
    ShowMessage(this, QStringLiteral("请确认打开的是Velmar的游戏存档文件"), QStringLiteral("无效的存档文件"),
                MessageIcon::Error);
    // The save is closed after the message, once the window has already been cleared.
    CloseSave(state_.save);
}

void CzebDlg::ShowNoFile()
{
    setWindowTitle(baseTitle_);
    generalList_->clear();
    ClearGeneralPanel();
    SetEnabled(Id::saveButton, false);
    SetEnabled(Id::cityButton, false);
    UpdateKeptActions();
}

void CzebDlg::ClearGeneralPanel()
{
    // Unlike ClearShownValues, this also empties the lists; it is used when no save, or a freshly
    // loaded one, is shown.
    ClearShownValues();
    tacticPicker_->clear();
    itemList_->clear();
    cityList_->clear();
    rulerList_->clear();
}

// Empties what shows a general, keeping the lists to choose from.
void CzebDlg::ClearShownValues()
{
    for (const FieldId field : basicFields)
        Control<QLineEdit>(*this, EditOf(field))->clear();
    for (const FieldId field : soldierFields)
        Control<QLineEdit>(*this, EditOf(field))->clear();
    tacticList_->clear();
    troopTypeBoxes_.uncheckAll();
    formationBoxes_.uncheckAll();
    itemList_->setCurrentIndex(-1);
    cityList_->setCurrentIndex(-1);
    rulerList_->setCurrentIndex(-1);
    // A shownSlot_ of 0 turns off the unsaved-edit check and makes Save refuse.
    shownSlot_ = 0;
}

void CzebDlg::SelectGeneral()
{
    const int slot = SelectedData(generalList_);
    if (slot < 0)
        return;
    // The user is asked only when edits are unsaved; if the answer keeps the current general, the
    // new one is not shown.
    if (HasUnsavedEdits() && !SelectAfterAsking(generalList_, shownSlot_, slot, [this] { return MayLeaveGeneral(); }))
        return;
    ShowGeneral(slot);
}

void CzebDlg::ShowGeneral(int slot)
{
    GeneralEdit& edit = state_.generalEdit;
    EditResult read = EditResult::Done;
    // A read that throws clears the panel before the exception goes on, so no half-read general
    // stays shown or can be saved.
    try {
        read = ReadGeneral(state_.save, slot, edit);
    } catch (...) {
        ShowNoGeneral();
        throw;
    }
    if (read != EditResult::Done) {
        ShowNoGeneral();
        ShowRefusal(this, read, QStringLiteral("无法显示武将"));
        return;
    }
    // Save is enabled here even for a dropped file, since picking a general is what makes a
    // dropped save editable.
    SetEnabled(Id::saveButton, !IsReadOnly(state_.save));
    for (const FieldId field : basicFields)
        ShowNumber(EditOf(field), MemberOf(edit, field));
    ShowTactics();
    troopTypeBoxes_.uncheckAll();
    troopTypeBoxes_.checkBitsOf(edit.troopTypes);
    formationBoxes_.uncheckAll();
    formationBoxes_.checkBitsOf(edit.formations);
    // A heldItem of 0 selects the "none" entry; any other code is looked up with FindItemByCode.
    SelectEntry(itemList_, edit.heldItem == noItemCode ? noItemEntry : FindItemByCode(edit.heldItem));
    for (const FieldId field : soldierFields)
        ShowNumber(EditOf(field), MemberOf(edit, field));
    // WriteGeneralToSave compares the chosen ruler against originalRuler, and the city dialog
    // opens on currentCity.
    state_.save.originalRuler = edit.rulerIndex;
    SelectEntry(rulerList_, edit.rulerIndex);
    state_.save.currentCity = edit.cityIndex;
    SelectEntry(cityList_, edit.cityIndex);
    shownSlot_ = slot;
    // The reference values are taken from the panel just filled, not from edit, so the later
    // comparison sets like against like.
    shownValues_ = GatherPanel();
    // The experience as read is passed to the value warnings and to the read-back after a save.
    storedExperience_ = edit.experience;
}

// After a read that failed or was refused the panel shows no general, and
// nothing can be saved until a general has been read whole.
void CzebDlg::ShowNoGeneral()
{
    ClearShownValues();
    generalList_->setCurrentIndex(-1);
    SetEnabled(Id::saveButton, false);
}

bool CzebDlg::HasUnsavedEdits() const
{
    // With no general shown or no save open, there is nothing to lose.
    return shownSlot_ != 0 && IsOpen(state_.save) && GatherPanel() != shownValues_;
}

bool CzebDlg::MayLeaveGeneral()
{
    if (!HasUnsavedEdits())
        return true;
    // roster.ids is indexed by slot, the same slot numbers the general list carries.
    const int id = state_.save.roster.ids[static_cast<std::size_t>(shownSlot_)];
    return MayDropEdits(this, GeneralName(id).trimmed(), [this] { return SaveGeneral(); });
}

void CzebDlg::ShowTactics()
{
    ShowTacticEntries(ShownTactics(state_.generalEdit.tactics));
}

void CzebDlg::ShowTacticEntries(const std::vector<TacticEntry>& entries)
{
    tacticList_->clear();
    for (const TacticEntry& entry : entries) {
        const int position
            = AddEntry(tacticList_, NameOf(TacticTable[static_cast<std::size_t>(entry.record)]), entry.record);
        // Entries without a slot leave the role unset, and ListedTactics reads an unset role back
        // as nullopt.
        if (entry.slot)
            tacticList_->item(position)->setData(tacticSlotRole, *entry.slot);
    }
}

std::vector<TacticEntry> CzebDlg::ListedTactics() const
{
    std::vector<TacticEntry> entries;
    for (int i = 0; i < tacticList_->count(); ++i) {
        const QVariant slot = tacticList_->item(i)->data(tacticSlotRole);
        entries.push_back(
            {EntryData(tacticList_, i), slot.isValid() ? std::optional<int>(slot.toInt()) : std::nullopt});
    }
    return entries;
}

void CzebDlg::PickTactic()
{
    const int pick = SelectedData(tacticPicker_);
    if (pick < 0)
        return;
    // PickIntoSlots works on the listed entries and the shared tacticCursor; the list is then
    // rebuilt from its result.
    const TacticPick picked = PickIntoSlots(ListedTactics(), state_.tacticCursor, pick);
    // Even when the pick is overfull, the rebuilt list below is still shown after the message.
    if (picked.overfull)
        ShowMessage(this, QStringLiteral("n>4"), {}, MessageIcon::None);
    ShowTacticEntries(picked.entries);
}

CzebDlg::PanelValues CzebDlg::GatherPanel() const
{
    PanelValues values;
    // What the panel cannot show keeps what the record holds: the tactic
    // slots past the list, a held item without a record, the flag bits
    // without a check box.
    GeneralEdit& edit = values.edit;
    edit = state_.generalEdit;
    for (const FieldId field : basicFields)
        MemberOf(edit, field) = NumberOf(EditOf(field));
    GatherTacticCodes(ListedTactics(), edit.tactics);
    const int item = SelectedData(itemList_);
    // A value of -1 means nothing is selected and leaves heldItem as read; only -2, the "none"
    // entry, clears it.
    if (item == noItemEntry)
        edit.heldItem = noItemCode;
    else if (item >= 0)
        edit.heldItem = ItemTable[static_cast<std::size_t>(item)].code;
    // gather is given the current bits, so bits that have no check box pass through unchanged.
    edit.formations = formationBoxes_.gather(edit.formations);
    edit.troopTypes = troopTypeBoxes_.gather(edit.troopTypes);
    for (const FieldId field : soldierFields)
        MemberOf(edit, field) = NumberOf(EditOf(field));
    // -1 when nothing is selected; WriteGeneralToSave then leaves the city or the ruler as it is.
    values.city = SelectedData(cityList_);
    values.ruler = SelectedData(rulerList_);
    return values;
}

QStringList CzebDlg::ValueWarnings() const
{
    QList<TypedValue> typed;
    const auto add = [&](FieldId field) {
        // Every field is checked against storedExperience_, the experience as last read or
        // written.
        typed.append(TypedGeneralValue(field, Control<QLineEdit>(*this, EditOf(field))->text(), storedExperience_));
    };
    std::for_each(basicFields.begin(), basicFields.end(), add);
    std::for_each(soldierFields.begin(), soldierFields.end(), add);
    return ReadBackWarnings(typed);
}

void CzebDlg::SaveGeneralClicked()
{
    (void)SaveGeneral();
}

bool CzebDlg::SaveGeneral()
{
    SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        ShowMessage(this, QStringLiteral("请确认已经打开存档文件"), QStringLiteral("没有打开存档文件"),
                    MessageIcon::Information);
        return false;
    }
    // Either value being 0 means no general has been read, so nothing is written.
    if (save.currentGeneralBase == 0 || shownSlot_ == 0) {
        ShowMessage(this, QStringLiteral("请先选择一个要修改属性的武将"), QStringLiteral("没有选择武将"),
                    MessageIcon::Information);
        return false;
    }

    const PanelValues values = GatherPanel();
    // The warnings come from the edits' texts, and the user may still choose to write.
    if (const QStringList warnings = ValueWarnings(); !warnings.isEmpty() && !AskToWriteAnyway(this, warnings))
        return false;

    if (!WriteGeneralToSave(shownSlot_, values))
        return false;
    // Only a successful write moves shownValues_ to the written values, which clears the unsaved
    // state.
    shownValues_ = values;
    // The stored experience is updated through ReadBack from the value just written.
    storedExperience_
        = ReadBack(*GeneralFieldRow(FieldId::experience).written, values.edit.experience, storedExperience_);
    return true;
}

// Every write of a Save, once everything has been checked and the user has
// agreed: the general's values, its city, its ruler.
bool CzebDlg::WriteGeneralToSave(int slot, const PanelValues& values)
{
    SaveContext& save = state_.save;
    const QString refusedCaption = QStringLiteral("未保存");
    GeneralEdit& edit = state_.generalEdit;
    // state_.generalEdit takes the panel's values before the write, so it holds them even when the
    // write is refused.
    edit = values.edit;
    // The values, the move and the new ruler go into the file together, or
    // nothing does.
    GeneralChanges changes;
    changes.values = edit;
    // A city of -1 is not sent. A ruler equal to originalRuler is not sent either, so a Save that
    // keeps the ruler asks for no ruler change.
    if (values.city != -1)
        changes.city = values.city;
    if (values.ruler != -1 && values.ruler != save.originalRuler)
        changes.ruler = values.ruler;
    const auto written = WriteWithBackup(this, save, [&] { return SaveGeneralChanges(save, slot, changes); });
    if (!written)
        return false;
    if (const EditResult saved = *written; saved != EditResult::Done) {
        // A refused ruler does not stay chosen, or every later Save of this
        // general would be refused too.
        if (IsRulerRefusal(saved, save))
            SelectEntry(rulerList_, save.originalRuler);
        ShowMessage(this, RefusalText(saved, save) + QStringLiteral("\n存档没有被修改。"), refusedCaption,
                    MessageIcon::Error);
        return false;
    }
    ShowMessage(this, QStringLiteral("修改存档成功!"), QStringLiteral("标题"), MessageIcon::Information);
    return true;
}

void CzebDlg::CheckAllTroopTypes()
{
    troopTypeBoxes_.checkAll();
}

void CzebDlg::CheckAllFormations()
{
    formationBoxes_.checkAll();
}

void CzebDlg::SearchGeneral()
{
    // The text is encoded to GBK and cut to searchBytes bytes; an empty result does nothing.
    const std::string text = ToGbk(Control<QLineEdit>(*this, Id::searchText)->text()).substr(0, searchBytes);
    if (text.empty())
        return;
    const SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        ShowMessage(this, QStringLiteral("没有打开存档文件"), QStringLiteral("提示"), MessageIcon::Information);
        return;
    }
    // An unknown name and a known name without a slot in this roster each get a message of their
    // own.
    const auto [nameKnown, slot] = FindGeneralByName(text, save.roster);
    if (!nameKnown) {
        ShowMessage(this, QStringLiteral("本存档没有该武将的信息"), QStringLiteral("没有找到"),
                    MessageIcon::Information);
        return;
    }
    if (slot < 0) {
        ShowMessage(this, QStringLiteral("没有找到"), {}, MessageIcon::None);
        return;
    }
    const int entry = FindEntry(generalList_, slot);
    // The slot must be in the general list, and unsaved edits must be settled first.
    // setCurrentIndex runs no handler, which is why ShowGeneral follows it.
    if (entry < 0 || !MayLeaveGeneral())
        return;
    generalList_->setCurrentIndex(entry);
    ShowGeneral(slot);
}

void CzebDlg::ShowNumber(int id, std::int32_t value)
{
    Control<QLineEdit>(*this, id)->setText(TextFromNumber(value));
}

std::int32_t CzebDlg::NumberOf(int id) const
{
    return NumberFromText(Control<QLineEdit>(*this, id)->text());
}

void CzebDlg::SetEnabled(int id, bool enabled)
{
    // FindControl returns the control without a type, so any control can be enabled or disabled by
    // its id.
    FindControl(*this, id)->setEnabled(enabled);
}

} // namespace velmar::ui
