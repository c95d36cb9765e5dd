#pragma once

#include "save/SaveContext.h"

#include <string_view>

namespace velmar::window {

struct NameSearchResult {
    bool nameKnown = false; // some general's name matches the text
    int slot = -1;          // the roster slot found; -1: the save holds none of them
};

// The general the text finds (GBK, as typed: characters, pinyin, initials or
// a mix, data/NameMatch.h), and its lowest slot: among the generals the
// roster holds, the one at the best rank, the first in table order among
// those of that rank. So "张" finds the first 张 of the roster, not only the
// table's first 张, and a name that starts with the text comes before one
// that holds it later on or is read so. ID 0 is no general and is never
// found.
NameSearchResult FindGeneralByName(std::string_view gbkText, const Roster& roster);

} // namespace velmar::window
