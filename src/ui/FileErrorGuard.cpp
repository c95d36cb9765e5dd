#include "ui/FileErrorGuard.h"

#include "save/FileAccess.h"
#include "ui/LocalPath.h"
#include "ui/UserMessage.h"

#include <QFile>

#include <exception>

namespace velmar::ui {

namespace {

const QString fileErrorCaption = QStringLiteral("文件错误");

} // namespace

QString FileErrorText(const FileError& error)
{
    const QString reason = QString::fromLocal8Bit(error.reason());
    if (error.path().empty())
        return QStringLiteral("无法读写存档文件。\n原因：%1").arg(reason);
    const QString path = DisplayPath(error.path());
    return QStringLiteral("无法读写文件：\n%1\n原因：%2").arg(path, reason);
}

void RunGuarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const FileError& error) {
        ShowMessage(parent, FileErrorText(error), fileErrorCaption, MessageIcon::Error);
    } catch (const std::exception& error) {
        ShowMessage(parent, QStringLiteral("操作未能完成：\n%1").arg(QString::fromLocal8Bit(error.what())), {},
                    MessageIcon::Error);
    }
}

} // namespace velmar::ui
