/*
 * Shows message boxes and questions with QMessageBox unless a test has set a presenter, which then
 * gets the message or question instead of a box. Ask turns the clicked button into its index, with
 * the last button as the answer whenever no button of the list is found. MayDropEdits and
 * AskToWriteAnyway build fixed questions on Ask and turn its index into a yes or no.
 */
#include "ui/UserMessage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace velmar::ui {

namespace {

MessagePresenter& Presenter()
{
    static MessagePresenter presenter;
    return presenter;
}

QuestionPresenter& Questioner()
{
    static QuestionPresenter presenter;
    return presenter;
}

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString ProgramName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void ShowMessage(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon)
{
    // The caption falls back to the program's name before the presenter is asked, so a presenter
    // sees it as a box would show it.
    const UserMessage message{text, caption.isEmpty() ? ProgramName() : caption, icon};
    if (Presenter()) {
        Presenter()(parent, message);
        return;
    }
    QMessageBox box(BoxIcon(message.icon), message.caption, message.text, QMessageBox::Ok, parent);
    // Plain text, so that a path with '<' or '&' shows as it is.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void SetMessagePresenter(MessagePresenter presenter)
{
    Presenter() = std::move(presenter);
}

int Ask(QWidget* parent, const UserQuestion& question)
{
    // The last button's index is the cancel answer; a presenter's answer is returned unchanged.
    const int cancel = static_cast<int>(question.buttons.size()) - 1;
    if (Questioner())
        return Questioner()(parent, question);
    QMessageBox box(QMessageBox::Question, question.caption, question.text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QPushButton*> buttons;
    for (const QString& text : question.buttons)
        buttons.append(
            box.addButton(text, buttons.size() == cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    box.setDefaultButton(buttons.first());
    box.setEscapeButton(buttons.last());
    box.exec();
    const int chosen = static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    // A click that matches none of the added buttons counts as cancel.
    return chosen < 0 ? cancel : chosen;
}

void SetQuestionPresenter(QuestionPresenter presenter)
{
    Questioner() = std::move(presenter);
}

bool MayDropEdits(QWidget* parent, const QString& whose, const std::function<bool()>& save)
{
    const UserQuestion question{QStringLiteral("是否保存对%1的修改？").arg(whose),
                                QStringLiteral("未保存的修改"),
                                {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}};
    // 0 is 保存, whose outcome then decides; 1 is 不保存; 2 or any other index cancels.
    switch (Ask(parent, question)) {
    case 0:
        return save();
    case 1:
        return true;
    default:
        return false;
    }
}

bool AskToWriteAnyway(QWidget* parent, const QStringList& fieldLines)
{
    const UserQuestion question{
        QStringLiteral("以下数值保存后与输入的不同：\n%1\n\n是否继续保存？").arg(fieldLines.join(u'\n')),
        QStringLiteral("数值将被改变"),
        {QStringLiteral("继续保存"), QStringLiteral("取消")}};
    // Only the first button, 继续保存, goes on.
    return Ask(parent, question) == 0;
}

} // namespace velmar::ui
