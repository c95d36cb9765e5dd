#pragma once

#include <functional>

namespace velmar::window {

class Window;

// Runs one handler of a window's logic. A file error that it throws ends the
// handler where it happened, with what it wrote before left in place, and is
// shown as an error box; so is any other exception, so that none reaches the
// toolkit's event loop or a window procedure. The window carries on.
void RunGuarded(Window& window, const std::function<void()>& handler) noexcept;

} // namespace velmar::window
