#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velmar::ui {

enum class MessageIcon { None, Information, Error };

struct UserMessage {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;

    bool operator==(const UserMessage&) const = default;
};

// Shows a modal box with the text, the caption and the icon, and an OK
// button only. A box without a caption of its own is titled with the
// program's name.
void ShowMessage(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon);

// The name of the program's executable file without its extension.
QString ProgramName();

// Replaces the showing of boxes, so that a test can record them instead of
// waiting for a click; the presenter gets the caption as it would be shown.
// An empty presenter brings back the real boxes.
using MessagePresenter = std::function<void(QWidget* parent, const UserMessage& message)>;
void SetMessagePresenter(MessagePresenter presenter);

} // namespace velmar::ui
