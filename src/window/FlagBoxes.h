#pragma once

#include "data/ReferenceTables.h"

#include <span>

namespace velmar::window {

class Window;

// The check boxes of one flag word of the main window (troop types or
// formations), one a bit of the word's table.
class FlagBoxes {
public:
    explicit FlagBoxes(std::span<const FlagBit> bits)
        : bits_(bits)
    {
    }

    void checkAll(Window& window) const;
    void uncheckAll(Window& window) const;
    // Checks the box of each bit the word has set; the others keep their state.
    void checkBitsOf(Window& window, int word) const;
    // The word with the boxes' bits taken from the boxes; the bits without a
    // box keep their stored value.
    int gather(const Window& window, int stored) const;

private:
    std::span<const FlagBit> bits_;
};

} // namespace velmar::window
