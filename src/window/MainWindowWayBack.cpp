/*
 * Writes the save back by undo, redo, restore or repair. Each command first passes MayPutBack,
 * which needs an open, writable save whose unsaved panel edits were dealt with. Each one writes
 * through WriteWithBackup, whose empty result means nothing to report here. Any other result that
 * is not Done is shown as a refusal. After a Done, ReloadAfterPutBack rereads the roster and
 * rulers and shows the same general again.
 */
#include "window/MainWindow.h"

#include "save/Backups.h"
#include "save/History.h"
#include "save/ReadBack.h"
#include "save/Repair.h"
#include "save/TimeText.h"
#include "save/Transaction.h"
#include "save/Undo.h"
#include "window/ChangeText.h"
#include "window/EditorState.h"
#include "window/MainWindowCommand.h"
#include "window/MainWindowId.h"
#include "window/Questions.h"
#include "window/Refusals.h"
#include "window/RestoreDialog.h"

// The main window's way back: undo, redo, restore and repair, each written
// back as one edit that can itself be undone.
namespace velmar::window {

namespace Id = MainWindowId;

// The panel's question comes last, so the user is asked only when a write could follow.
bool MainWindow::MayPutBack()
{
    SaveContext& save = state_.save;
    if (!IsOpen(save)) {
        window().ShowMessage(NoFileOpenMessage());
        return false;
    }
    if (IsReadOnly(save)) {
        window().ShowMessage({RefusalText(EditResult::ReadOnly), "不能修改", MessageIcon::Error});
        return false;
    }
    return panel_.MayLeave();
}

void MainWindow::StepThroughHistory(bool redo)
{
    if (!MayPutBack())
        return;
    SaveContext& save = state_.save;
    const std::string caption = redo ? "重做" : "撤销";
    // Declared outside the write so that its differs and target can still be read after
    // WriteWithBackup returns.
    HistoryStep step;
    const auto written = WriteWithBackup(window(), save, [&] {
        step = redo ? RedoLastUndo(save) : UndoLastEdit(save);
        return step.result;
    });
    if (!written)
        return;
    // The box lists each expected value against the one found, and says the save was left
    // unchanged.
    if (*written == EditResult::HistoryDiffers) {
        window().ShowMessage({RefusalText(*written) + "\n应有 → 现有：\n" + ListedLines(ChangeLines(step.differs))
                                  + "\n存档没有被修改。",
                              caption, MessageIcon::Error});
        return;
    }
    if (*written != EditResult::Done) {
        window().ShowMessage({RefusalText(*written), caption, MessageIcon::Error});
        return;
    }
    ReloadAfterPutBack();
    // step.target is read only after Done.
    window().ShowMessage({(redo ? "已重做：\n" : "已撤销上次修改：\n") + ListedLines(ChangeLines(step.target->changes)),
                          caption, MessageIcon::Information});
}

void MainWindow::Restore()
{
    if (!MayPutBack())
        return;
    SaveContext& save = state_.save;
    RestoreDialog dialog(save);
    // Needs both the restored result and a chosen backup. Closing the dialog any other way changes
    // nothing.
    if (window().RunDialog(DialogKind::Restore, dialog) != RestoreDialog::restored || !dialog.chosen())
        return;
    const BackupEntry backup = *dialog.chosen();
    const std::string time = LocalTimeText(backup.time);
    const std::string caption = "恢复备份";
    // Ask returns the index of the button pressed; only 0, "恢复", goes on.
    if (window().Ask({"把存档恢复成" + time + "的备份？\n恢复可以撤销。", caption, {"恢复", "取消"}}) != 0)
        return;
    // The backup is read before PutBack, so a failed read throws before any write starts.
    const std::vector<std::uint8_t> bytes = ReadBackup(save, backup);
    if (PutBack(caption, [&] { return RestoreBackup(save, bytes, backup.name); }))
        window().ShowMessage({"存档已恢复成" + time + "的备份。", caption, MessageIcon::Information});
}

void MainWindow::Repair()
{
    if (!MayPutBack())
        return;
    SaveContext& save = state_.save;
    const std::vector<std::uint8_t> bytes = ReadSaveImage(save);
    const std::string caption = "修复存档";
    // A consistent image needs no repair, so nothing is asked or written.
    if (IsConsistent(bytes)) {
        window().ShowMessage({"存档的武将名单没有问题，不需要修复。", caption, MessageIcon::Information});
        return;
    }
    // The preview compares the image with its repaired form without writing anything.
    const std::vector<std::string> changes = ChangeLines(CompareSaves(bytes, RepairedImage(bytes)));
    const Question question{
        "修复将做以下修改：\n" + ListedLines(changes) + "\n\n修复可以撤销。是否修复？", caption, {"修复", "取消"}};
    if (window().Ask(question) != 0)
        return;
    if (PutBack(caption, [&] { return RepairSave(save); }))
        window().ShowMessage({"存档已修复。", caption, MessageIcon::Information});
}

bool MainWindow::PutBack(const std::string& caption, const std::function<EditResult()>& write)
{
    const auto written = WriteWithBackup(window(), state_.save, write);
    if (!written)
        return false;
    if (*written != EditResult::Done) {
        window().ShowMessage({RefusalText(*written), caption, MessageIcon::Error});
        return false;
    }
    ReloadAfterPutBack();
    return true;
}

void MainWindow::ReloadAfterPutBack()
{
    SaveContext& save = state_.save;
    // Taken before the reload, because ShowRosterAndLists clears the panel.
    const int slot = panel_.ShownSlot();
    LoadRoster(save);
    LoadRulers(save);
    ShowRosterAndLists();
    // Roster slots start at 1, so 0 reselects nothing. A slot the new roster lacks is skipped as
    // well.
    if (slot != 0 && IsRosterSlot(save, slot)) {
        window().Select(Id::generalList, slot);
        panel_.Show(slot);
    }
}

} // namespace velmar::window
