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

// Another program wrote the save while an edit was being written, found
// before a range was written or when the edit read the file back after its
// flush: nothing more was written, the other program's bytes were kept (of
// this edit's, only those still in the file where that program did not
// write over them were put back, on a stop before the flush), the edit's
// journal was removed, and the history holds what is left of the edit in
// the file. The save must be opened again to go on.
class WrittenMeanwhile : public FileError {
public:
    enum class EditLeft { None, Part, Whole }; // how much of the edit's bytes the file still holds
    struct Found {
        EditLeft left = EditLeft::None;
        std::vector<ByteRun> editBytes; // where the file holds this edit's bytes
    };
    WrittenMeanwhile(const std::string& path, const Found& found, std::optional<bool> listsConsistent);

    EditLeft editLeft() const { return left_; }
    // Where the file holds this edit's bytes: there, bytes that the other
    // program wrote at the same moment may have been written over.
    const std::vector<ByteRun>& editBytes() const { return editBytes_; }
    // Whether the file's lists are consistent now; none when the path names another file.
    std::optional<bool> listsConsistent() const { return listsConsistent_; }

private:
    EditLeft left_;
    std::vector<ByteRun> editBytes_;
    std::optional<bool> listsConsistent_;
};

// Runs one edit as a transaction. First the guards: a file is open and
// writable, other programs are held out for the whole edit where the system
// can (a lease on Linux, the share mode on Windows; while another program
// has the save open, the edit waits up to save.editWait for it to close it,
// then throws FileError with otherProgramHasItOpen), its path still names
// it, and it is byte for byte what this program last read or wrote (or,
// after such a wait and where save.editsFileAsItIs, the file as that program
// left it, read again). Then stage runs on a copy of the file's bytes; a
// refusal there ends the edit. Every range that changed then gets disk
// space, goes into a rollback journal with its old bytes (made durable);
// the file is checked once more (FileChangedOutside, nothing written),
// written (where nothing holds other programs out, each range compared with
// what the edit found right before it is written) and made durable, read
// back through a fresh open of its path, and the journal is removed. Bytes
// that the edit did not write, found on the way, throw WrittenMeanwhile;
// old bytes where the edit wrote (a lost write) put the save back and throw
// FileError with writeLostError. A failure while writing puts this edit's
// own bytes back before the FileError reaches the caller; its outcome()
// says whether the save is as it was or waits for the next open to be put
// back. Interrupts wait until the edit has ended.
//
// Before the first write of an open save its bytes are backed up (unless
// save.keeping.backup is false); a backup that cannot be made throws
// BackupError before anything is written. Once written, the transaction is
// appended to the save's history as tag says (see History.h; the backup, Backups.h); what
// cannot be kept then goes into save.keeping.warnings.
//
// changes, when given, receives what a transaction that went through
// changed, field by field: its history record's comparison.
EditResult Transact(SaveContext& save, EditKind kind, const std::function<EditResult(StagedSave&)>& stage,
                    SaveDiff* changes = nullptr, const HistoryTag& tag = {});

} // namespace velmar
