#pragma once

#include <QIcon>

namespace velmar::qt {

// Makes the icons (res/velmar.qrc) available under
// ":/". They are compiled into a static library, whose registration nothing
// would pull in otherwise. Calling it again does nothing.
void RegisterResources();

// The windows' icon, 48 pixels square. Its pixels are compiled in (from
// res/icons/velmar-editor-48.png): reading the PNG would load the PNG decoder
// and look through Qt's image-format plug-ins at every start-up.
QIcon WindowIcon();

} // namespace velmar::qt
