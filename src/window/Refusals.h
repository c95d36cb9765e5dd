#pragma once

#include "save/EditResult.h"
#include "save/SaveContext.h"
#include "window/Window.h"

#include <string>

namespace velmar::window {

// Why the save model refused an operation, for a message box (UTF-8). Every refusal
// is found before anything is written.
std::string RefusalText(EditResult result);

// The same, naming the lists the last edit of the save refused for.
std::string RefusalText(EditResult result, const SaveContext& save);

// What an action of the main window that needs a save says when none is open.
Message NoFileOpenMessage();

} // namespace velmar::window
