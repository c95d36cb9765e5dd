#pragma once

#include <QString>
#include <QStringList>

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

// A modal question with buttons of its own. Escape and the close box give
// the last button, which is always the one that cancels.
struct UserQuestion {
    QString text;
    QString caption;
    QStringList buttons;

    bool operator==(const UserQuestion&) const = default;
};

// Shows the question and returns the index of the button chosen.
int Ask(QWidget* parent, const UserQuestion& question);

// Replaces the asking, so that a test can answer; the presenter returns the
// index of the button it chose. An empty presenter brings back the real box.
using QuestionPresenter = std::function<int(QWidget* parent, const UserQuestion& question)>;
void SetQuestionPresenter(QuestionPresenter presenter);

// The question before typed, unsaved values would be thrown away: whose
// values ("曹操", "洛阳"), with 保存 / 不保存 / 取消. True when the action
// that throws them away may go on: 不保存, or 保存 and save() went through.
bool MayDropEdits(QWidget* parent, const QString& whose, const std::function<bool()>& save);

// The question before writing values that will not read back as typed, one
// line a field; true to write them all the same.
bool AskToWriteAnyway(QWidget* parent, const QStringList& fieldLines);

} // namespace velmar::ui
