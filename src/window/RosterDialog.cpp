/*
 * Runs the roster dialog: a table of each roster slot's general by name, ruler, city, the numeric
 * fields and held item. The table is filtered by ruler, city and typed name, sortable by any
 * column, and offers a batch edit of one field. ReadGenerals caches values and display cells in
 * generals_, which ShowRows filters and orders on each filter or sort change. Rows carry their
 * roster slot as data, so selections survive refills. Batch settles the panel's unsaved edits,
 * rereads, and dry-runs the edit to count changes and gather warnings. It then asks, writes with a
 * backup, and rereads.
 */
#include "window/RosterDialog.h"

#include "data/NameMatch.h"
#include "data/Pinyin.h"
#include "data/ReferenceTables.h"
#include "window/RosterDialogId.h"
#include "save/Batch.h"
#include "text/GbkText.h"
#include "window/GeneralNumbers.h"
#include "window/ListOrder.h"
#include "window/Names.h"
#include "window/NumberText.h"
#include "window/Questions.h"
#include "window/Refusals.h"
#include "window/SenseQuestion.h"
#include "window/ValueCheck.h"

#include <algorithm>
#include <limits>
#include <set>

namespace velmar::window {

namespace {

namespace Id = RosterDialogId;

// The filters' first entries, before the rulers' and the cities' own.
constexpr int allEntry = -2;
// Both lie below -1, so they cannot clash with a ruler or city index or with the -1 a general's
// ruler field holds for none.
constexpr int noneEntry = -3;

const std::string noneText = "（无）";
const std::string caption = "批量修改";

// Any code outside the city table, negative or past cityCount, counts as no city and falls under
// the none filter.
bool InNoCity(std::int32_t city)
{
    return city < 0 || city >= cityCount;
}

std::string CityText(std::int32_t city)
{
    return InNoCity(city) ? noneText : Trimmed(CityName(city));
}

std::string ItemText(std::int32_t code)
{
    // ItemEntryOf separates the no-item code, a code with no table entry (negative entry, shown as
    // # and the code, e.g. #250), and a table entry shown by its record's name.
    const int entry = ItemEntryOf(code);
    if (entry == noItemEntry)
        return std::string(noItemText);
    return entry < 0 ? "#" + std::to_string(code) : TableName(ItemTable[static_cast<std::size_t>(entry)]);
}

std::int32_t NumberOf(const GeneralEdit& values, int column)
{
    // Column c maps to generalNumbers[c - firstNumberColumn]; the numeric columns run from
    // firstNumberColumn up to, not including, itemColumn.
    return GeneralFieldRow(generalNumbers[static_cast<std::size_t>(column - RosterDialog::firstNumberColumn)])
        .of(values);
}

bool IsNumberColumn(int column)
{
    return column >= RosterDialog::firstNumberColumn && column < RosterDialog::itemColumn;
}

// The filter entries for the names given, in the lists' order, after "全部"
// and the entry for none.
std::vector<ListEntry> FilterEntries(std::vector<ListEntry> names, const std::string& none)
{
    // Sorting before the two fixed entries are inserted keeps 全部 and the none entry at the top.
    SortByName(names);
    names.insert(names.begin(), {{"全部", allEntry}, {none, noneEntry}});
    return names;
}

} // namespace

RosterDialog::RosterDialog(SaveContext& save, std::function<bool()> mayLeavePanel)
    : save_(save)
    , mayLeavePanel_(std::move(mayLeavePanel))
{
}

void RosterDialog::OnInit(Window& window)
{
    // window_ must be set first, since every helper below draws through it; the batch button stays
    // off until rows are selected.
    window_ = &window;
    window.Enable(Id::batch, false);
    ReadGenerals();
    FillFilters();
    ShowColumns();
    // No slots are to be kept selected on the first fill.
    ShowRows({});
}

// Every general from one read of the save, not one read of the file each.
void RosterDialog::ReadGenerals()
{
    // One image serves every ReadGenerals call below.
    const std::vector<std::uint8_t> bytes = ReadSaveImage(save_);
    // Each ruler's and each city's name once, not once a general.
    std::vector<std::string> rulerTexts, cityTexts;
    for (int ruler = 0; ruler < save_.rulerList.count; ++ruler)
        rulerTexts.push_back(RulerText(ruler));
    for (int city = 0; city < cityCount; ++city)
        cityTexts.push_back(CityText(city));
    // Takes the precomputed text when code is in range and otherwise formats it through text; e.g.
    // a ruler code of -1 lies outside and goes to RulerText, giving （无）.
    const auto textOf = [](const std::vector<std::string>& texts, std::int32_t code, const auto& text) {
        return code >= 0 && code < static_cast<std::int32_t>(texts.size()) ? texts[static_cast<std::size_t>(code)]
                                                                           : text(code);
    };
    generals_.clear();
    for (int slot = 1; slot <= save_.roster.count; ++slot) {
        // values stays empty when the slot's record cannot be read, and such a general shows only
        // its name.
        General general{slot, save_.roster.ids[static_cast<std::size_t>(slot)], std::nullopt, {}};
        GeneralEdit values;
        if (ReadGeneral(save_, bytes, slot, values) == EditResult::Done)
            general.values = values;
        general.cells.push_back(Trimmed(GeneralName(general.id)));
        if (general.values) {
            general.cells.push_back(
                textOf(rulerTexts, values.rulerIndex, [this](std::int32_t ruler) { return RulerText(ruler); }));
            general.cells.push_back(textOf(cityTexts, values.cityIndex, CityText));
            for (int column = firstNumberColumn; column < itemColumn; ++column)
                general.cells.push_back(TextFromNumber(NumberOf(values, column)));
            general.cells.push_back(ItemText(values.heldItem));
        }
        // Unread generals' rows are padded with empty cells so every row has columnCount cells,
        // which SortedOrder indexes by column.
        general.cells.resize(columnCount);
        generals_.push_back(std::move(general));
    }
}

std::string RosterDialog::RulerText(std::int32_t ruler) const
{
    // -1 is the ruler field's code for none; any other unlisted code shows as # and the number.
    if (ruler == -1)
        return noneText;
    if (!IsListedRuler(save_, ruler))
        return "#" + std::to_string(ruler);
    const int slot = save_.rulerList.entries[static_cast<std::size_t>(ruler)];
    return Trimmed(GeneralName(save_.roster.ids[static_cast<std::size_t>(slot)]));
}

void RosterDialog::FillFilters()
{
    std::vector<ListEntry> rulers;
    for (int ruler = 0; ruler < save_.rulerList.count; ++ruler)
        rulers.push_back({RulerText(ruler), ruler});
    window_->SetEntries(Id::rulerFilter, FilterEntries(std::move(rulers), "（无君主）"));
    // Select is given the entry's data, so both filters start at 全部.
    window_->Select(Id::rulerFilter, allEntry);
    std::vector<ListEntry> cities;
    for (int city = 0; city < cityCount; ++city)
        cities.push_back({CityText(city), city});
    window_->SetEntries(Id::cityFilter, FilterEntries(std::move(cities), "（无城池）"));
    window_->Select(Id::cityFilter, allEntry);
}

void RosterDialog::ShowColumns()
{
    std::vector<std::string> titles = {"姓名", "所属君主", "所在城池"};
    for (const FieldId field : generalNumbers)
        titles.push_back(LabelOf(field).label);
    titles.push_back(LabelOf(FieldId::heldItem).label);
    // The sorted column's title carries ▼ or ▲ for its direction.
    if (sortColumn_ >= 0)
        titles[static_cast<std::size_t>(sortColumn_)] += descending_ ? " ▼" : " ▲";
    window_->SetColumns(Id::table, titles);
}

RosterDialog::Filters RosterDialog::ChosenFilters() const
{
    return {window_->Selected(Id::rulerFilter), window_->Selected(Id::cityFilter), nameFilter_};
}

// The name filter applies to read and unread generals alike, and an ID outside the name table
// never passes a nonempty one. An unread general passes the list filters only when both are 全部.
bool RosterDialog::Shown(const General& general, const Filters& filters)
{
    if (!filters.name.empty()) {
        const bool known = general.id >= 0 && general.id < generalNameCount;
        const auto id = static_cast<std::size_t>(general.id);
        if (!known || MatchName(GeneralNames[id], GeneralPinyin[id], filters.name) == MatchRank::None)
            return false;
    }
    const int ruler = filters.ruler;
    const int city = filters.city;
    if (ruler == allEntry && city == allEntry)
        return true;
    if (!general.values)
        return false;
    const bool rulerHolds = ruler == allEntry
        || (ruler == noneEntry ? general.values->rulerIndex == -1 : general.values->rulerIndex == ruler);
    const bool cityHolds = city == allEntry
        || (city == noneEntry ? InNoCity(general.values->cityIndex) : general.values->cityIndex == city);
    return rulerHolds && cityHolds;
}

// The generals in the order of the sorted column; equal values keep slot
// order both ways. Names go by the lists' order, numbers as numbers, and a
// general whose record could not be read before every other.
std::vector<std::size_t> RosterDialog::SortedOrder() const
{
    std::vector<std::size_t> order(generals_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (sortColumn_ < 0)
        return order;
    // Unread generals keep the lowest key, so ascending they come first and descending last.
    std::vector<std::int64_t> keys(generals_.size(), std::numeric_limits<std::int64_t>::min());
    const auto column = static_cast<std::size_t>(sortColumn_);
    if (IsNumberColumn(sortColumn_)) {
        for (std::size_t i = 0; i < generals_.size(); ++i)
            if (generals_[i].values)
                keys[i] = NumberOf(*generals_[i].values, sortColumn_);
    } else {
        std::vector<ListEntry> names;
        for (std::size_t i = 0; i < generals_.size(); ++i)
            if (sortColumn_ == nameColumn || generals_[i].values)
                names.push_back({generals_[i].cells[column], static_cast<int>(i)});
        SortByName(names);
        // Sorted texts get dense ranks so equal texts share a key; e.g. A, A, B give 0, 0, 1, and
        // stable_sort then keeps slot order among the equal ones.
        std::int64_t rank = 0;
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (n > 0 && names[n].text != names[n - 1].text)
                ++rank;
            keys[static_cast<std::size_t>(names[n].data)] = rank;
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return descending_ ? keys[a] > keys[b] : keys[a] < keys[b]; });
    return order;
}

void RosterDialog::ShowRows(const std::vector<int>& selectedSlots)
{
    std::vector<TableRow> rows;
    std::vector<int> selected;
    const Filters filters = ChosenFilters();
    for (const std::size_t i : SortedOrder()) {
        const General& general = generals_[i];
        if (!Shown(general, filters))
            continue;
        rows.push_back({general.cells, general.slot});
        // A slot stays selected only while the filters still show it.
        if (std::find(selectedSlots.begin(), selectedSlots.end(), general.slot) != selectedSlots.end())
            selected.push_back(general.slot);
    }
    window_->SetRows(Id::table, rows);
    window_->SelectRows(Id::table, selected);
    ShowCount();
}

void RosterDialog::ShowCount()
{
    const std::vector<int> selected = window_->SelectedRows(Id::table);
    const Filters filters = ChosenFilters();
    std::size_t shown = 0;
    for (const General& general : generals_)
        shown += Shown(general, filters) ? 1u : 0u;
    window_->SetText(Id::count,
                     "共 " + std::to_string(generals_.size()) + " 名武将，显示 " + std::to_string(shown) + " 名，已选 "
                         + std::to_string(selected.size()) + " 名");
    // Batch needs at least one selected row and a save that is not read-only.
    window_->Enable(Id::batch, !selected.empty() && !IsReadOnly(save_));
}

void RosterDialog::OnChoose(int id)
{
    if (id == Id::table)
        ShowCount();
    else if (id == Id::rulerFilter || id == Id::cityFilter)
        ShowRows(window_->SelectedRows(Id::table));
}

void RosterDialog::OnEdit(int id)
{
    if (id != Id::nameFilter)
        return;
    // The typed text is kept in GBK, the encoding MatchName compares against the tables' names.
    nameFilter_ = Utf8ToGbk(window_->Text(Id::nameFilter));
    ShowRows(window_->SelectedRows(Id::table));
}

void RosterDialog::OnColumnClick(int id, int column)
{
    if (id != Id::table || column < 0 || column >= columnCount)
        return;
    // Clicking the sorted column again flips its direction; a newly clicked column starts
    // ascending.
    descending_ = column == sortColumn_ && !descending_;
    sortColumn_ = column;
    ShowColumns();
    ShowRows(window_->SelectedRows(Id::table));
}

void RosterDialog::OnActivate(int id, int data)
{
    if (id != Id::table)
        return;
    // The panel may keep its unsaved edits unless the user settles them; the activated row's data
    // is its slot, kept for the caller.
    if (!mayLeavePanel_())
        return;
    chosenSlot_ = data;
    window_->Close(showGeneral);
}

void RosterDialog::OnClick(int id)
{
    if (id == Id::close)
        window_->Close(0);
    else if (id == Id::batch)
        Batch();
}

std::vector<std::string> RosterDialog::ValueWarnings(const BatchChoice& choice, const std::vector<int>& slots) const
{
    std::vector<std::string> lines;
    if (choice.field == FieldId::heldItem)
        return lines; // chosen from the table, always read back
    for (const General& general : generals_) {
        if (!general.values || std::find(slots.begin(), slots.end(), general.slot) == slots.end())
            continue;
        // Each selected general's current value goes in as stored, so the warnings may differ per
        // general; a line repeated across generals is listed once.
        const std::int32_t stored = GeneralFieldRow(choice.field).of(*general.values);
        for (const std::string& line : ReadBackWarnings({TypedGeneralValue(choice.field, choice.text, stored)}))
            if (std::find(lines.begin(), lines.end(), line) == lines.end())
                lines.push_back(line);
    }
    return lines;
}

void RosterDialog::Batch()
{
    if (IsReadOnly(save_) || window_->SelectedRows(Id::table).empty())
        return;
    // A Save of the panel's general changes the file the table shows.
    if (!mayLeavePanel_())
        return;
    // Rereading after the panel may have saved keeps the cached values in step with the file
    // before the dry run. The selection is taken again afterwards, since the filters may now hide
    // some slots.
    ReadGenerals();
    ShowRows(window_->SelectedRows(Id::table));
    const std::vector<int> slots = window_->SelectedRows(Id::table);
    if (slots.empty())
        return;

    // The batch dialog is told how many generals are selected.
    BatchDialog dialog(static_cast<int>(slots.size()));
    if (window_->RunDialog(DialogKind::Batch, dialog) != BatchDialog::chosen || !dialog.choice())
        return;
    const BatchChoice choice = *dialog.choice();
    const BatchEdit edit{slots, {{choice.field, choice.value, 0}}, std::nullopt, std::nullopt};
    const std::string label = LabelOf(choice.field).label;
    const std::string value = choice.field == FieldId::heldItem ? choice.text : TextFromNumber(choice.value);

    // The image before the edit, compared with the dry run's after image for sense warnings the
    // edit would add.
    const std::vector<std::uint8_t> before = KnownImage(save_);
    // DryRun works out the changes and the after image without writing.
    const BatchResult tried = EditGenerals(save_, edit, BatchMode::DryRun);
    if (tried.result != EditResult::Done) {
        window_->ShowMessage({RefusalText(tried.result, save_) + "\n存档没有被修改。", caption, MessageIcon::Error});
        return;
    }
    std::set<int> changing;
    // Distinct general records that would change; a selected general whose field already holds the
    // value is not among them.
    for (const FieldChange& change : tried.changes.fields)
        if (change.record == RecordKind::General)
            changing.insert(change.index);
    if (changing.empty()) {
        window_->ShowMessage(
            {"所选武将的" + label + "已是 " + value + "，存档没有被修改。", caption, MessageIcon::Information});
        return;
    }

    std::string text = "把 " + std::to_string(changing.size()) + " 名武将的" + label + "改为 " + value + "？";
    // E.g. 5 selected and 3 changing: the question adds that the other 2 already hold the value.
    if (changing.size() < slots.size())
        text += "\n所选的另外 " + std::to_string(slots.size() - changing.size()) + " 名武将已是这个值。";
    if (const std::vector<std::string> warnings = ValueWarnings(choice, slots); !warnings.empty()) {
        text += "\n\n以下数值保存后与输入的不同：";
        for (const std::string& line : warnings)
            text += "\n" + line;
    }
    if (const std::string sense
        = SenseLines(save_, before, AddedSenseWarnings(before, tried.after, save_.roster.count));
        !sense.empty())
        text += "\n\n" + sense;
    text += "\n\n修改可以撤销。";
    if (window_->Ask({text, caption, {"修改", "取消"}}) != 0)
        return;

    // The real write repeats the same edit; none comes back when the user declined to write
    // without a backup.
    const auto written = WriteWithBackup(*window_, save_, [&] { return EditGenerals(save_, edit).result; });
    if (!written)
        return;
    if (*written != EditResult::Done) {
        window_->ShowMessage({RefusalText(*written, save_) + "\n存档没有被修改。", caption, MessageIcon::Error});
        return;
    }
    // Marks that the save was changed while this dialog was open.
    wrote_ = true;
    ReadGenerals();
    // The written slots stay selected in the refreshed table wherever the filters still show them.
    ShowRows(slots);
    window_->ShowMessage(
        {"已修改 " + std::to_string(changing.size()) + " 名武将的" + label + "。", caption, MessageIcon::Information});
}

} // namespace velmar::window
