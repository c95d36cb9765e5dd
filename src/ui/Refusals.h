#pragma once

#include "save/EditResult.h"
#include "save/SaveContext.h"

#include <QString>

namespace velmar::ui {

// Why the save model refused an operation, for a message box. Every refusal
// is found before anything is written.
QString RefusalText(EditResult result);

// The same, naming the lists the last edit of the save refused for.
QString RefusalText(EditResult result, const SaveContext& save);

} // namespace velmar::ui
