/*
 * Turns what an editing handler throws into an error box. RunGuarded calls the handler and catches
 * FileError, then OpenRefused, then any std::exception. The first two get the texts built by
 * FileErrorText and OpenRefusedText. Every caught case ends in ShowMessage, and RunGuarded then
 * returns normally.
 */
#include "ui/FileErrorGuard.h"

#include "save/FileAccess.h"
#include "save/SaveContext.h"
#include "ui/FileErrorReason.h"
#include "ui/LocalPath.h"
#include "ui/UserMessage.h"

#include <QFile>

#include <exception>

namespace velmar::ui {

namespace {

const QString fileErrorCaption = QStringLiteral("文件错误");

} // namespace

// What an edit that met the error left of the save.
QString OutcomeText(SaveOutcome outcome)
{
    // NotAnEdit, and any value outside the enum, falls through to the empty string, so the message
    // gets no extra line. The other outcomes add a line that starts with a newline.
    switch (outcome) {
    case SaveOutcome::NotAnEdit:
        break;
    case SaveOutcome::Unchanged:
        return QStringLiteral("\n存档没有被修改。");
    case SaveOutcome::RestorePending:
        return QStringLiteral("\n存档可能只写入了一部分，下次打开时会恢复到修改之前。");
    }
    return {};
}

QString FileErrorText(const FileError& error)
{
    const QString reason = FileErrorReason(error);
    const QString outcome = OutcomeText(error.outcome());
    // An error with an empty path names no file, so the message speaks of the save without showing
    // a path.
    if (error.path().empty())
        return QStringLiteral("无法读写存档文件。\n原因：%1").arg(reason) + outcome;
    const QString path = DisplayPath(error.path());
    return QStringLiteral("无法读写文件：\n%1\n原因：%2").arg(path, reason) + outcome;
}

QString OpenRefusedText(const OpenRefused& refused)
{
    const QString journal = DisplayPath(refused.journalPath());
    // Only NeedsWritableOpen gets its own text. Every other reason gets the text that asks the
    // user to move the journal file away first.
    if (refused.reason() == OpenRefused::Reason::NeedsWritableOpen)
        return QStringLiteral("上次的修改没有完成，要恢复存档必须以可写方式打开它。\n没有写入任何内容。\n日志文件：%1")
            .arg(journal);
    return QStringLiteral("上次的修改没有完成，但存档中的内容既不是修改前的，也不是修改后的。\n没有写入任何内容。"
                          "请把日志文件移走后再打开存档：\n%1")
        .arg(journal);
}

void RunGuarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const FileError& error) {
        ShowMessage(parent, FileErrorText(error), fileErrorCaption, MessageIcon::Error);
    } catch (const OpenRefused& refused) {
        ShowMessage(parent, OpenRefusedText(refused), QStringLiteral("无法打开存档"), MessageIcon::Error);
    } catch (const std::exception& error) {
        // The exception's text is decoded with the local 8-bit codec, and the box has an empty
        // caption.
        ShowMessage(parent, QStringLiteral("操作未能完成：\n%1").arg(QString::fromLocal8Bit(error.what())), {},
                    MessageIcon::Error);
    }
}

} // namespace velmar::ui
