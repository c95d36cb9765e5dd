/*
 * Collects one change to apply to several generals at once: a field, chosen from the general
 * numbers plus the held item, and its value. Choosing a field switches which input is enabled,
 * either a typed number or an item list. Apply reads that input into a choice and closes the
 * window, while Cancel closes it with 0.
 */
#include "window/BatchDialog.h"

#include "window/BatchDialogId.h"
#include "data/ReferenceTables.h"
#include "window/GeneralNumbers.h"
#include "window/ListOrder.h"
#include "window/Names.h"
#include "window/NumberText.h"
#include "window/ValueCheck.h"

#include <vector>

namespace velmar::window {

namespace {

namespace Id = BatchDialogId;

// A field's list entry is its enum value, so a selected entry casts straight back to a field.
int EntryOf(FieldId field)
{
    return static_cast<int>(field);
}

} // namespace

BatchDialog::BatchDialog(int generals)
    : generals_(generals)
{
}

void BatchDialog::OnInit(Window& window)
{
    window_ = &window;
    window.SetText(Id::prompt, "修改所选的 " + std::to_string(generals_) + " 名武将：");
    std::vector<ListEntry> fields;
    for (const FieldId field : generalNumbers)
        fields.push_back({LabelOf(field).label, EntryOf(field)});
    fields.push_back({LabelOf(FieldId::heldItem).label, EntryOf(FieldId::heldItem)});
    window.SetEntries(Id::field, fields);
    window.Select(Id::field, EntryOf(generalNumbers.front()));

    window.SetEntries(Id::item, ItemEntries(true));
    window.Select(Id::item, noItemEntry);
    ShowFieldInput();
}

bool BatchDialog::ItemChosen() const
{
    return window_->Selected(Id::field) == EntryOf(FieldId::heldItem);
}

// A number is typed for the numbers, an item chosen for the held item.
void BatchDialog::ShowFieldInput()
{
    const bool item = ItemChosen();
    window_->Enable(Id::value, !item);
    window_->Enable(Id::item, item);
}

void BatchDialog::OnChoose(int id)
{
    if (id == Id::field)
        ShowFieldInput();
}

void BatchDialog::OnClick(int id)
{
    if (id == Id::cancel) {
        window_->Close(0);
        return;
    }
    if (id != Id::apply)
        return;
    const int field = window_->Selected(Id::field);
    // A negative selection means no field is chosen, and the click is ignored.
    if (field < 0)
        return;
    BatchChoice choice;
    choice.field = static_cast<FieldId>(field);
    if (ItemChosen()) {
        const int item = window_->Selected(Id::item);
        const std::optional<std::int32_t> code = ItemCodeOf(item);
        // An entry with no code keeps the dialog open and shows a notice.
        if (!code) {
            window_->ShowMessage({"请选择一件物品。", "批量修改", MessageIcon::Information});
            return;
        }
        // The no-item entry shows its own text; any other entry indexes the item table by its list
        // value.
        choice.text
            = item == noItemEntry ? std::string(noItemText) : TableName(ItemTable[static_cast<std::size_t>(item)]);
        choice.value = *code;
    } else {
        choice.text = window_->Text(Id::value);
        // The typed text is kept as shown, alongside the number read from it.
        choice.value = NumberFromText(choice.text);
    }
    choice_ = choice;
    window_->Close(chosen);
}

} // namespace velmar::window
