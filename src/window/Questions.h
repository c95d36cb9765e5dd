#pragma once

#include "save/EditResult.h"
#include "save/SaveContext.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmar::window {

class Window;

// The question before typed, unsaved values would be thrown away: whose
// values ("曹操", "洛阳"), with 保存 / 不保存 / 取消. True when the action
// that throws them away may go on: 不保存, or 保存 and save() went through.
bool MayDropEdits(Window& window, const std::string& whose, const std::function<bool()>& save);

// The user chose the entry carrying wanted in list while the window shows
// shown with unsaved edits: the list names shown again while mayLeave asks
// about them (MayDropEdits), and stays so when they may not go; true, with
// wanted selected again, when they may.
bool ReselectAfterAsking(Window& window, int list, int shown, int wanted, const std::function<bool()>& mayLeave);

// The question before writing values that will not read back as typed, one
// line a field; true to write them all the same.
bool AskToWriteAnyway(Window& window, const std::vector<std::string>& fieldLines);

// Runs a write of the save. When its backup cannot be made, asks whether to
// write without one ("不备份，继续保存") and does so when told; none when the
// user cancels. What the write could not keep (its history record) is shown
// afterwards.
std::optional<EditResult> WriteWithBackup(Window& window, SaveContext& save, const std::function<EditResult()>& write);

} // namespace velmar::window
