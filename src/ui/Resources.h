#pragma once

#include <QIcon>
#include <QString>

namespace velmar::ui {

// Makes the window templates and the icon (res/velmar.qrc) available under
// ":/". They are compiled into a static library, whose registration nothing
// would pull in otherwise. Calling it again does nothing.
void RegisterResources();

// The windows' icon, 48 pixels square. Its pixels are compiled in (from
// res/icons/velmar-editor-48.png): reading the PNG would load the PNG decoder
// and look through Qt's image-format plug-ins at every start-up.
QIcon WindowIcon();

// The text of a string resource (res/strings.json), or an empty text when
// there is none.
QString LoadString(int id);

} // namespace velmar::ui
