#include "window/GeneralPanel.h"

#include "data/ReferenceTables.h"
#include "save/Edits.h"
#include "text/GbkText.h"
#include "window/ChangeText.h"
#include "window/EditorState.h"
#include "window/ListOrder.h"
#include "window/MainWindowId.h"
#include "window/Names.h"
#include "window/NumberText.h"
#include "window/Questions.h"
#include "window/Refusals.h"
#include "window/ValueCheck.h"

#include <algorithm>
#include <array>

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

// One value a Save writes, as typed over what the panel showed, as shown,
// and as the file holds it now that another program wrote it.
struct Member {
    std::int32_t typed;
    std::int32_t before;
    std::int32_t now;
    bool typedOver() const { return typed != before; }
    bool changedOutside() const { return now != before; }
};

} // namespace

GeneralPanel::GeneralPanel(EditorState& state)
    : state_(state)
    , troopTypeBoxes_(TroopTypeBits, troopTypeBoxIds)
    , formationBoxes_(FormationBits, formationBoxIds)
{
}

void GeneralPanel::Clear()
{
    ClearShownValues();
    for (const int list : {Id::tacticPicker, Id::itemList, Id::cityList, Id::rulerList})
        window().SetEntries(list, {});
}

// Empties what shows a general, keeping the lists to choose from.
void GeneralPanel::ClearShownValues()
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
    shownCity_ = -1;
}

void GeneralPanel::SelectGeneral()
{
    const int slot = window().Selected(Id::generalList);
    if (slot < 0)
        return;
    if (HasUnsavedEdits()
        && !ReselectAfterAsking(window(), Id::generalList, shownSlot_, slot, [this] { return MayLeave(); }))
        return;
    Show(slot);
}

void GeneralPanel::Show(int slot)
{
    GeneralEdit& edit = state_.generalEdit;
    EditResult read = EditResult::Done;
    try {
        read = ReadGeneral(state_.save, slot, edit);
    } catch (...) {
        ShowNone();
        throw;
    }
    if (read != EditResult::Done) {
        ShowNone();
        window().ShowMessage({RefusalText(read), "无法显示武将", MessageIcon::Error});
        return;
    }
    ShowValues({edit, edit.cityIndex, edit.rulerIndex});
    shownSlot_ = slot;
    shownRuler_ = edit.rulerIndex;
    shownCity_ = edit.cityIndex;
    shownValues_ = Gather();
    storedExperience_ = edit.experience;
}

// A control that shows its value already is left alone, with its caret.
void GeneralPanel::ShowValues(const Values& values)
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
void GeneralPanel::ShowNone()
{
    ClearShownValues();
    window().Select(Id::generalList, -1);
    window().Enable(Id::saveButton, false);
}

bool GeneralPanel::HasUnsavedEdits() const
{
    return shownSlot_ != 0 && IsOpen(state_.save) && Gather() != shownValues_;
}

bool GeneralPanel::MayLeave()
{
    if (!HasUnsavedEdits())
        return true;
    const int id = state_.save.roster.ids[static_cast<std::size_t>(shownSlot_)];
    return MayDropEdits(window(), Trimmed(GeneralName(id)), [this] { return Save(); });
}

GeneralPanel::Before GeneralPanel::BeforeReading() const
{
    Before before{shownSlot_, shownValues_, std::nullopt};
    // Typed values count while the save is away too: they are kept for it.
    if (shownSlot_ != 0)
        if (Values typed = Gather(); typed != shownValues_)
            before.typed = std::move(typed);
    return before;
}

void GeneralPanel::ShowAgain(const Before& before)
{
    if (before.slot == 0)
        return;
    if (!IsRosterSlot(state_.save, before.slot))
        return ShowNone();
    window().Select(Id::generalList, before.slot);
    Show(before.slot);
    // A read that was refused shows no general, whose values are kept for nothing.
    if (before.typed && shownSlot_ == before.slot)
        KeepTypedValues(*before.typed, before.shown);
}

