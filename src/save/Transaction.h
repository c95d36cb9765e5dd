#pragma once

#include "save/EditResult.h"
#include "save/FieldChanges.h"
#include "save/HistoryTag.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

// The save as an edit prepares it: the file's bytes in memory and a context
// over them that carries the real one's lists and state, so that the
// record operations run unchanged on the copy.
class StagedSave {
public:
    StagedSave(const SaveContext& save, std::vector<std::uint8_t> bytes);
    // A copy of bytes in the room's storage, which goes back to the room
    // when the staged save ends.
    StagedSave(const SaveContext& save, std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& room);
    ~StagedSave();
    StagedSave(const StagedSave&) = delete;
    StagedSave& operator=(const StagedSave&) = delete;

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    SaveContext& context() { return context_; }

private:
    std::vector<std::uint8_t> bytes_;
    SaveContext context_;
    std::vector<std::uint8_t>* room_ = nullptr;
};

// What an edit may do to the save's lists.
enum class EditKind {
    Edit,    // may not make a consistent save inconsistent, nor add a problem
    PutBack, // puts recorded bytes back as they were, whatever their links
};

// Another program wrote the save while an edit was being written, found when
// the edit read the file back after its flush: nothing more was written, the
// other program's bytes were kept, the edit's journal was removed and the
// edit is not in the history. The save must be opened again to go on.
class WrittenMeanwhile : public FileError {
public:
    enum class EditLeft { None, Part, Whole }; // how much of the edit's bytes the file still holds
    WrittenMeanwhile(const std::string& path, EditLeft left, std::optional<bool> listsConsistent);

    EditLeft editLeft() const { return left_; }
    // Whether the file's lists are consistent now; none when the path names another file.
    std::optional<bool> listsConsistent() const { return listsConsistent_; }

private:
    EditLeft left_;
    std::optional<bool> listsConsistent_;
};

// Runs one edit as a transaction. First the guards: a file is open and
// writable, its path still names it, and it is byte for byte what this
// program last read or wrote. Then stage runs on a copy of the file's bytes;
// a refusal there ends the edit. Every range that changed then gets disk
// space, goes into a rollback journal with its old bytes (made durable);
// the file is checked once more (FileChangedOutside, nothing written), kept
// from other programs where the system can (a lease), written and made
// durable, read back through a fresh open of its path, and the journal is
// removed. A read-back that finds bytes the edit did not write throws
// WrittenMeanwhile; one that finds old bytes where the edit wrote (a lost
// write) puts the save back and throws FileError with writeLostError. A failure while
// writing puts the old bytes back before the FileError reaches the caller;
// its outcome() says whether the save is as it was or waits for the next
// open to be put back. Interrupts wait until the edit has ended.
//
// Before the first write of an open save its bytes are backed up (unless
// save.keeping.backup is false); a backup that cannot be made throws
// BackupError before anything is written. Once written, the transaction is
// appended to the save's history as tag says (see History.h; the backup, Backups.h); what cannot
// be kept then goes into save.keeping.warnings.
//
// changes, when given, receives what a transaction that went through
// changed, field by field: its history record's comparison.
EditResult Transact(SaveContext& save, EditKind kind, const std::function<EditResult(StagedSave&)>& stage,
                    SaveDiff* changes = nullptr, const HistoryTag& tag = {});

} // namespace velmar
