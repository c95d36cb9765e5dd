#pragma once

#include "save/EditResult.h"
#include "save/FieldChanges.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velmar {

// The save's bytes made consistent (see Links.h) with few changes, one
// problem at a time as FindLinkProblems lists them: a list or chain that
// cycles is cut at the link that closes it (set to 0); a general in a list
// its index does not name is unlinked from it (its predecessor, or the
// city's firstGeneral, takes its next link); then a general missing from the
// list its index names is appended at that list's end, its own next link
// set to 0 if it went on to a general. A chain starts at its ruler's own
// general, which cannot be unlinked: when that general's rulerIndex names
// another record with the same own general, this record loses its chain
// (rulerSlot 0); otherwise the general's rulerIndex is set to this ruler.
// A consistent save comes back unchanged.
std::vector<std::uint8_t> RepairedImage(std::span<const std::uint8_t> bytes);

// Repairs the open save as one edit (backed up, recorded, undoable).
// changes, when given, receives what it changed (nothing for a consistent save).
EditResult RepairSave(SaveContext& save, SaveDiff* changes = nullptr);

} // namespace velmar
