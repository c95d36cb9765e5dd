#pragma once

#include "window/Window.h"

#include <QString>

#include <functional>

class QWidget;

namespace velmar::qt {

// The name of the program's executable file without its extension, which
// titles a box that has no caption of its own.
QString ProgramName();

// Shows a modal box over parent with the message's text, caption and icon,
// and an OK button only.
void ShowMessage(QWidget* parent, const window::Message& message);

// Shows a modal question over parent and returns the index of the button
// chosen. Escape and the close box give the last button.
int Ask(QWidget* parent, const window::Question& question);

// Replace the boxes, so that a test can record them instead of waiting for a
// click; the message presenter gets the caption as it would be shown, the
// question presenter returns the index of the button it chose. An empty
// presenter brings back the real boxes.
using MessagePresenter = std::function<void(QWidget* parent, const window::Message& message)>;
void SetMessagePresenter(MessagePresenter presenter);
using QuestionPresenter = std::function<int(QWidget* parent, const window::Question& question)>;
void SetQuestionPresenter(QuestionPresenter presenter);

} // namespace velmar::qt
