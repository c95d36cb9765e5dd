#pragma once

#include "save/EditResult.h"
#include "save/SaveContext.h"

namespace velmar {

// Whether MoveGeneralToCity(save, slot, city) would be carried out; nothing
// is written. A caller that writes other things first asks this beforehand.
EditResult CheckMoveGeneralToCity(SaveContext& save, int slot, int city);

// Writes city into the general's cityIndex, takes the general out of the
// list of currentCity (the city it is in) and puts it first in the city's
// list. The walk of the old list reads at most 256 links and stops at a link
// that is not a slot of the general area. An old city outside 0 to 47 is not
// unlinked. currentCity is left for the caller to update.
EditResult MoveGeneralToCity(SaveContext& save, int slot, int city);

// Whether ChangeGeneralRuler(save, slot, ruler) would be carried out.
EditResult CheckChangeGeneralRuler(SaveContext& save, int slot, int ruler);

// Gives the general the ruler: takes it out of the chain of the ruler its
// record names (when that ruler is listed), sets serviceFlag and rulerIndex,
// and links it in directly behind the new ruler's own general. Refused for
// a ruler's own general given another ruler, and for a ruler whose list entry
// is no roster slot. originalRuler is left for the caller to update.
EditResult ChangeGeneralRuler(SaveContext& save, int slot, int ruler);

} // namespace velmar
