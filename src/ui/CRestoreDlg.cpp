/*
 * Builds the backup-choosing dialog in code rather than from a template. The constructor reads the
 * save's current image once and compares each listed backup against it, so opening the dialog
 * reads every backup. Each row shows the backup's local time and a summary of what differs. The
 * restore button is enabled only while a row is current, and the first row is made current
 * whenever a backup exists. chosen() maps the current row back into backups_, whose order is the
 * list's order.
 */
#include "ui/CRestoreDlg.h"

#include "save/FieldChanges.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar::ui {

namespace {

// Nonzero counts are joined in a fixed order (generals, cities, rulers, header) with the Chinese
// enumeration comma. For example, 3 generals and a changed header give two parts, while all-zero
// counts give the "same as now" text instead of an empty list.
QString Differences(const RecordCounts& counts)
{
    QStringList parts;
    if (counts.generals)
        parts << QStringLiteral("武将%1名").arg(counts.generals);
    if (counts.cities)
        parts << QStringLiteral("城池%1座").arg(counts.cities);
    if (counts.rulers)
        parts << QStringLiteral("君主%1位").arg(counts.rulers);
    if (counts.header)
        parts << QStringLiteral("存档头");
    return parts.isEmpty() ? QStringLiteral("与现在的存档相同") : QStringLiteral("与现在不同：") + parts.join(u'、');
}

} // namespace

CRestoreDlg::CRestoreDlg(SaveContext& save, QWidget* parent)
    : QDialog(parent)
    , backups_(ListBackups(save))
{
    setWindowTitle(QStringLiteral("恢复备份"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(backups_.empty() ? QStringLiteral("这个存档还没有备份。")
                                                  : QStringLiteral("选择要恢复的备份（最新的在最前）："),
                                 this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("backupList"));
    list_->setMinimumWidth(420);
    // Read once, outside the loop, so every backup is compared against the same image.
    const std::vector<std::uint8_t> current = ReadSaveImage(save);
    for (const BackupEntry& backup : backups_) {
        // The backup goes first and the current image second; the counts tell how many records of
        // each kind differ.
        const RecordCounts counts = CountRecords(CompareSaves(ReadBackup(save, backup), current).fields);
        list_->addItem(QString::fromStdString(LocalTimeText(backup.time)) + QStringLiteral("    ")
                       + Differences(counts));
    }
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* restore = buttons->addButton(QStringLiteral("恢复"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("restoreButton"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelButton"));
    restore->setEnabled(false);
    // A row of -1, which means no current row, disables restore again.
    connect(list_, &QListWidget::currentRowChanged, restore, [restore](int row) { restore->setEnabled(row >= 0); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (!backups_.empty())
        list_->setCurrentRow(0);
}

const BackupEntry& CRestoreDlg::chosen() const
{
    // With no current row, currentRow() is -1, and the cast turns it into a huge index that at()
    // rejects by throwing std::out_of_range. After acceptance through the restore button, which is
    // enabled only while a row is current, there is a row.
    return backups_.at(static_cast<std::size_t>(list_->currentRow()));
}

} // namespace velmar::ui
