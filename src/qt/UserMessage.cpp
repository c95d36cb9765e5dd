/*
 * Shows modal message and question boxes through Qt, unless a presenter has been set, in which
 * case the presenter takes the call instead. Each presenter lives in a function-local static, so
 * it exists from first use and stays set until it is replaced; an empty std::function counts as
 * unset. ShowMessage fills an empty caption with the executable's name before choosing either
 * path. Ask gives its last button the reject role, so Escape and the close box both land on it.
 */
#include "qt/UserMessage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace velmar::qt {

namespace {

MessagePresenter& Presenter()
{
    // Starts empty, so the test in ShowMessage falls through to a real box until
    // SetMessagePresenter stores a presenter.
    static MessagePresenter presenter;
    return presenter;
}

QuestionPresenter& Questioner()
{
    static QuestionPresenter presenter;
    return presenter;
}

QMessageBox::Icon BoxIcon(window::MessageIcon icon)
{
    switch (icon) {
    case window::MessageIcon::Information:
        return QMessageBox::Information;
    case window::MessageIcon::Error:
        return QMessageBox::Critical;
    case window::MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString ProgramName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void ShowMessage(QWidget* parent, const window::Message& message)
{
    window::Message shown = message;
    if (shown.caption.empty())
        shown.caption = ProgramName().toStdString();
    if (Presenter()) {
        Presenter()(parent, shown);
        return;
    }
    QMessageBox box(BoxIcon(shown.icon), QString::fromStdString(shown.caption), QString::fromStdString(shown.text),
                    QMessageBox::Ok, parent);
    // Plain text means a caption or text containing angle brackets shows exactly as typed instead
    // of being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void SetMessagePresenter(MessagePresenter presenter)
{
    Presenter() = std::move(presenter);
}

int Ask(QWidget* parent, const window::Question& question)
{
    // The last index is the cancel button. An empty list gives -1, which no added button's index
    // matches.
    const int cancel = static_cast<int>(question.buttons.size()) - 1;
    if (Questioner())
        return Questioner()(parent, question);
    QMessageBox box(QMessageBox::Question, QString::fromStdString(question.caption),
                    QString::fromStdString(question.text), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QPushButton*> buttons;
    for (const std::string& text : question.buttons)
        buttons.append(box.addButton(QString::fromStdString(text),
                                     buttons.size() == cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    box.setDefaultButton(buttons[question.defaultButton]);
    box.setEscapeButton(buttons[question.escapeButton()]);
    box.exec();
    // When the box closes without a click on an added button, indexOf gives -1. That maps to the
    // escape button, so closing answers the same as Escape.
    const int chosen = static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return chosen < 0 ? question.escapeButton() : chosen;
}

void SetQuestionPresenter(QuestionPresenter presenter)
{
    Questioner() = std::move(presenter);
}

} // namespace velmar::qt
