#pragma once

// The control ids of the restore dialog's template (res/templates/restore-dialog.json).
namespace velmar::RestoreDialogId {

inline constexpr int prompt = 1050;
inline constexpr int backupList = 1051;
inline constexpr int restore = 1; // the button Enter presses
inline constexpr int cancel = 2;

} // namespace velmar::RestoreDialogId
