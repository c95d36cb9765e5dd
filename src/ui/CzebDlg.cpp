#include "ui/CzebDlg.h"

#include "data/ReferenceTables.h"
#include "save/Edits.h"
#include "save/Transaction.h"
#include "ui/GbkQString.h"
#include "ui/CAboutDlg.h"
#include "ui/CCity.h"
#include "ui/DialogBuilder.h"
#include "ui/EditNumber.h"
#include "ui/EditorState.h"
#include "ui/FileErrorGuard.h"
#include "ui/ListControls.h"
#include "ui/OpenFileDialog.h"
#include "ui/Refusals.h"
#include "ui/Resources.h"
#include "ui/UserMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace velmar::ui {

namespace {

namespace Id {
constexpr int generalList = 1000;
constexpr int openButton = 1007;
constexpr int saveButton = 1008;
constexpr int checkAllTroopTypes = 1019;
constexpr int tacticList = 1024;
constexpr int tacticPicker = 1031;
constexpr int checkAllFormations = 1033;
constexpr int itemList = 1034;
constexpr int searchText = 1039;
constexpr int searchButton = 1038;
constexpr int cityButton = 1040;
constexpr int aboutButton = 1043;
constexpr int rulerList = 1041;
constexpr int cityList = 1042;
} // namespace Id

const QString mainTemplate = QStringLiteral(":/templates/102.json");

struct NumberField {
    int edit;
    std::int32_t GeneralEdit::*member;
};

// The number edits, in the order the panel shows and gathers them: the
// basic values before the tactics, the soldiers after the held item.
constexpr std::array<NumberField, 8> basicFields = {{
    {1001, &GeneralEdit::bodyTotal},
    {1009, &GeneralEdit::bodyCurrent},
    {1002, &GeneralEdit::skillTotal},
    {1010, &GeneralEdit::skillCurrent},
    {1003, &GeneralEdit::experience},
    {1004, &GeneralEdit::level},
    {1005, &GeneralEdit::force},
    {1006, &GeneralEdit::intellect},
}};
constexpr std::array<NumberField, 4> soldierFields = {{
    {1022, &GeneralEdit::smallSoldier1},
    {1036, &GeneralEdit::smallSoldier2},
    {1035, &GeneralEdit::bigSoldier1},
    {1037, &GeneralEdit::bigSoldier2},
}};

constexpr int tacticSlots = 4;
constexpr std::uint8_t emptySlot = 0xFF;
// Which tactic slot of the record a tactic list entry shows. Only entries
// that show a general as read carry it; a pick rebuilds the list without.
constexpr int tacticSlotRole = Qt::UserRole + 1;

// The longest path a drop hands over: its buffer holds 255 characters with
// the terminating zero.
constexpr qsizetype maxDroppedPathCharacters = 254;
constexpr qsizetype searchBytes = 19;

QString NameOf(const CodedName& record)
{
    return FromGbk(std::string_view(record.name));
}

QString GeneralName(int id)
{
    return FromGbk(GeneralNameOf(id));
}

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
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
    BuildDialog(LoadDialogTemplate(mainTemplate), *this);
    generalList_ = Control<QComboBox>(*this, Id::generalList);
    tacticPicker_ = Control<QComboBox>(*this, Id::tacticPicker);
    tacticList_ = Control<QListWidget>(*this, Id::tacticList);
    itemList_ = Control<QComboBox>(*this, Id::itemList);
    rulerList_ = Control<QComboBox>(*this, Id::rulerList);
    cityList_ = Control<QComboBox>(*this, Id::cityList);
    setWindowIcon(QIcon(QStringLiteral(":/icons/velmar-editor.png")));
    ConnectHandlers();
    OnInitDialog();
}

CzebDlg::~CzebDlg()
{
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
    clicked(Id::saveButton, &CzebDlg::SaveGeneral);
    clicked(Id::searchButton, &CzebDlg::SearchGeneral);
    // The lists answer the user's choice only: a selection made from code
    // runs no handler.
    connect(generalList_, &QComboBox::activated, this, Guarded(this, &CzebDlg::SelectGeneral));
    connect(tacticPicker_, &QComboBox::activated, this, Guarded(this, &CzebDlg::PickTactic));
    clicked(Id::cityButton, &CzebDlg::RunCityDialog);
    clicked(Id::aboutButton, &CzebDlg::ShowAbout);
}

