#pragma once

#include "save/EditResult.h"

#include <QString>

namespace velmar::ui {

// Why the save model refused an operation, for a message box. Every refusal
// is found before anything is written.
QString RefusalText(EditResult result);

} // namespace velmar::ui
