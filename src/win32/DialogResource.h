#pragma once

#include "window/DialogTemplate.h"

#include <windows.h>

#include <vector>

namespace velmar::win32 {

// A template as the dialog manager takes it: an extended dialog template
// (DLGTEMPLATEEX and its items) in memory, in dialog units, with the
// template's font and its controls in template order, which is the tab
// order. Lists are never sorted by the control: the logic orders their
// entries. The window is built hidden; whoever builds it shows it.
std::vector<WORD> DialogResource(const window::DialogTemplate& t);

// The window styles of a template's control.
DWORD ControlStyle(const window::ControlTemplate& c);

} // namespace velmar::win32