// The player typed values the other program may have changed too: one
// question names what it changed among the values shown. Keeping the typed
// values keeps every other value the file holds now, so that the next Save
// writes only what the player typed over it.
void GeneralPanel::KeepTypedValues(const Values& typed, const Values& before)
{
    const Values now = shownValues_;
    Values kept = now;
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
    const auto place = [&](int Values::*which, const char* label) {
        const Member member{typed.*which, before.*which, now.*which};
        if (member.typedOver())
            kept.*which = member.typed;
        if (member.changedOutside())
            lines.push_back(std::string(label) + "：存档中已被改变" + (member.typedOver() ? "，与选择的不同" : ""));
    };
    place(&Values::city, "所在城池");
    place(&Values::ruler, "所属君主");
    if (!lines.empty()) {
        const std::string whose = Trimmed(GeneralName(state_.save.roster.ids[static_cast<std::size_t>(shownSlot_)]));
        const Question question{.text = "其他程序修改了存档中" + whose + "的以下数值：\n" + ListedLines(lines)
                                    + "\n\n保留输入的值：下次保存时写入输入的值，其他数值保持存档中现在的样子。"
                                    + "\n重新读取：显示存档中现在的值，输入的值不再保留。",
                                .caption = "存档已被其他程序修改",
                                .buttons = {"保留输入的值", "重新读取"},
                                .defaultButton = 0,
                                .escape = 0};
        if (window().Ask(question) != 0)
            return; // the panel shows the file's values already
    }
    ShowValues(kept);
}

void GeneralPanel::ShowTacticEntries(std::vector<TacticEntry> entries)
{
    std::vector<ListEntry> shown;
    for (const TacticEntry& entry : entries)
        shown.push_back({TableName(TacticTable[static_cast<std::size_t>(entry.record)]), entry.record});
    tacticEntries_ = std::move(entries);
    window().SetEntries(Id::tacticList, shown);
}

void GeneralPanel::PickTactic()
{
    const int pick = window().Selected(Id::tacticPicker);
    if (pick < 0)
        return;
    const TacticPick picked = PickIntoSlots(tacticEntries_, state_.tacticCursor, pick);
    if (picked.overfull) // the bare "n>4" players have always seen: kept on purpose
        window().ShowMessage({"n>4", "", MessageIcon::None});
    ShowTacticEntries(picked.entries);
}

GeneralPanel::Values GeneralPanel::Gather() const
{
    Values values;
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

std::vector<std::string> GeneralPanel::ValueWarnings() const
{
    std::vector<TypedValue> typed;
    const auto add = [&](FieldId field) {
        typed.push_back(TypedGeneralValue(field, window().Text(EditOf(field)), storedExperience_));
    };
    std::for_each(basicFields.begin(), basicFields.end(), add);
    std::for_each(soldierFields.begin(), soldierFields.end(), add);
    return ReadBackWarnings(typed);
}

bool GeneralPanel::Save()
{
    SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        window().ShowMessage(NoFileOpenMessage());
        return false;
    }
    // No general shown, as after a read that failed: nothing is written.
    if (shownSlot_ == 0) {
        window().ShowMessage({"请先选择一个要修改属性的武将", "没有选择武将", MessageIcon::Information});
        return false;
    }

    const Values values = Gather();
    if (const std::vector<std::string> warnings = ValueWarnings();
        !warnings.empty() && !AskToWriteAnyway(window(), warnings))
        return false;

    if (!WriteToSave(shownSlot_, values))
        return false;
    // The general as the file now holds it: a typed value the record cannot
    // hold shows as what was written, not as typed.
    Show(shownSlot_);
    return true;
}

// Every write of a Save, once everything has been checked and the user has
// agreed: the general's values, its city, its ruler.
bool GeneralPanel::WriteToSave(int slot, const Values& values)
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
    // A ruler is given only when it is another than the general had.
    if (values.ruler != -1 && values.ruler != shownRuler_)
        changes.ruler = values.ruler;
    const auto written = WriteWithBackup(window(), save, [&] { return SaveGeneralChanges(save, slot, changes); });
    if (!written)
        return false;
    if (const EditResult saved = *written; saved != EditResult::Done) {
        // A refused ruler does not stay chosen, or every later Save of this
        // general would be refused too.
        if (IsRulerRefusal(saved, save))
            window().Select(Id::rulerList, shownRuler_);
        window().ShowMessage({RefusalText(saved, save) + "\n存档没有被修改。", "未保存", MessageIcon::Error});
        return false;
    }
    // The caption "标题" is the one players have always seen here: kept on purpose.
    window().ShowMessage({"修改存档成功!", "标题", MessageIcon::Information});
    return true;
}

void GeneralPanel::ShowNumber(int id, std::int32_t value)
{
    if (const std::string text = TextFromNumber(value); window().Text(id) != text)
        window().SetText(id, text);
}

std::int32_t GeneralPanel::NumberOf(int id) const
{
    return NumberFromText(window().Text(id));
}

} // namespace velmar::window
