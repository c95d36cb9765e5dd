#pragma once

class QWidget;

namespace velmar::qt {

// A wheel turned over a list or an edit of the window that does not have the
// keyboard focus does nothing to it: scrolling past a ruler list while typing
// elsewhere must not choose a ruler that the next Save writes. The lists no
// longer take the focus from the wheel either.
void IgnoreWheelWithoutFocus(QWidget& window);

} // namespace velmar::qt
