#pragma once

#include "save/CityRecord.h"
#include "save/GeneralRecord.h"

#include <optional>

namespace velmar {

// The user's actions that write, each one edit: every refusal is found
// before the first byte is written, and then either all of its bytes reach
// the file or none do (see Transaction.h).

// What a Save of the general panel, or velmar-sav's general command, changes.
struct GeneralChanges {
    std::optional<GeneralEdit> values; // the written members; none: leave them
    std::optional<int> city;           // none: no move
    std::optional<int> ruler;          // none: no change of ruler
};

// Saves the changes of the general of a roster slot: its values, then a
// move when the city differs from the general's cityIndex in the file, then
// a new ruler when it differs from the general's rulerIndex there.
EditResult SaveGeneralChanges(SaveContext& save, int slot, const GeneralChanges& changes);

// Whether a city's apply also fills the domestic stock of the ruler the
// header names (see CityRecord.h).
enum class StockFill { Leave, Fill };

// Writes a city's numbers and, with StockFill::Fill, fills the stock.
EditResult ApplyCityChanges(SaveContext& save, int city, const CityEdit& values, StockFill stock);

} // namespace velmar
