/*
 * Runs the restore dialog. On init it lists the open save's backups, each row labelled with its
 * local time and how many records differ from the current save image. A row's data is its index in
 * backups_, so the selected row maps straight back to its entry. 恢复 stores that entry in chosen_
 * and closes with restored; cancel closes with 0 and leaves chosen_ empty.
 */
#include "window/RestoreDialog.h"

#include "window/RestoreDialogId.h"
#include "save/FieldChanges.h"
#include "save/TimeText.h"

#include <string>

namespace velmar::window {

namespace {

namespace Id = RestoreDialogId;

std::string Differences(const RecordCounts& counts)
{
    std::string parts;
    const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : "、") + part; };
    if (counts.generals)
        add("武将" + std::to_string(counts.generals) + "名");
    if (counts.cities)
        add("城池" + std::to_string(counts.cities) + "座");
    if (counts.rulers)
        add("君主" + std::to_string(counts.rulers) + "位");
    if (counts.header)
        add("存档头");
    // E.g. two changed generals and a changed header give 与现在不同：武将2名、存档头.
    return parts.empty() ? "与现在的存档相同" : "与现在不同：" + parts;
}

} // namespace

RestoreDialog::RestoreDialog(SaveContext& save)
    : save_(save)
{
}

void RestoreDialog::OnInit(Window& window)
{
    window_ = &window;
    // 恢复 stays disabled until a row is selected, and OnClick also checks the row against backups_
    // before taking it.
    window.Enable(Id::restore, false);
    backups_ = ListBackups(save_);
    if (backups_.empty())
        window.SetText(Id::prompt, "这个存档还没有备份。");
    const std::vector<std::uint8_t> current = ReadSaveImage(save_);
    std::vector<ListEntry> rows;
    for (const BackupEntry& backup : backups_) {
        const RecordCounts counts = CountRecords(CompareSaves(ReadBackup(save_, backup), current).fields);
        rows.push_back({LocalTimeText(backup.time) + "    " + Differences(counts), static_cast<int>(rows.size())});
    }
    window.SetEntries(Id::backupList, rows);
    if (!rows.empty()) {
        window.Select(Id::backupList, 0);
        window.Enable(Id::restore, true);
    }
}

void RestoreDialog::OnClick(int id)
{
    if (id == Id::cancel) {
        window_->Close(0);
        return;
    }
    if (id != Id::restore)
        return;
    const int row = window_->Selected(Id::backupList);
    if (row < 0 || static_cast<std::size_t>(row) >= backups_.size())
        return;
    chosen_ = backups_[static_cast<std::size_t>(row)];
    window_->Close(restored);
}

void RestoreDialog::OnChoose(int id)
{
    if (id == Id::backupList)
        window_->Enable(Id::restore, window_->Selected(Id::backupList) >= 0);
}

} // namespace velmar::window
