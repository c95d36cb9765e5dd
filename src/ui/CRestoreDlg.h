#pragma once

#include "save/History.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace velmar::ui {

// The small dialog of "恢复备份": the open save's backups, newest first, each
// with its time and what differs from the save as it is; "恢复" ends it with
// one chosen. It writes nothing itself.
class CRestoreDlg : public QDialog {
    Q_OBJECT
public:
    CRestoreDlg(SaveContext& save, QWidget* parent = nullptr);

    bool hasBackups() const { return !backups_.empty(); }
    // The backup chosen; valid once the dialog was accepted.
    const BackupEntry& chosen() const;

private:
    std::vector<BackupEntry> backups_;
    QListWidget* list_ = nullptr;
};

} // namespace velmar::ui