void CzebDlg::accept()
{
}

void CzebDlg::BuildWindowMenu()
{
    // The window manager's own menu cannot take items of ours, so the window
    // has a menu of its own with the commands the toolkit carries out.
    windowMenu_ = new QMenu(this);
    windowMenu_->setFont(font());
    const auto add = [this](const QString& text, int command) {
        QAction* action = windowMenu_->addAction(text);
        action->setData(command);
        connect(action, &QAction::triggered, this,
                [this, command] { RunGuarded(this, [this, command] { OnSysCommand(command); }); });
    };
    add(QStringLiteral("最小化(&N)"), SysCommand::minimize);
    add(QStringLiteral("关闭(&C)"), SysCommand::close);
    const QString about = LoadString(aboutString);
    if (!about.isEmpty()) {
        windowMenu_->addSeparator();
        add(about, aboutCommand);
    }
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
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier) {
        ShowWindowMenu(mapToGlobal(QPoint(0, 0)));
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CzebDlg::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void CzebDlg::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    RunGuarded(this, [this, url = urls.first()] { OpenDropped(url); });
}

void CzebDlg::OpenByDialog()
{
    const QString path = ChooseSaveFile(this);
    if (path.isEmpty())
        return;
    CloseSave(state_.save);
    LoadSave(QFileInfo(path).absoluteFilePath(), OpenedBy::Dialog);
}

void CzebDlg::OpenDropped(const QUrl& url)
{
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    // A path cut short to fit could name another file: refuse it whole.
    if (path.toUcs4().size() > maxDroppedPathCharacters)
        throw FileError(LocalPath(path), std::strerror(ENAMETOOLONG), ENAMETOOLONG);
    CloseSave(state_.save);
    LoadSave(path, OpenedBy::Drop);
}

