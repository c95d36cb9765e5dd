#pragma once

#include "window/DialogTemplate.h"

#include <windows.h>

namespace velmar::win32 {

// A control with a text is never narrower than its text needs in the
// dialog's font, which may have characters wider than its average: labels
// and check boxes grow to the right, push buttons about their middle, a
// wrapping label widens until its lines fit and grows downwards only past
// its longest line. Then each label's text is moved clear of the control to
// its right without moving that control. Measured in the dialog's own font,
// on the built dialog.
void FitTexts(HWND dialog, const window::DialogTemplate& t);

} // namespace velmar::win32
