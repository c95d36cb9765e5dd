#pragma once

#include "window/Window.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmar::window {

// Puts a list's entries in the order the windows show them: the reference
// tables' names in Chinese collation order, which NameOrder.cpp holds, and
// after them every other text in byte order of its UTF-8. Entries that sort
// equal keep the order they came in, so that two generals of one name stay
// as given.
void SortByName(std::vector<ListEntry>& entries);

// A held-item list: "（无）" first, whatever the order (it takes a held
// item away), then every item's record, by name when sorted.
constexpr int noItemEntry = -2;
constexpr std::string_view noItemText = "（无）";
std::vector<ListEntry> ItemEntries(bool sorted);
// The item code that an entry of such a list gives; none when it is no
// entry of the list (nothing chosen).
std::optional<std::int32_t> ItemCodeOf(int entry);
// The entry of such a list for an item code; -1 for a code no record has.
int ItemEntryOf(std::int32_t code);

} // namespace velmar::window
