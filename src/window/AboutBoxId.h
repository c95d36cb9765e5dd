#pragma once

// The control ids of the About box's template (res/templates/about-box.json).
namespace velmar::AboutBoxId {

inline constexpr int okButton = 1;

} // namespace velmar::AboutBoxId
