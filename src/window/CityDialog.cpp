#include "window/CityDialog.h"

#include "window/CityDialogId.h"
#include "data/ReferenceTables.h"
#include "window/DialogTemplate.h"
#include "window/EditorState.h"
#include "window/ListOrder.h"
#include "window/Names.h"
#include "window/NumberText.h"
#include "window/Questions.h"
#include "window/Refusals.h"
#include "window/ValueCheck.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace velmar::window {

namespace {

namespace Id = CityDialogId;

// The five number edits, in the order the selection shows them and the
// apply step reads them. Their edits and labels are the fields' rows in the
// window's label table.
constexpr std::array numberEdits = {
    FieldId::reserveCap, FieldId::reserve, FieldId::money, FieldId::population, FieldId::defense,
};

// The ruler records a city's rulerIndex can name: one more than the ruler
// list holds (the last record is read but not listed), and no more than 32,
// since record 32 and later would lie in the city area.
constexpr int maxRulerRecords = 32;
int RulerRecordCount(const SaveContext& save)
{
    return std::min(save.rulerList.count + 1, maxRulerRecords);
}

// The name of a ruler record's general; none for an index that names no
// ruler record. Every ruler record has one, the first and the last
// (unlisted) one included.
std::optional<std::string> RulerRecordName(const SaveContext& save, int rulerIndex)
{
    if (rulerIndex < 0 || rulerIndex >= RulerRecordCount(save))
        return std::nullopt;
    const int slot = save.rulerList.entries[static_cast<std::size_t>(rulerIndex)];
    return GeneralName(save.roster.ids[static_cast<std::size_t>(slot)]);
}

} // namespace

CityDialog::CityDialog(EditorState& state, int generalCity)
    : state_(state)
    , generalCity_(generalCity)
{
}

void CityDialog::OnInit(Window& window)
{
    window_ = &window;
    std::vector<ListEntry> cities;
    for (int city = 0; city < cityCount; ++city)
        cities.push_back({CityName(city), city});
    if (LoadDialogTemplate("city-dialog").control(Id::cityList).hasStyle("sort"))
        SortByName(cities);
    window.SetEntries(Id::cityList, cities);
    window.Enable(Id::apply, false);
    ShowStockRuler();

    const int current = generalCity_;
    if (current == -1) {
        SetNumbersEnabled(false);
        return;
    }
    if (current < 0 || current >= cityCount)
        return; // nothing selected; the edits stay enabled and empty
    window.Select(Id::cityList, current);
    ShowCity(current);
}

void CityDialog::OnClick(int id)
{
    switch (id) {
    case Id::apply:
        return Apply();
    case Id::cancel:
        if (MayClose())
            window().Close(0);
        return;
    case Id::fillStock:
        return EnableApply();
    default:
        break;
    }
}

void CityDialog::OnChoose(int id)
{
    if (id == Id::cityList)
        SelectCity();
}

void CityDialog::OnEdit(int id)
{
    for (const FieldId field : numberEdits)
        if (EditOf(field) == id)
            EnableApply();
}

bool CityDialog::MayClose()
{
    return MayLeaveCity();
}

void CityDialog::SelectCity()
{
    const int city = window().Selected(Id::cityList);
    if (HasUnsavedEdits()
        && !ReselectAfterAsking(window(), Id::cityList, shownCity_, city, [this] { return MayLeaveCity(); }))
        return;
    ShowCity(city);
}

void CityDialog::ShowCity(int city)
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
        window().ShowMessage({RefusalText(read), "无法显示城池", MessageIcon::Error});
        return;
    }
    readFailed_ = false;
    for (const FieldId field : numberEdits)
        window().SetText(EditOf(field), TextFromNumber(CityFieldRow(field).of(state_.cityEdit)));
    window().Enable(Id::apply, false);
    ShowRuler(state_.cityEdit.rulerIndex);
    SetNumbersEnabled(true);
    shownCity_ = city;
    shownValues_ = state_.cityEdit;
    storedMoney_ = state_.cityEdit.money;
}

