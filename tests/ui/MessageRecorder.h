#pragma once

#include "ui/UserMessage.h"

#include <QList>

namespace velmar::test {

// Records the message boxes the editor shows instead of showing them, for
// as long as it lives.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const QList<ui::UserMessage>& messages() const { return messages_; }
    // The texts shown since the last call, and forgets them.
    QList<ui::UserMessage> take();

private:
    QList<ui::UserMessage> messages_;
};

} // namespace velmar::test
