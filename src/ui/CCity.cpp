#include "ui/CCity.h"

#include "data/CityDialogId.h"
#include "data/ReferenceTables.h"
#include "save/Edits.h"
#include "ui/GbkQString.h"
#include "ui/DialogBuilder.h"
#include "ui/EditNumber.h"
#include "ui/EditorState.h"
#include "ui/FileErrorGuard.h"
#include "ui/KeptEdits.h"
#include "ui/ListControls.h"
#include "ui/Refusals.h"
#include "ui/UserMessage.h"
#include "ui/ValueCheck.h"
#include "ui/WheelGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace velmar::ui {

namespace {

const QString cityTemplate = QStringLiteral(":/templates/city-dialog.json");

namespace Id = CityDialogId;

// The five number edits, in the order the selection shows them and the
// apply step reads them. Their edits and labels are the fields' rows in the
// window's label table.
constexpr std::array numberEdits = {
    FieldId::reserveCap, FieldId::reserve, FieldId::money, FieldId::population, FieldId::defense,
};

const QString noRuler = QStringLiteral("无");

// The ruler records a city's rulerIndex can name: one more than the ruler
// list holds (the last record is read but not listed), and no more than 32,
// since record 32 and later would lie in the city area.
constexpr int maxRulerRecords = 32;
int RulerRecordCount(const SaveContext& save)
{
    return std::min(save.rulerList.count + 1, maxRulerRecords);
}

} // namespace

CCity::CCity(EditorState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state)
{
    BuildDialog(LoadDialogTemplate(cityTemplate), *this);
    cityList_ = Control<QComboBox>(*this, Id::cityList);

    // No push button may become the default, or Enter would press it.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(cityList_, &QComboBox::activated, this, Guarded(this, &CCity::SelectCity));
    connect(Control<QPushButton>(*this, Id::apply), &QPushButton::clicked, this, Guarded(this, &CCity::Apply));
    connect(Control<QPushButton>(*this, Id::cancel), &QPushButton::clicked, this, &CCity::reject);
    for (const FieldId field : numberEdits)
        connect(Control<QLineEdit>(*this, EditOf(field)), &QLineEdit::textChanged, this, &CCity::EnableApply);
    connect(Control<QCheckBox>(*this, Id::fillStock), &QCheckBox::clicked, this, &CCity::EnableApply);
    IgnoreWheelWithoutFocus(*this);

    RunGuarded(this, [this] { OnInitDialog(); });
}

void CCity::accept() { }

void CCity::reject()
{
    bool leave = false;
    RunGuarded(this, [this, &leave] { leave = MayLeaveCity(); });
    if (leave)
        QDialog::reject();
}

void CCity::OnInitDialog()
{
    for (int city = 0; city < cityCount; ++city)
        AddEntry(cityList_, FromGbk(CityNames[static_cast<std::size_t>(city)]), city);
    Control<QPushButton>(*this, Id::apply)->setEnabled(false);

    const int current = state_.save.currentCity;
    if (current == -1) {
        cityList_->setCurrentIndex(-1);
        SetNumbersEnabled(false);
        return;
    }
    const int entry = FindEntry(cityList_, current);
    if (entry < 0)
        return; // nothing selected; the edits stay enabled and empty
    cityList_->setCurrentIndex(entry);
    ShowCity(current); // selecting from code runs no handler
}

void CCity::SelectCity()
{
    const int city = SelectedData(cityList_);
    if (HasUnsavedEdits() && !SelectAfterAsking(cityList_, shownCity_, city, [this] { return MayLeaveCity(); }))
        return;
    ShowCity(city);
}

void CCity::ShowCity(int city)
{
    EditResult read = EditResult::Done;
    try {
        read = ReadCity(state_.save, city, state_.cityEdit);
    } catch (...) {
        ShowNoCity();
        throw;
    }
    if (read != EditResult::Done) {
        ShowNoCity();
        ShowMessage(this, RefusalText(read), QStringLiteral("无法显示城池"), MessageIcon::Error);
        return;
    }
    readFailed_ = false;
    for (const FieldId field : numberEdits)
        Control<QLineEdit>(*this, EditOf(field))->setText(TextFromNumber(CityFieldRow(field).of(state_.cityEdit)));
    // After the texts, whose change notifications enabled it.
    Control<QPushButton>(*this, Id::apply)->setEnabled(false);
    ShowRuler(state_.cityEdit.rulerIndex);
    SetNumbersEnabled(true);
    shownCity_ = city;
    shownValues_ = state_.cityEdit;
    storedMoney_ = state_.cityEdit.money;
}

