#pragma once

// The control ids of the batch edit's template (res/templates/batch-dialog.json).
namespace velmar::BatchDialogId {

inline constexpr int prompt = 1070;
inline constexpr int field = 1071;
inline constexpr int value = 1072;
inline constexpr int item = 1073;
inline constexpr int apply = 1; // the button Enter presses
inline constexpr int cancel = 2;

} // namespace velmar::BatchDialogId
