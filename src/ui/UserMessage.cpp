#include "ui/UserMessage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace velmar::ui {

namespace {

MessagePresenter& Presenter()
{
    static MessagePresenter presenter;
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
    const UserMessage message{text, caption.isEmpty() ? ProgramName() : caption, icon};
    if (Presenter()) {
        Presenter()(parent, message);
        return;
    }
    QMessageBox box(BoxIcon(message.icon), message.caption, message.text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void SetMessagePresenter(MessagePresenter presenter)
{
    Presenter() = std::move(presenter);
}

} // namespace velmar::ui
