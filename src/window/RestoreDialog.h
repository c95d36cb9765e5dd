#pragma once

#include "save/Backups.h"
#include "window/Window.h"

#include <optional>
#include <vector>

namespace velmar::window {

// The small dialog of "恢复备份": the open save's backups, newest first, each
// with its time and what differs from the save as it is; "恢复" ends it with
// one chosen. It writes nothing itself.
class RestoreDialog : public DialogLogic {
public:
    explicit RestoreDialog(SaveContext& save);

    static constexpr int restored = 1; // what the window is closed with after "恢复"

    void OnInit(Window& window) override;
    void OnClick(int id) override;
    void OnChoose(int id) override;

    // The backup chosen, once the dialog was closed with "恢复".
    const std::optional<BackupEntry>& chosen() const { return chosen_; }

private:
    SaveContext& save_;
    Window* window_ = nullptr;
    std::vector<BackupEntry> backups_;
    std::optional<BackupEntry> chosen_;
};

} // namespace velmar::window
