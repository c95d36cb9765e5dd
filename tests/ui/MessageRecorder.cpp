/*
 * Installs presenters that record each message and question instead of showing it, and clears them
 * again on destruction. Each question takes the next queued button text as its answer; with none
 * queued, the last button, treated as cancel, is chosen.
 */
#include "MessageRecorder.h"

namespace velmar::test {

MessageRecorder::MessageRecorder()
{
    ui::SetMessagePresenter([this](QWidget*, const ui::UserMessage& message) { messages_.append(message); });
    ui::SetQuestionPresenter([this](QWidget*, const ui::UserQuestion& question) {
        questions_.append(question);
        const qsizetype cancel = question.buttons.size() - 1;
        if (answers_.isEmpty())
            return static_cast<int>(cancel);
        const qsizetype chosen = question.buttons.indexOf(answers_.takeFirst());
        // A queued text that names no button is still used up and gives cancel.
        return static_cast<int>(chosen < 0 ? cancel : chosen);
    });
}

MessageRecorder::~MessageRecorder()
{
    ui::SetMessagePresenter({});
    ui::SetQuestionPresenter({});
}

QList<ui::UserMessage> MessageRecorder::take()
{
    return std::exchange(messages_, {});
}

QList<ui::UserQuestion> MessageRecorder::takeQuestions()
{
    return std::exchange(questions_, {});
}

} // namespace velmar::test
