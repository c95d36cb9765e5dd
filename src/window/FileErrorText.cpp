/*
 * Builds the UTF-8 texts of the editor's error boxes from the file layer's refusal objects.
 * FileErrorReason picks a reason in the player's language from the refusal's code and appends the
 * raw detail, with malformed UTF-8 replaced by ShownText. FileErrorText adds the path and the edit
 * outcome from OutcomeText. OpenRefusedText, WrittenMeanwhileText and FailureText each describe
 * one other kind of failure, with paths passed through DisplayPath.
 */
#include "window/FileErrorText.h"

#include "platform/SystemErrors.h"
#include "save/FileAccess.h"
#include "save/SaveContext.h"
#include "save/Transaction.h"
#include "text/Utf8.h"
#include "window/DialogTemplate.h"
#include "window/DisplayPath.h"

namespace velmar::window {

namespace {

// A text from the system or the file layer, with each malformed sequence
// shown as U+FFFD.
std::string ShownText(std::string_view text)
{
    std::string shown;
    while (!text.empty()) {
        char32_t c = 0;
        const int length = Utf8Length(text, c);
        // The sign of the returned length says whether the sequence is well formed. Its magnitude
        // is the number of bytes consumed either way, so each malformed run becomes one U+FFFD.
        const std::size_t size = static_cast<std::size_t>(length > 0 ? length : -length);
        if (length > 0)
            shown.append(text.substr(0, size));
        else
            shown += "\uFFFD";
        text.remove_prefix(size);
    }
    return shown;
}

const char* ReasonText(SystemErrorKind kind)
{
    switch (kind) {
    case SystemErrorKind::InUse:
        return "文件正被另一个程序使用";
    case SystemErrorKind::NoPermission:
        return "没有读写这个文件的权限";
    case SystemErrorKind::NotFound:
        return "找不到这个文件";
    case SystemErrorKind::IsFolder:
        return "这是一个文件夹，不是文件";
    case SystemErrorKind::NotRegularFile:
        return "这不是一个普通文件";
    case SystemErrorKind::NameTooLong:
        return "文件名太长";
    case SystemErrorKind::ReadOnlyFileSystem:
        return "文件所在的文件系统是只读的";
    case SystemErrorKind::WriteProtected:
        return "文件所在的磁盘是写保护的";
    case SystemErrorKind::DiskFull:
        return "磁盘空间已满";
    case SystemErrorKind::DiskError:
        return "读写磁盘时出错";
    // Other, like any value not listed, falls through to the generic text after the switch.
    case SystemErrorKind::Other:
        break;
    }
    return "文件读写未能完成";
}

// The file layer's own refusals of an edit that the file did not take.
const char* EditLostText(int code)
{
    // The file layer's own codes are matched before ClassifySystemError, so they get their own
    // text rather than a system reason.
    if (code == writtenMeanwhileError)
        return "另一个程序在写入这次修改时写了存档，存档中是那个程序写入的内容，没有这次修改";
    if (code == writeLostError)
        return "文件系统没有保存写入的内容";
    return nullptr;
}

} // namespace

std::string FileErrorReason(const FileError& error)
{
    // A positive system error takes the system's text as the detail; otherwise the file layer's
    // reason string is used.
    const std::string detail = error.systemError() > 0 ? error.systemText() : error.reason();
    const char* lost = EditLostText(error.systemError());
    const std::string text = lost ? lost : ReasonText(ClassifySystemError(error.systemError()));
    // An empty detail gives the bare reason, without empty parentheses.
    if (detail.empty())
        return text;
    return text + "（" + ShownText(detail) + "）";
}

std::string OutcomeText(SaveOutcome outcome)
{
    switch (outcome) {
    // NotAnEdit yields an empty string, so FileErrorText appends nothing.
    case SaveOutcome::NotAnEdit:
        break;
    case SaveOutcome::Unchanged:
        return "\n存档没有被修改。";
    case SaveOutcome::RestorePending:
        return "\n存档可能只写入了一部分，下次打开时会恢复到修改之前。";
    }
    return {};
}

std::string FileErrorText(const FileError& error)
{
    const std::string reason = FileErrorReason(error);
    const std::string outcome = OutcomeText(error.outcome());
    // Without a path the text has no file line.
    if (error.path().empty())
        return "无法读写存档文件。\n原因：" + reason + outcome;
    return "无法读写文件：\n" + DisplayPath(error.path()) + "\n原因：" + reason + outcome;
}

std::string OpenRefusedText(const OpenRefused& refused)
{
    const std::string journal = DisplayPath(refused.journalPath());
    // NeedsWritableOpen returns early with only the journal path: no recovery command and no
    // backup line.
    if (refused.reason() == OpenRefused::Reason::NeedsWritableOpen)
        return "上次的修改没有完成，要恢复存档必须以可写方式打开它。\n没有写入任何内容。\n日志文件：" + journal;
    std::string text = refused.reason() == OpenRefused::Reason::JournalDamaged
        ? "上次的修改没有完成，它的日志文件已损坏，存档无法恢复到修改之前。\n没有写入任何内容。"
        : "上次的修改没有完成，但存档中的内容既不是修改前的，也不是修改后的。\n没有写入任何内容。";
    // The journal-damaged and mixed-content cases name the velmar-sav command, with the save path
    // quoted, followed by the journal path.
    text += "用命令 velmar-sav recover --discard \"" + DisplayPath(refused.savePath())
        + "\" 删除日志文件后再打开存档，看到的就是存档现在的内容：\n" + journal;
    if (refused.backupPath().empty())
        return text + "\n这个存档没有可以恢复的备份。";
    return text + "\n修改之前的存档可以从这个备份恢复：\n" + DisplayPath(refused.backupPath());
}

std::string WrittenMeanwhileText(const WrittenMeanwhile& error)
{
    std::string text = "另一个程序在写入这次修改时也写了存档：\n" + DisplayPath(error.path()) + "\n";
    switch (error.editLeft()) {
    case WrittenMeanwhile::EditLeft::None:
        text += "存档中是那个程序写入的内容，没有这次修改。";
        break;
    case WrittenMeanwhile::EditLeft::Part:
        text += "存档中是那个程序写入的内容，只留下了这次修改的一部分。";
        break;
    case WrittenMeanwhile::EditLeft::Whole:
        text += "存档中有这次修改，也有那个程序写入的内容。";
        break;
    }
    // A non-empty editBytes adds the warning that the other program's writes may have been
    // overwritten.
    if (!error.editBytes().empty())
        text += "\n这次修改写入的地方，那个程序同时写入的内容可能被这次修改覆盖了。";
    // When listsConsistent is unset, the text says nothing about the roster lists.
    if (const std::optional<bool> consistent = error.listsConsistent())
        text += *consistent ? "\n存档的武将名单没有问题。"
                            : "\n存档的武将名单有问题，可以用窗口菜单中的“修复存档”修复。";
    return text + "\n请重新打开存档。";
}

std::string FailureText(const std::exception& error)
{
    // The exception's text also goes through ShownText, so malformed bytes show as U+FFFD.
    return LoadString(failureString) + "\n" + ShownText(error.what());
}

} // namespace velmar::window
