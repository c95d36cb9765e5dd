/*
 * Installs presenters that capture message boxes and questions into this recorder for its lifetime
 * and answer each question from the queued button texts. The destructor installs empty presenters,
 * so no presenter holding this pointer outlives the recorder.
 */
#include "MessageRecorder.h"

#include <algorithm>

namespace velmar::test {

MessageRecorder::MessageRecorder()
{
    qt::SetMessagePresenter([this](QWidget*, const window::Message& message) { messages_.push_back(message); });
    qt::SetQuestionPresenter([this](QWidget*, const window::Question& question) {
        questions_.push_back(question);
        // The last button counts as the cancel answer. With buttons {修改, 取消}, an empty queue or an
        // unmatched text returns 1. A queued text is used up even when it matches no button.
        const int cancel = static_cast<int>(question.buttons.size()) - 1;
        if (answers_.empty())
            return cancel;
        const std::string answer = answers_.front();
        answers_.pop_front();
        const auto chosen = std::find(question.buttons.begin(), question.buttons.end(), answer);
        return chosen == question.buttons.end() ? cancel : static_cast<int>(chosen - question.buttons.begin());
    });
}

MessageRecorder::~MessageRecorder()
{
    qt::SetMessagePresenter({});
    qt::SetQuestionPresenter({});
}

std::vector<window::Message> MessageRecorder::take()
{
    return std::exchange(messages_, {});
}

std::vector<window::Question> MessageRecorder::takeQuestions()
{
    return std::exchange(questions_, {});
}

} // namespace velmar::test
