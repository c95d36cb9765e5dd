#pragma once

#include "window/Window.h"

namespace velmar::window {

// The About box: the editor's name and release, how to use it and what can
// go wrong. It reads and changes nothing; OK, Enter, Escape and the close box
// all end it.
class AboutBox : public DialogLogic {
public:
    void OnInit(Window& window) override { window_ = &window; }
    void OnClick(int id) override;

private:
    Window* window_ = nullptr;
};

} // namespace velmar::window
