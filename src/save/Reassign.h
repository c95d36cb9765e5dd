#pragma once

#include "save/EditResult.h"
#include "save/SaveContext.h"

namespace velmar {

// Moves a general to a city, as one edit. The general is taken out of the
// city list that actually holds it, whatever its cityIndex says (all 48
// lists are walked), writes city into its cityIndex and goes first in the
// city's list; a general that list already holds is not linked again, so a
// move to the general's own city changes no link. Refused, naming the lists
// in refusedLists, when the general is in more than one list, or when the
// list that holds it or the city's list cycles.
EditResult MoveGeneralToCity(SaveContext& save, int slot, int city);

// Gives the general a ruler, as one edit: it is taken out of the chain that
// actually holds it (the chains of all ruler records are walked), gets
// serviceFlag 1 and rulerIndex ruler, and is linked in directly behind the
// ruler's own general, unless that chain holds it already. Refused for the
// own general of any ruler record given another ruler, for a ruler whose
// entry is no roster slot ("NULL"), for a ruler index past the ruler
// records, and, naming the chains, for a general in several chains or a
// chain that cycles.
EditResult ChangeGeneralRuler(SaveContext& save, int slot, int ruler);

} // namespace velmar
