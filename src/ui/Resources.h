#pragma once

#include <QString>

namespace velmar::ui {

// Makes the window templates and the icon (res/velmar.qrc) available under
// ":/". They are compiled into a static library, whose registration nothing
// would pull in otherwise. Calling it again does nothing.
void RegisterResources();

// The text of a string resource (res/strings.json), or an empty text when
// there is none.
QString LoadString(int id);

} // namespace velmar::ui
