#pragma once

#include "data/ReferenceTables.h"

#include <array>
#include <span>

namespace velmar::window {

class Window;

// The main window's check boxes of each flag word, in the order of the
// word's bits: bit k of TroopTypeBits is shown by troopTypeBoxIds[k].
extern const std::array<int, TroopTypeBits.size()> troopTypeBoxIds;
extern const std::array<int, FormationBits.size()> formationBoxIds;

// The check boxes of one flag word of the main window (troop types or
// formations), one a bit of the word's table.
class FlagBoxes {
public:
    // `boxes` holds one box id a bit, in the bits' order.
    FlagBoxes(std::span<const FlagBit> bits, std::span<const int> boxes);

    void checkAll(Window& window) const;
    void uncheckAll(Window& window) const;
    // Checks the box of each bit the word has set; the others keep their state.
    void checkBitsOf(Window& window, int word) const;
    // The word with the boxes' bits taken from the boxes; the bits without a
    // box keep their stored value.
    int gather(const Window& window, int stored) const;

private:
    std::span<const FlagBit> bits_;
    std::span<const int> boxes_;
};

} // namespace velmar::window
