#pragma once

#include "save/GameSense.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmar::window {

// A line a warning ("关羽（马腾）将移入孙权的洛阳。"), then "游戏可能因此出错。";
// empty when there is none.
std::string SenseLines(const SaveContext& save, const std::vector<std::uint8_t>& before,
                       const std::vector<SenseWarning>& warnings);

} // namespace velmar::window
