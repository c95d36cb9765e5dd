/*
 * Wraps the windows' questions around saving: before unsaved values are dropped, before values
 * that will not read back as typed, and when a write's backup fails. Each one goes through
 * Window::Ask, whose result is the index of the button chosen, 0 being the first. WriteWithBackup
 * can retry a write with backups off for that one attempt. It reports the save's history warnings
 * afterwards on either path.
 */
#include "window/Questions.h"

#include "save/Backups.h"
#include "window/DisplayPath.h"
#include "window/FileErrorText.h"
#include "window/Window.h"

namespace velmar::window {

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        // The separator goes only between lines, so the text has no trailing newline.
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

} // namespace

bool MayDropEdits(Window& window, const std::string& whose, const std::function<bool()>& save)
{
    // Any index other than 0 or 1, such as 取消, keeps the action from going on.
    switch (window.Ask({"是否保存对" + whose + "的修改？", "未保存的修改", {"保存", "不保存", "取消"}})) {
    case 0:
        return save();
    case 1:
        return true;
    default:
        return false;
    }
}

bool ReselectAfterAsking(Window& window, int list, int shown, int wanted, const std::function<bool()>& mayLeave)
{
    // The list shows the entry the edits belong to while the question is open.
    window.Select(list, shown);
    if (!mayLeave())
        return false;
    window.Select(list, wanted);
    return true;
}

bool AskToWriteAnyway(Window& window, const std::vector<std::string>& fieldLines)
{
    const Question question{"以下数值保存后与输入的不同：\n" + Joined(fieldLines) + "\n\n是否继续保存？",
                            "数值将被改变",
                            {"继续保存", "取消"}};
    return window.Ask(question) == 0;
}

std::optional<EditResult> WriteWithBackup(Window& window, SaveContext& save, const std::function<EditResult()>& write)
{
    std::optional<EditResult> result;
    try {
        result = write();
    } catch (const BackupError& error) {
        const Question question{"无法在修改之前备份存档或写下修改记录：\n" + DisplayPath(error.path()) + "\n"
                                    + FileErrorReason(error) + "\n\n存档没有被修改。",
                                "无法备份",
                                {"不备份，继续保存", "取消"}};
        if (window.Ask(question) != 0)
            return std::nullopt;
        // The flag is set back to true however the retry ends, even when it throws, so later
        // writes back up again.
        save.keeping.backup = false;
        try {
            result = write();
        } catch (...) {
            save.keeping.backup = true;
            throw;
        }
        save.keeping.backup = true;
    }
    if (!save.keeping.warnings.empty())
        window.ShowMessage(
            {"修改已写入存档，但没有记入修改记录：\n" + Joined(save.keeping.warnings), "修改记录", MessageIcon::Error});
    return result;
}

} // namespace velmar::window
