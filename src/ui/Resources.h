#pragma once

namespace velmar::ui {

// Makes the window templates and the icon (res/velmar.qrc) available under
// ":/". They are compiled into a static library, whose registration nothing
// would pull in otherwise. Calling it again does nothing.
void RegisterResources();

} // namespace velmar::ui
