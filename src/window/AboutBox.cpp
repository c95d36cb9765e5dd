/*
 * Ends the About box with result 1 when its OK button is clicked; other clicks do nothing.
 */
#include "window/AboutBox.h"

#include "window/AboutBoxId.h"

namespace velmar::window {

void AboutBox::OnClick(int id)
{
    if (id == AboutBoxId::okButton)
        window_->Close(1);
}

} // namespace velmar::window
