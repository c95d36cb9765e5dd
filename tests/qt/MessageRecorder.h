#pragma once

#include "qt/UserMessage.h"

#include <QStringList>

#include <deque>
#include <string>
#include <vector>

namespace velmar::test {

// Records the message boxes and questions the window shows instead of
// showing them, for as long as it lives. Questions are answered with the
// buttons given to answer(), in turn; a question with no answer left is
// cancelled.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<window::Message>& messages() const { return messages_; }
    // The boxes shown since the last call, and forgets them.
    std::vector<window::Message> take();

    // The texts of the buttons that answer the next questions.
    void answer(const std::vector<std::string>& buttons)
    {
        answers_.insert(answers_.end(), buttons.begin(), buttons.end());
    }
    // The questions asked since the last call, and forgets them.
    std::vector<window::Question> takeQuestions();

private:
    std::vector<window::Message> messages_;
    std::vector<window::Question> questions_;
    std::deque<std::string> answers_;
};

} // namespace velmar::test
