#pragma once

#include "save/GameSense.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmar::window {

// What an edit would add that the game may not expect (save/GameSense.h),
// from the save's bytes as last read or written and the same bytes as the
// edit would leave them.
std::vector<SenseWarning> SenseWarningsOf(const SaveContext& save, const std::vector<std::uint8_t>& before,
                                          const std::vector<std::uint8_t>& after);

// A line a warning ("关羽（马腾）将移入孙权的洛阳。"), then "游戏可能因此出错。";
// empty when there is none.
std::string SenseLines(const SaveContext& save, const std::vector<std::uint8_t>& before,
                       const std::vector<SenseWarning>& warnings);

// The save's bytes as last read or written, for the warnings' "before".
std::vector<std::uint8_t> KnownBytes(SaveContext& save);

} // namespace velmar::window
