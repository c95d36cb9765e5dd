#pragma once

#include "save/FileAccess.h"
#include "save/SaveLayout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace velmar {

// The general ID found in each roster slot; ids[0] is never written.
struct Roster {
    int count = 0;
    std::array<int, SaveLayout::General::lastSlot + 1> ids{};
};

// The roster slot of each listed ruler's own general, by ruler index.
struct RulerList {
    int count = 0;
    std::array<int, SaveLayout::Ruler::maxListed> entries{};
};

// The one open save and the editing state the windows share. There is one
// for the whole run; the operations below and in the record headers work on it.
struct SaveContext {
    std::unique_ptr<FileAccess> file;
    Roster roster;
    RulerList rulerList;
    std::int64_t currentGeneralBase = 0; // record offset of the selected general; 0: none
    int currentCity = -1;                // city of the selected general; -1: none yet
    int originalRuler = 0;               // ruler the selected general had, or was last given
};

// Closes the open file, if any, forgets the selected general and opens the
// existing file at path, held exclusively. Throws FileError when the file
// cannot be opened; no file is open then.
void OpenSave(SaveContext& save, const std::string& path, const FileOpener& open = OpenExistingFile);

// Whether the open file is a save file: at least 65536 bytes long, with a
// general ID of 0 to 255 in slot 1. False when no file is open.
bool IsSaveFile(SaveContext& save);

// Fill the roster and the ruler list from the open file. Throw FileError
// when no file is open.
void LoadRoster(SaveContext& save);
void LoadRulers(SaveContext& save);

// Closes the file; the lists and the state stay as they are.
void CloseSave(SaveContext& save);
bool IsOpen(const SaveContext& save);

bool IsRosterSlot(const SaveContext& save, int slot);
bool IsListedRuler(const SaveContext& save, int ruler);

} // namespace velmar