void CzebDlg::RecoverPendingEdits()
{
    RunGuarded(this, [this] {
        if (!state_.save.journals)
            state_.save.journals = UserJournalStore();
        for (const PendingJournal& pending : RecoverPendingJournals(state_.save.journals, state_.openFile)) {
            const QString save = QFile::decodeName(QByteArray::fromStdString(pending.savePath));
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

void CzebDlg::OpenByArgument(const QString& path)
{
    RunGuarded(this, [this, path] {
        CloseSave(state_.save);
        LoadSave(QFileInfo(path).absoluteFilePath(), OpenedBy::Argument);
    });
}

void CzebDlg::LoadSave(const QString& path, OpenedBy openedBy)
{
    SaveContext& save = state_.save;
    OpenSave(save, LocalPath(path), state_.openFile);
    if (save.rolledBackOnOpen)
        ShowMessage(this, QStringLiteral("上次的修改没有完成，存档已恢复到修改之前。"), QStringLiteral("存档已恢复"),
                    MessageIcon::Information);
    if (!IsSaveFile(save)) {
        RejectFile();
        return;
    }
    setWindowTitle(baseTitle_ + QStringLiteral("  [") + path + QStringLiteral("]"));
    generalList_->clear();
    ClearGeneralPanel();
    LoadRoster(save);
    for (int slot = 1; slot <= save.roster.count; ++slot)
        AddEntry(generalList_, GeneralName(save.roster.ids[static_cast<std::size_t>(slot)]), slot);
    rulerList_->clear();
    LoadRulers(save);
    FillLists();
    SetEnabled(Id::cityButton, true);
    // A dropped file is loaded for looking until a general is picked.
    SetEnabled(Id::saveButton, openedBy != OpenedBy::Drop);
}

void CzebDlg::FillLists()
{
    const SaveContext& save = state_.save;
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
    tacticPicker_->setCurrentIndex(-1);
    itemList_->clear();
    for (int record = 0; record < itemCount; ++record)
        AddEntry(itemList_, NameOf(ItemTable[static_cast<std::size_t>(record)]), record);
}

void CzebDlg::RejectFile()
{
    generalList_->clear();
    ClearGeneralPanel();
    ShowMessage(this, QStringLiteral("请确认打开的是Velmar的游戏存档文件"), QStringLiteral("无效的存档文件"),
                MessageIcon::Error);
    CloseSave(state_.save);
    SetEnabled(Id::saveButton, false);
    SetEnabled(Id::cityButton, false);
}

void CzebDlg::ClearGeneralPanel()
{
    for (const NumberField& field : basicFields)
        Control<QLineEdit>(*this, field.edit)->clear();
    for (const NumberField& field : soldierFields)
        Control<QLineEdit>(*this, field.edit)->clear();
    tacticPicker_->clear();
    tacticList_->clear();
    UncheckTroopTypes();
    UncheckFormations();
    itemList_->clear();
    cityList_->clear();
    rulerList_->clear();
}

void CzebDlg::SelectGeneral()
{
    const int slot = SelectedData(generalList_);
    if (slot < 0)
        return;
    GeneralEdit& edit = state_.generalEdit;
    if (const EditResult read = ReadGeneral(state_.save, slot, edit); read != EditResult::Done) {
        ShowRefusal(this, read, QStringLiteral("无法显示武将"));
        return;
    }
    SetEnabled(Id::saveButton, true);
    for (const NumberField& field : basicFields)
        ShowNumber(field.edit, edit.*field.member);
    ShowTactics();
    UncheckTroopTypes();
    ShowTroopTypes(edit.troopTypes);
    UncheckFormations();
    ShowFormations(edit.formations);
    SelectEntry(itemList_, FindItemByCode(edit.heldItem));
    for (const NumberField& field : soldierFields)
        ShowNumber(field.edit, edit.*field.member);
    state_.save.originalRuler = edit.rulerIndex;
    SelectEntry(rulerList_, edit.rulerIndex);
    state_.save.currentCity = edit.cityIndex;
    SelectEntry(cityList_, edit.cityIndex);
}

void CzebDlg::ShowTactics()
{
    tacticList_->clear();
    for (int slot = 0; slot < tacticSlots; ++slot) {
        const int record = FindTacticByCode(state_.generalEdit.tactics[static_cast<std::size_t>(slot)]);
        if (record < 0)
            continue;
        const int position = AddEntry(tacticList_, NameOf(TacticTable[static_cast<std::size_t>(record)]), record);
        tacticList_->item(position)->setData(tacticSlotRole, slot);
    }
}

void CzebDlg::PickTactic()
{
    const int pick = SelectedData(tacticPicker_);
    if (pick < 0)
        return;
    std::array<std::uint8_t, tacticSlots> slotBuffer;
    slotBuffer.fill(emptySlot);
    const int count = tacticList_->count();
    if (count > tacticSlots)
        ShowMessage(this, QStringLiteral("n>4"), {}, MessageIcon::None);
    // Only the first four entries have slots.
    const int held = std::min(count, tacticSlots);
    for (int i = 0; i < held; ++i)
        slotBuffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(EntryData(tacticList_, i));

    if (!state_.tacticCursor)
        state_.tacticCursor = static_cast<std::int8_t>(held - 1);
    const int next = (*state_.tacticCursor + 1) % tacticSlots;
    state_.tacticCursor = static_cast<std::int8_t>(next);
    slotBuffer[static_cast<std::size_t>(next)] = static_cast<std::uint8_t>(pick);

    tacticList_->clear();
    for (const std::uint8_t record : slotBuffer)
        if (record != emptySlot)
            AddEntry(tacticList_, NameOf(TacticTable[record]), record);
}

void CzebDlg::GatherTactics()
{
    auto& tactics = state_.generalEdit.tactics;
    const int count = std::min(tacticList_->count(), tacticSlots);
    bool asRead = true;
    for (int i = 0; i < count; ++i)
        asRead = asRead && tacticList_->item(i)->data(tacticSlotRole).isValid();
    for (int i = 0; i < count; ++i) {
        const int code = TacticTable[static_cast<std::size_t>(EntryData(tacticList_, i))].code;
        // A list as the general was shown goes back to the slots its entries
        // came from, so that a slot whose code has no tactic keeps its place.
        const int slot = asRead ? tacticList_->item(i)->data(tacticSlotRole).toInt() : i;
        tactics[static_cast<std::size_t>(slot)] = code;
    }
}

void CzebDlg::SaveGeneral()
{
    SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        ShowMessage(this, QStringLiteral("请确认已经打开存档文件"), QStringLiteral("没有打开存档文件"),
                    MessageIcon::Information);
        return;
    }
    if (save.currentGeneralBase == 0) {
        ShowMessage(this, QStringLiteral("请先选择一个要修改属性的武将"), QStringLiteral("没有选择武将"),
                    MessageIcon::Information);
        return;
    }

    const int slot = SelectedData(generalList_);
    const int city = SelectedData(cityList_);
    const int ruler = SelectedData(rulerList_);

    GeneralEdit& edit = state_.generalEdit;
    for (const NumberField& field : basicFields)
        edit.*field.member = NumberOf(field.edit);
    GatherTactics();
    const int item = SelectedData(itemList_);
    edit.heldItem = item >= 0 ? ItemTable[static_cast<std::size_t>(item)].code : 0;
    edit.formations = 0;
    for (const FlagBit& bit : FormationBits)
        if (IsChecked(bit.checkBox))
            edit.formations += bit.value;
    edit.troopTypes = 0;
    for (const FlagBit& bit : TroopTypeBits)
        if (IsChecked(bit.checkBox))
            edit.troopTypes += bit.value;
    for (const NumberField& field : soldierFields)
        edit.*field.member = NumberOf(field.edit);

    // The values, the move and the new ruler go into the file together, or
    // nothing does.
    GeneralChanges changes;
    changes.values = edit;
    if (city != -1)
        changes.city = city;
    if (ruler != -1 && ruler != save.originalRuler)
        changes.ruler = ruler;
    if (const EditResult saved = SaveGeneralChanges(save, slot, changes); saved != EditResult::Done) {
        ShowMessage(this, RefusalText(saved, save) + QStringLiteral("\n存档没有被修改。"), QStringLiteral("未保存"),
                    MessageIcon::Error);
        return;
    }
    ShowMessage(this, QStringLiteral("修改存档成功!"), QStringLiteral("标题"), MessageIcon::Information);
}

void CzebDlg::CheckAllTroopTypes()
{
    for (const FlagBit& bit : TroopTypeBits)
        SetChecked(bit.checkBox, true);
}

void CzebDlg::CheckAllFormations()
{
    for (const FlagBit& bit : FormationBits)
        SetChecked(bit.checkBox, true);
}

void CzebDlg::UncheckTroopTypes()
{
    for (const FlagBit& bit : TroopTypeBits)
        SetChecked(bit.checkBox, false);
}

void CzebDlg::ShowTroopTypes(int value)
{
    for (const FlagBit& bit : TroopTypeBits)
        if (value & bit.value)
            SetChecked(bit.checkBox, true);
}

void CzebDlg::UncheckFormations()
{
    for (const FlagBit& bit : FormationBits)
        SetChecked(bit.checkBox, false);
}

void CzebDlg::ShowFormations(int value)
{
    for (const FlagBit& bit : FormationBits)
        if (value & bit.value)
            SetChecked(bit.checkBox, true);
}

void CzebDlg::SearchGeneral()
{
    const std::string text = ToGbk(Control<QLineEdit>(*this, Id::searchText)->text()).substr(0, searchBytes);
    if (text.empty())
        return;
    const SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        ShowMessage(this, QStringLiteral("没有打开存档文件"), QStringLiteral("提示"), MessageIcon::Information);
        return;
    }
    int found = -1;
    for (int id = 1; id < generalNameCount && found < 0; ++id)
        if (GeneralNames[static_cast<std::size_t>(id)].starts_with(text))
            found = id;
    if (found < 0) {
        ShowMessage(this, QStringLiteral("本存档没有该武将的信息"), QStringLiteral("没有找到"),
                    MessageIcon::Information);
        return;
    }
    int slot = -1;
    for (int s = 1; s <= save.roster.count && slot < 0; ++s)
        if (save.roster.ids[static_cast<std::size_t>(s)] == found)
            slot = s;
    if (slot < 0) {
        ShowMessage(this, QStringLiteral("没有找到"), {}, MessageIcon::None);
        return;
    }
    const int entry = FindEntry(generalList_, slot);
    if (entry < 0)
        return;
    generalList_->setCurrentIndex(entry);
    SelectGeneral();
}

void CzebDlg::SetChecked(int id, bool checked)
{
    Control<QCheckBox>(*this, id)->setChecked(checked);
}

bool CzebDlg::IsChecked(int id) const
{
    return Control<QCheckBox>(*this, id)->isChecked();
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
    FindControl(*this, id)->setEnabled(enabled);
}

} // namespace velmar::ui
