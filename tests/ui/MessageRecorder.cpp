#include "MessageRecorder.h"

namespace velmar::test {

MessageRecorder::MessageRecorder()
{
    ui::SetMessagePresenter([this](QWidget*, const ui::UserMessage& message) { messages_.append(message); });
}

MessageRecorder::~MessageRecorder()
{
    ui::SetMessagePresenter({});
}

QList<ui::UserMessage> MessageRecorder::take()
{
    return std::exchange(messages_, {});
}

} // namespace velmar::test
