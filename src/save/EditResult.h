#pragma once

namespace velmar {

// What an operation on the save did. Everything but Done is a refusal that
// was found before anything was written; failures of the file itself are
// thrown as FileError instead.
enum class [[nodiscard]] EditResult {
    Done,
    NoFileOpen,
    NoGeneralSelected,   // no general was read since the save was opened
    SlotNotInRoster,     // a slot outside 1 to the roster count
    CityOutOfRange,      // a city index outside 0 to 47
    RulerNotListed,      // a ruler index outside the ruler list
    RulerWithoutGeneral, // the ruler's entry names no roster slot (shown as "NULL")
    RulersOwnGeneral,    // a ruler's own general cannot serve another ruler
    NoStockRecord,       // currentRuler names no ruler record whose stock can be filled
    RecordCutShort,      // the end of the file cuts a record short
};

} // namespace velmar
