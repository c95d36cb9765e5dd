#pragma once

#include "ui/UserMessage.h"

#include <QList>
#include <QStringList>

namespace velmar::test {

// Records the message boxes and questions the editor shows instead of
// showing them, for as long as it lives. Questions are answered with the
// buttons given to answer(), in turn; a question with no answer left is
// cancelled.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const QList<ui::UserMessage>& messages() const { return messages_; }
    // The texts shown since the last call, and forgets them.
    QList<ui::UserMessage> take();

    // The texts of the buttons that answer the next questions.
    void answer(const QStringList& buttons) { answers_ += buttons; }
    // The questions asked since the last call, and forgets them.
    QList<ui::UserQuestion> takeQuestions();

private:
    QList<ui::UserMessage> messages_;
    QList<ui::UserQuestion> questions_;
    QStringList answers_;
};

} // namespace velmar::test
