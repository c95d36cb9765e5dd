/*
 * Ties a flag word's bit table to the main window's check boxes in the same order, so a word can
 * be shown as checks and read back from them. troopTypeBoxIds and formationBoxIds supply the box
 * ids. FlagBoxes only holds spans over these and the bit tables, so both must outlive it.
 */
#include "window/FlagBoxes.h"

#include "window/MainWindowId.h"
#include "window/Window.h"

#include <stdexcept>

namespace velmar::window {

namespace Id = MainWindowId;

// Element k shows bit k of TroopTypeBits, so this order must follow that table.
const std::array<int, TroopTypeBits.size()> troopTypeBoxIds = {
    Id::podaoBox,   Id::spearBox,     Id::daoBox,        Id::bowBox,          Id::chainHammerBox,  Id::flyingKnifeBox,
    Id::fighterBox, Id::barbarianBox, Id::ironHammerBox, Id::rattanArmourBox, Id::yellowTurbanBox,
};

const std::array<int, FormationBits.size()> formationBoxIds = {
    Id::squareBox, Id::circleBox, Id::wedgeBox, Id::wildGooseBox, Id::xuannangBox, Id::fishScaleBox, Id::hookBox,
};

FlagBoxes::FlagBoxes(std::span<const FlagBit> bits, std::span<const int> boxes)
    : bits_(bits)
    , boxes_(boxes)
{
    // Checking sizes here keeps index k valid for both spans in checkBitsOf and gather.
    if (bits.size() != boxes.size())
        throw std::logic_error("a flag word needs one check box a bit");
}

void FlagBoxes::checkAll(Window& window) const
{
    for (int box : boxes_)
        window.SetChecked(box, true);
}

void FlagBoxes::uncheckAll(Window& window) const
{
    for (int box : boxes_)
        window.SetChecked(box, false);
}

void FlagBoxes::checkBitsOf(Window& window, int word) const
{
    // Only checks boxes; call uncheckAll first to show a word exactly.
    for (std::size_t k = 0; k < bits_.size(); ++k)
        if (word & bits_[k].value)
            window.SetChecked(boxes_[k], true);
}

int FlagBoxes::gather(const Window& window, int stored) const
{
    int word = stored;
    for (std::size_t k = 0; k < bits_.size(); ++k) {
        // Each table bit is cleared, then set from its box, while bits outside the table keep
        // their stored value. With stored 1010, bits 0001 (checked) and 0010 (unchecked), the
        // result is 1001.
        word &= ~bits_[k].value;
        if (window.IsChecked(boxes_[k]))
            word |= bits_[k].value;
    }
    return word;
}

} // namespace velmar::window
