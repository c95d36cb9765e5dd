#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velmar {
class FileError;
class OpenRefused;
} // namespace velmar

namespace velmar::ui {

// The error box's text for a refused access: the file and the reason.
QString FileErrorText(const FileError& error);

// Why an open was refused for an interrupted edit's journal, for a message box.
QString OpenRefusedText(const OpenRefused& refused);

// Runs one handler. A file error that it throws ends the handler where it
// happened, with what it wrote before left in place, and is shown as an error
// box; so is any other exception, so that none reaches the event loop. The
// editor carries on either way.
void RunGuarded(QWidget* parent, const std::function<void()>& handler);

// A window's handler as a slot that runs it guarded.
template <class Window>
auto Guarded(Window* window, void (Window::*handler)())
{
    return [window, handler] { RunGuarded(window, [window, handler] { (window->*handler)(); }); };
}

} // namespace velmar::ui
