#pragma once

#include "save/SaveContext.h"

#include <string_view>
#include <vector>

// The look-ups from a general's name to what a save holds of it. Names are
// GBK, as the reference tables hold them (see ReferenceTables.h for the
// names of cities, items, tactics and flags).
namespace velmar {

// The roster slots whose general has that name, in slot order.
std::vector<int> SlotsNamed(const SaveContext& save, std::string_view name);

// The listed rulers whose own general has that name, by ruler index.
std::vector<int> RulersNamed(const SaveContext& save, std::string_view name);

// The general ID of a listed ruler's own general; -1 for a ruler that is
// not listed or whose entry is no roster slot.
int RulerGeneralId(const SaveContext& save, int ruler);

} // namespace velmar
