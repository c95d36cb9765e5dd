#pragma once

#include <QStringList>

namespace velmar::ui {

// Every name of the reference tables that a list can show (generals,
// cities, items, tactics), as the windows show them; each name once.
QStringList FixedNames();

} // namespace velmar::ui