// After a read that failed or was refused the edits show nothing, so that
// no other city's numbers can be written into the selected one.
void CCity::ShowNoCity()
{
    readFailed_ = true;
    shownCity_ = -1;
    for (const FieldId field : numberEdits)
        Control<QLineEdit>(*this, EditOf(field))->clear();
    Control<QLineEdit>(*this, Id::rulerName)->clear();
    SetNumbersEnabled(false);
    Control<QPushButton>(*this, Id::apply)->setEnabled(false);
}

void CCity::ShowRuler(int rulerIndex)
{
    auto* name = Control<QLineEdit>(*this, Id::rulerName);
    name->setText(noRuler);
    // Every ruler record has a name, the first and the last (unlisted) one
    // included; any other index names no ruler.
    const SaveContext& save = state_.save;
    if (rulerIndex >= 0 && rulerIndex < RulerRecordCount(save)) {
        const int slot = save.rulerList.entries[static_cast<std::size_t>(rulerIndex)];
        name->setText(FromGbk(GeneralNameOf(save.roster.ids[static_cast<std::size_t>(slot)])));
    }
}

void CCity::Apply()
{
    if (ApplyToCity())
        done(QDialog::Accepted);
}

CityEdit CCity::GatherNumbers() const
{
    CityEdit values = shownValues_; // rulerIndex as read
    for (const FieldId field : numberEdits)
        CityFieldRow(field).of(values) = NumberFromText(Control<QLineEdit>(*this, EditOf(field))->text());
    return values;
}

bool CCity::HasUnsavedEdits() const
{
    return shownCity_ >= 0 && GatherNumbers() != shownValues_;
}

bool CCity::MayLeaveCity()
{
    if (!HasUnsavedEdits())
        return true;
    return MayDropEdits(this, FromGbk(CityNames[static_cast<std::size_t>(shownCity_)]).trimmed(),
                        [this] { return ApplyToCity(); });
}

bool CCity::ApplyToCity()
{
    const int city = SelectedData(cityList_);
    if (city == -1) {
        ShowMessage(this, QStringLiteral("请选则一个城池"), QStringLiteral("提示"), MessageIcon::Information);
        return false;
    }
    QList<TypedValue> typed;
    for (const FieldId field : numberEdits)
        typed.append(TypedCityValue(field, Control<QLineEdit>(*this, EditOf(field))->text(), storedMoney_));
    if (const QStringList warnings = ReadBackWarnings(typed); !warnings.isEmpty() && !AskToWriteAnyway(this, warnings))
        return false;
    const bool fill = Control<QCheckBox>(*this, Id::fillStock)->isChecked();
    return WriteCityToSave(city, GatherNumbers(), fill ? StockFill::Fill : StockFill::Leave);
}

// Every write of "确定", once everything has been checked and the user has
// agreed: the city's numbers, then the stock.
bool CCity::WriteCityToSave(int city, const CityEdit& values, StockFill stock)
{
    // The numbers and the stock go into the file together, or nothing does.
    state_.cityEdit = values;
    const auto applied = WriteWithBackup(this, state_.save,
                                         [&] { return ApplyCityChanges(state_.save, city, state_.cityEdit, stock); });
    if (!applied)
        return false;
    if (const EditResult written = *applied; written != EditResult::Done) {
        ShowMessage(this, RefusalText(written) + QStringLiteral("\n存档没有被修改。"), QStringLiteral("无法修改城池"),
                    MessageIcon::Error);
        return false;
    }
    shownValues_ = values;
    storedMoney_ = ReadBack(*CityFieldRow(FieldId::money).written, values.money, storedMoney_);
    Control<QPushButton>(*this, Id::apply)->setEnabled(false);
    return true;
}

void CCity::EnableApply()
{
    // Nothing is applied over a city that could not be read, nor to a save
    // opened read-only.
    if (!readFailed_ && !IsReadOnly(state_.save))
        Control<QPushButton>(*this, Id::apply)->setEnabled(true);
}

void CCity::SetNumbersEnabled(bool enabled)
{
    for (const FieldId field : numberEdits)
        Control<QLineEdit>(*this, EditOf(field))->setEnabled(enabled);
}

} // namespace velmar::ui
