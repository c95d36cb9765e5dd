#pragma once

#include "window/Window.h"

#include <vector>

namespace velmar::window {

// Puts a list's entries in the order the windows show them: the reference
// tables' names in Chinese collation order, which NameOrder.cpp holds, and
// after them every other text in byte order of its UTF-8. Entries that sort
// equal keep the order they came in, so that two generals of one name stay
// as given.
void SortByName(std::vector<ListEntry>& entries);

} // namespace velmar::window
