#pragma once

#include <cstdint>
#include <vector>

namespace velmar {

// A made-up save that the editor accepts: 160 generals with distinct IDs
// (司马懿 among them, 司马炎 not), eight listed rulers, every city's general
// list and every ruler's chain consistent and ended by 0, plausible numbers,
// and pseudo-random filler in every byte the editor does not read, so that a
// stray write shows. The same bytes every time.
std::vector<std::uint8_t> BuildDemoSave();

// The same kind of save with generals (8 to 255) generals in slots 1 on, the
// eight rulers among them: the first generals of the demo's order, and at 255 every general ID from 1 to
// 255, 司马炎 included, with no end of the roster. The demo is BuildDemoSave(160).
std::vector<std::uint8_t> BuildDemoSave(int generals);

} // namespace velmar
