#include "window/FlagBoxes.h"

#include "window/Window.h"

namespace velmar::window {

void FlagBoxes::checkAll(Window& window) const
{
    for (const FlagBit& bit : bits_)
        window.SetChecked(bit.checkBox, true);
}

void FlagBoxes::uncheckAll(Window& window) const
{
    for (const FlagBit& bit : bits_)
        window.SetChecked(bit.checkBox, false);
}

void FlagBoxes::checkBitsOf(Window& window, int word) const
{
    for (const FlagBit& bit : bits_)
        if (word & bit.value)
            window.SetChecked(bit.checkBox, true);
}

int FlagBoxes::gather(const Window& window, int stored) const
{
    int word = stored;
    for (const FlagBit& bit : bits_) {
        word &= ~bit.value;
        if (window.IsChecked(bit.checkBox))
            word |= bit.value;
    }
    return word;
}

} // namespace velmar::window
