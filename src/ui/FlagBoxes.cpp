/*
 * Binds each bit of a flag table to its check box in a window, then moves those bits between an
 * integer word and the boxes.
 */
#include "ui/FlagBoxes.h"

#include "ui/DialogBuilder.h"

#include <QCheckBox>

namespace velmar::ui {

FlagBoxes::FlagBoxes(QWidget& window, std::span<const FlagBit> bits)
{
    for (const FlagBit& bit : bits)
        boxes_.emplace_back(bit.value, Control<QCheckBox>(window, bit.checkBox));
}

void FlagBoxes::checkAll()
{
    for (const auto& [value, box] : boxes_)
        box->setChecked(true);
}

void FlagBoxes::uncheckAll()
{
    for (const auto& [value, box] : boxes_)
        box->setChecked(false);
}

// This only ever checks boxes, so call uncheckAll first to make the boxes mirror a word exactly.
void FlagBoxes::checkBitsOf(int word)
{
    for (const auto& [value, box] : boxes_)
        if (word & value)
            box->setChecked(true);
}

int FlagBoxes::gather(int stored) const
{
    int word = stored;
    for (const auto& [value, box] : boxes_) {
        // Clearing a bit before setting it lets a box's bit be replaced in both directions. For
        // example, a stored 0b1010 with box 2 unchecked and box 4 checked gives 0b1100, and bit 8,
        // which has no box, is kept.
        word &= ~value;
        if (box->isChecked())
            word |= value;
    }
    return word;
}

} // namespace velmar::ui
