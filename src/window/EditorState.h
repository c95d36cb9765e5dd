#pragma once

#include "save/CityRecord.h"
#include "save/FileAccess.h"
#include "save/GeneralRecord.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <optional>

namespace velmar::window {

// What the editor keeps for the whole run, apart from its windows: the open
// save, the one general and one city being edited, the tactic cursor, and how save files are opened (a test puts a
// failing file layer here).
struct EditorState {
    SaveContext save;
    GeneralEdit generalEdit;
    CityEdit cityEdit;
    // The tactic slot that took the last pick; unset until the first pick of
    // the run, then 0 to 3. Neither another general nor another save resets it.
    std::optional<std::int8_t> tacticCursor;
    FileOpener openFile = OpenExistingFile;
};

} // namespace velmar::window
