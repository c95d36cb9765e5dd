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

// The slots, in slot order, and the listed rulers, by ruler index, whose
// general the text (GBK, as typed) names at the best rank that any of them
// matches it (data/NameMatch.h: the start of the name, a part, its pinyin,
// its initials); none when none matches. ID 0 is no general's name here.
std::vector<int> SlotsMatching(const SaveContext& save, std::string_view text);
std::vector<int> RulersMatching(const SaveContext& save, std::string_view text);

// The general ID of a listed ruler's own general; -1 for a ruler that is
// not listed or whose entry is no roster slot.
int RulerGeneralId(const SaveContext& save, int ruler);

} // namespace velmar