// After a read that failed or was refused the edits show nothing, so that
// no other city's numbers can be written into the selected one.
void CityDialog::ShowNoCity()
{
    readFailed_ = true;
    shownCity_ = -1;
    for (const FieldId field : numberEdits)
        window().SetText(EditOf(field), "");
    window().SetText(Id::rulerName, "");
    SetNumbersEnabled(false);
    window().Enable(Id::apply, false);
}

void CityDialog::ShowRuler(int rulerIndex)
{
    window().SetText(Id::rulerName, RulerRecordName(state_.save, rulerIndex).value_or("无"));
}

// The fill goes to the ruler the save's header names, whichever city is
// shown: the check box says whose stock that is.
void CityDialog::ShowStockRuler()
{
    const int current = state_.save.file ? ReadCurrentRuler(state_.save) : -1;
    const std::optional<std::string> ruler = RulerRecordName(state_.save, current);
    window().SetText(Id::fillStock, ruler ? "内政物品置满（" + Trimmed(*ruler) + "）" : "内政物品置满");
}

void CityDialog::Apply()
{
    if (ApplyToCity())
        window().Close(closedByApply);
}

CityEdit CityDialog::GatherNumbers() const
{
    CityEdit values = shownValues_; // rulerIndex as read
    for (const FieldId field : numberEdits)
        CityFieldRow(field).of(values) = NumberFromText(window().Text(EditOf(field)));
    return values;
}

bool CityDialog::HasUnsavedEdits() const
{
    return shownCity_ >= 0 && GatherNumbers() != shownValues_;
}

bool CityDialog::MayLeaveCity()
{
    if (!HasUnsavedEdits())
        return true;
    return MayDropEdits(window(), Trimmed(CityName(shownCity_)), [this] { return ApplyToCity(); });
}

bool CityDialog::ApplyToCity()
{
    const int city = window().Selected(Id::cityList);
    if (city == -1) {
        // Worded, typo included, as players have always seen it: kept on purpose.
        window().ShowMessage({"请选则一个城池", "提示", MessageIcon::Information});
        return false;
    }
    std::vector<TypedValue> typed;
    for (const FieldId field : numberEdits)
        typed.push_back(TypedCityValue(field, window().Text(EditOf(field)), storedMoney_));
    if (const std::vector<std::string> warnings = ReadBackWarnings(typed);
        !warnings.empty() && !AskToWriteAnyway(window(), warnings))
        return false;
    const bool fill = window().IsChecked(Id::fillStock);
    return WriteCityToSave(city, GatherNumbers(), fill ? StockFill::Fill : StockFill::Leave);
}

// Every write of "确定", once everything has been checked and the user has
// agreed: the city's numbers, then the stock.
bool CityDialog::WriteCityToSave(int city, const CityEdit& values, StockFill stock)
{
    // The numbers and the stock go into the file together, or nothing does.
    state_.cityEdit = values;
    const auto applied = WriteWithBackup(window(), state_.save,
                                         [&] { return ApplyCityChanges(state_.save, city, state_.cityEdit, stock); });
    if (!applied)
        return false;
    if (const EditResult written = *applied; written != EditResult::Done) {
        window().ShowMessage({RefusalText(written) + "\n存档没有被修改。", "无法修改城池", MessageIcon::Error});
        return false;
    }
    // The city as the file now holds it, not as typed.
    ShowCity(city);
    return true;
}

void CityDialog::EnableApply()
{
    // Nothing is applied over a city that could not be read, nor to a save
    // opened read-only.
    if (!readFailed_ && !IsReadOnly(state_.save))
        window().Enable(Id::apply, true);
}

void CityDialog::SetNumbersEnabled(bool enabled)
{
    for (const FieldId field : numberEdits)
        window().Enable(EditOf(field), enabled);
}
} // namespace velmar::window
