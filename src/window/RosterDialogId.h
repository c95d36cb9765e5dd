#pragma once

// The control ids of the roster's template (res/templates/roster-dialog.json).
namespace velmar::RosterDialogId {

inline constexpr int rulerFilter = 1061;
inline constexpr int cityFilter = 1062;
inline constexpr int table = 1063;
inline constexpr int count = 1064;
inline constexpr int batch = 1065;
inline constexpr int nameFilter = 1066;
inline constexpr int close = 2; // the button Escape presses

} // namespace velmar::RosterDialogId
