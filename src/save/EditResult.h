#pragma once

namespace velmar {

// What an operation on the save did. Everything but Done is a refusal that
// was found before anything was written; failures of the file itself are
// thrown as FileError instead.
enum class [[nodiscard]] EditResult{
    Done,
    NoFileOpen,
    SlotNotInRoster,     // a slot outside 1 to the roster count
    CityOutOfRange,      // a city index outside 0 to 47
    RulerNotListed,      // a ruler index outside the ruler list
    RulerWithoutGeneral, // the ruler's entry names no roster slot (shown as "NULL")
    RulersOwnGeneral,    // a ruler's own general cannot serve another ruler
    NoStockRecord,       // currentRuler names no ruler record whose stock can be filled
    RecordCutShort,      // the end of the file cuts a record short
    NotARulerRecord,     // a ruler index past the ruler records, which the city area follows
    ReadOnly,            // the save was opened read-only
    FileChangedOutside,  // another program replaced or changed the file since it was read
    InSeveralLists,      // the general is in more than one city list or ruler chain
    ListCycles,          // the list that holds the general, or the one it goes to, cycles
    BreaksLinks,         // the edit would add a problem to the save's lists
    NothingToUndo,       // the history holds no transaction that is not undone
    NothingToRedo,       // no undone transaction waits to be redone
    HistoryDiffers,      // the file no longer holds, where the step writes, what it expects there
    BackupLengthDiffers, // the backup is not as long as the save
    NotThisSavesBackup,  // the backup was taken of another save
};

} // namespace velmar
