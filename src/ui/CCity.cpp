#include "ui/CCity.h"

#include "data/ReferenceTables.h"
#include "save/Edits.h"
#include "ui/GbkQString.h"
#include "ui/DialogBuilder.h"
#include "ui/EditNumber.h"
#include "ui/EditorState.h"
#include "ui/FileErrorGuard.h"
#include "ui/ListControls.h"
#include "ui/Refusals.h"
#include "ui/UserMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace velmar::ui {

namespace {

const QString cityTemplate = QStringLiteral(":/templates/129.json");

namespace Id {
constexpr int cityList = 1040;
constexpr int apply = 1041;
constexpr int cancel = 1042;
constexpr int reserveCap = 1043;
constexpr int money = 1044;
constexpr int reserve = 1045;
constexpr int population = 1046;
constexpr int fillStock = 1047;
constexpr int defense = 1048;
constexpr int rulerName = 1049;
} // namespace Id

// The five number edits and their CityEdit fields, in the order the
// selection shows them and the apply step reads them.
struct NumberEdit {
    int id;
    std::int32_t CityEdit::*field;
};
constexpr std::array<NumberEdit, 5> numberEdits = {{
    {Id::reserveCap, &CityEdit::reserveCap},
    {Id::reserve, &CityEdit::reserve},
    {Id::money, &CityEdit::money},
    {Id::population, &CityEdit::population},
    {Id::defense, &CityEdit::defense},
}};

const QString noRuler = QStringLiteral("无");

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
    connect(Control<QPushButton>(*this, Id::cancel), &QPushButton::clicked, this, &QDialog::reject);
    for (const NumberEdit& edit : numberEdits)
        connect(Control<QLineEdit>(*this, edit.id), &QLineEdit::textChanged, this, &CCity::EnableApply);
    connect(Control<QCheckBox>(*this, Id::fillStock), &QCheckBox::clicked, this, &CCity::EnableApply);

    RunGuarded(this, [this] { OnInitDialog(); });
}

void CCity::accept()
{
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
    SelectCity(); // selecting from code runs no handler
}

void CCity::SelectCity()
{
    const int city = SelectedData(cityList_);
    // With no file open the read is refused and the edits show what the
    // CityEdit already held, as they would after any other refused read.
    (void)ReadCity(state_.save, city, state_.cityEdit);
    for (const NumberEdit& edit : numberEdits)
        Control<QLineEdit>(*this, edit.id)->setText(TextFromNumber(state_.cityEdit.*edit.field));
    // After the texts, whose change notifications enabled it.
    Control<QPushButton>(*this, Id::apply)->setEnabled(false);
    ShowRuler(state_.cityEdit.rulerIndex);
    SetNumbersEnabled(true);
}

void CCity::ShowRuler(int rulerIndex)
{
    auto* name = Control<QLineEdit>(*this, Id::rulerName);
    name->setText(noRuler);
    // Index 0 shows "无" too, although it is a ruler in the main window; an
    // index the ruler list does not hold names no ruler.
    const SaveContext& save = state_.save;
    if (rulerIndex > 0 && IsListedRuler(save, rulerIndex)) {
        const int slot = save.rulerList.entries[static_cast<std::size_t>(rulerIndex)];
        name->setText(FromGbk(GeneralNameOf(save.roster.ids[static_cast<std::size_t>(slot)])));
    }
}

void CCity::Apply()
{
    const int city = SelectedData(cityList_);
    if (city == -1) {
        ShowMessage(this, QStringLiteral("请选则一个城池"), QStringLiteral("提示"), MessageIcon::Information);
        return;
    }
    for (const NumberEdit& edit : numberEdits)
        state_.cityEdit.*edit.field = NumberFromText(Control<QLineEdit>(*this, edit.id)->text());
    // The numbers and the stock go into the file together, or nothing does.
    const bool fill = Control<QCheckBox>(*this, Id::fillStock)->isChecked();
    if (const EditResult written = ApplyCityChanges(state_.save, city, state_.cityEdit, fill);
        written != EditResult::Done) {
        ShowMessage(this, RefusalText(written) + QStringLiteral("\n存档没有被修改。"), QStringLiteral("无法修改城池"),
                    MessageIcon::Error);
        return;
    }
    Control<QPushButton>(*this, Id::apply)->setEnabled(false);
    done(QDialog::Accepted);
}

void CCity::EnableApply()
{
    Control<QPushButton>(*this, Id::apply)->setEnabled(true);
}

void CCity::SetNumbersEnabled(bool enabled)
{
    for (const NumberEdit& edit : numberEdits)
        Control<QLineEdit>(*this, edit.id)->setEnabled(enabled);
}

} // namespace velmar::ui
