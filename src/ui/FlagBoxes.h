#pragma once

#include "data/ReferenceTables.h"

#include <span>
#include <utility>
#include <vector>

class QCheckBox;
class QWidget;

namespace velmar::ui {

// The check boxes of one flag word of the main window (troop types or
// formations), one a bit of the word's table.
class FlagBoxes {
public:
    FlagBoxes() = default;
    FlagBoxes(QWidget& window, std::span<const FlagBit> bits);

    void checkAll();
    void uncheckAll();
    // Checks the box of each bit the word has set; the others keep their state.
    void checkBitsOf(int word);
    // The word with the boxes' bits taken from the boxes; the bits without a
    // box keep their stored value.
    int gather(int stored) const;

private:
    std::vector<std::pair<int, QCheckBox*>> boxes_; // by bit value
};

} // namespace velmar::ui
