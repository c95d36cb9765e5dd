#pragma once

#include "save/FieldChanges.h"
#include "save/FileAccess.h"
#include "save/JournalStore.h"
#include "save/KeptFiles.h"
#include "save/SaveLayout.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// The lists that made an edit refuse, when it refused for its lists.
struct RefusedLists {
    enum class Kind { None, Cities, RulerChains };
    Kind kind = Kind::None;
    std::vector<int> lists; // city indexes or ruler record indexes
};

// Room that an edit reads the save into, stages it in and reads it back
// into, kept from one edit to the next: asking the system for a save's size
// of memory at each edit, and giving it back after, costs more than the
// edit's own work.
struct EditRoom {
    // The file as this program last read or wrote it, for an edit's look
    // at the file to compare byte for byte; empty when not kept.
    std::vector<std::uint8_t> known;
    std::vector<std::uint8_t> staged;
    PathImage readBack;
};

// An open save: its file and its lists, with what the edits keep of it.
// What a window shows of it is the window's own; the operations below and
// in the record headers take what they work on as arguments.
struct SaveContext {
    std::unique_ptr<FileAccess> file;
    Roster roster;
    RulerList rulerList;

    // Where the rollback journals of edits are kept; the user's own folder
    // unless a caller sets another before opening.
    std::shared_ptr<JournalStore> journals;
    std::filesystem::path path; // as the save was opened
    std::string canonicalPath;  // absolute, links resolved: names the save's journal
    std::string keptFolder;     // its folder in the kept files, found when it was opened
    // The file as this program last read or wrote it: an edit refuses when
    // it is not so any more (another program wrote it).
    bool knowsFile = false;
    std::int64_t knownLength = 0;
    // How long an edit waits for another program that has the save open
    // (the game saving) to close it, and whether it then edits the file as
    // it is, where it changed (velmar-sav: each command names only what it
    // changes), or refuses (a window, whose Save writes every value shown).
    std::chrono::milliseconds editWait{5000};
    bool editsFileAsItIs = false;
    // How long the file is held. A command holds it for its run, which is
    // one edit; a window, which shows the save while the game loads and
    // saves it, holds it only while it opens it and while each edit runs,
    // and between them holds nothing (the file is a FileAtRest).
    enum class Holding { WhileOpen, PerEdit };
    Holding holding = Holding::WhileOpen;
    FileOpener opener;                  // how it was opened, to open it again for each edit
    FileOpener reader = OpenForReading; // how a save at rest is looked at
    // Whether opening rolled back an edit that had been interrupted.
    bool rolledBackOnOpen = false;
    RefusedLists refusedLists; // set by the last edit refused for its lists
    SaveKeeping keeping;       // its backups and history
    EditRoom room;
};

// An open refused because an interrupted edit's journal is waiting for the
// file and cannot be rolled back now. No file is open then.
class OpenRefused : public std::runtime_error {
public:
    enum class Reason {
        JournalDoesNotMatch, // the file holds neither what the edit found nor what it wrote
        NeedsWritableOpen,   // the file was opened read-only, so it cannot be put back
        JournalDamaged,      // the journal fails its digest: the save cannot be put back from it
    };
    OpenRefused(Reason reason, std::string savePath, std::string journalPath, std::string backupPath = {});

    Reason reason() const { return reason_; }
    const std::string& savePath() const { return savePath_; }
    const std::string& journalPath() const { return journalPath_; }
    // JournalDoesNotMatch, JournalDamaged: the newest whole backup of the save, to restore
    // it from; empty when there is none.
    const std::string& backupPath() const { return backupPath_; }

private:
    Reason reason_;
    std::string savePath_;
    std::string journalPath_;
    std::string backupPath_;
};

// Closes the open file, if any, and opens the existing file at path
// (read-only when it cannot be written). When an edit of that file was
// interrupted, its journal puts the file back as it was before the edit
// (rolledBackOnOpen tells), or the open is refused with OpenRefused. Throws FileError when the file cannot be opened;
// no file is open then.
void OpenSave(SaveContext& save, const std::filesystem::path& path, const FileOpener& open = OpenExistingFile);

// Whether the open file is a save file: at least 65536 bytes long, with a
// general ID of 0 to 255 in slot 1. False when no file is open.
bool IsSaveFile(SaveContext& save);

// The whole load, as the programs do it: OpenSave, IsSaveFile, then
// LoadRoster and LoadRulers for a save file. A file that is no save is
// closed again; false tells.
bool OpenAndLoad(SaveContext& save, const std::filesystem::path& path, const FileOpener& open = OpenExistingFile);

// Fill the roster and the ruler list from the open file. Throw FileError
// when no file is open.
void LoadRoster(SaveContext& save);
void LoadRulers(SaveContext& save);

// Whether the file at rest between edits (see SaveContext::holding).
bool IsAtRest(const SaveContext& save);

// The whole open file as it is now, read through it while it is held and
// through a look at its path while it rests (waiting out another edit's
// hold for up to save.editWait); none when the path names another file or
// none at all.
std::optional<std::vector<std::uint8_t>> ReadSaveNow(SaveContext& save);

// Whether the open file now differs from the bytes this program last read
// or wrote (another program wrote it, replaced it or cut it short).
bool DiffersFromKnown(SaveContext& save);
// Reads the open file again as it is now and makes it the bytes known, its
// lists read again as a load does. False, with nothing changed, when it is
// no save now (cut short, not a save). changed, when given, receives what
// differs from the bytes known before, field by field.
bool ReadAgain(SaveContext& save, SaveDiff* changed = nullptr);

// The whole open file as this program sees it: the bytes last read or
// written while it rests between edits.
std::vector<std::uint8_t> ReadSaveImage(SaveContext& save);

// The bytes this program last read or wrote, where it keeps them; else the
// file read whole.
std::vector<std::uint8_t> KnownImage(SaveContext& save);

// Closes the file; the lists stay as they are.
void CloseSave(SaveContext& save);

// The save over bytes in memory (an image of its file, which must outlive
// it) with the save's lists: read and written as the save is, without
// touching the file.
SaveContext ImageOf(const SaveContext& save, std::vector<std::uint8_t>& bytes);

bool IsOpen(const SaveContext& save);

bool IsReadOnly(const SaveContext& save);

bool IsRosterSlot(const SaveContext& save, int slot);
bool IsListedRuler(const SaveContext& save, int ruler);

} // namespace velmar
