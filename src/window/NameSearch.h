#pragma once

#include "save/SaveContext.h"

#include <string_view>

namespace velmar::window {

struct NameSearchResult {
    bool nameKnown = false; // some general's name starts with the text
    int slot = -1;          // the roster slot found; -1: the save holds none of them
};

// The first name, in table order, that starts with the GBK text and that the
// roster holds, and its lowest slot: "张" finds the first 张 of the roster,
// not only the table's first 张. ID 0 is no general and is never found.
NameSearchResult FindGeneralByName(std::string_view gbkStart, const Roster& roster);

} // namespace velmar::window
