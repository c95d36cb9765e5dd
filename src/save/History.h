#pragma once

#include "save/FieldChanges.h"
#include "save/FileAccess.h"
#include "save/SaveContext.h"
#include "save/Transaction.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What is kept of each save, in its own folder of the kept files (see
// KeptFiles.h), named by SaveKeptName(canonicalPath):
//   path                  the save's canonical path
//   backups/<YYYYMMDD-HHMMSS>[-N].sav   whole copies, taken before writing
//   history               one record a transaction, appended
namespace velmar {

// A backup that could not be made: nothing was written to the save.
class BackupError : public FileError {
public:
    using FileError::FileError;
};

// The backups kept: the newest this many, and the oldest (the save as first seen).
inline constexpr int keptBackups = 50;

// One transaction as the history keeps it.
struct HistoryRecord {
    std::uint64_t number = 0; // 1 for a save's first transaction
    std::int64_t time = 0;    // seconds since the epoch
    std::string program;
    HistoryTag tag;
    SaveDiff changes; // before and after the transaction
    std::vector<RangeImage> ranges;

    bool operator==(const HistoryRecord&) const = default;
};

// The bytes of one record in the history file, and the records of a whole
// file: a record cut short or damaged is skipped, and reading goes on at
// the next record that is whole.
std::vector<std::uint8_t> EncodeHistoryRecord(const HistoryRecord& record);
std::vector<HistoryRecord> DecodeHistory(std::span<const std::uint8_t> bytes);

// The kept files of the save and its folder's name in them.
KeptFiles& KeptFilesOf(SaveContext& save);
std::string KeptFolderOf(const SaveContext& save);
// The kept folder of the open save: the one that records the file's
// identity, where the path it records still leads to this same file (a hard
// link, a bind mount); else the one that records its canonical path (a
// removable disk that came back with another device number, another case
// where names ignore case); else the one named by its canonical path.
std::string FindKeptFolder(SaveContext& save);
std::string BackupsFolderOf(const SaveContext& save);

// The open save's history, oldest first.
std::vector<HistoryRecord> ReadHistory(SaveContext& save);

// Which transactions an undo and a redo would take next: the last of each.
struct UndoStacks {
    std::vector<std::uint64_t> undoable; // edits, restores, repairs and redone ones, in order
    std::vector<std::uint64_t> redoable; // undone ones since the last new edit, in order
};
UndoStacks StacksOf(const std::vector<HistoryRecord>& history);

struct BackupEntry {
    std::string name; // in the backups folder
    std::string path; // the whole path, for the user
    std::int64_t time = 0;
    std::int64_t size = 0;
};

// The open save's backups, newest first.
std::vector<BackupEntry> ListBackups(SaveContext& save);
// A backup's bytes; throws FileError when it cannot be read.
std::vector<std::uint8_t> ReadBackup(SaveContext& save, const BackupEntry& backup);

// The whole open file as it is now.
std::vector<std::uint8_t> ReadSaveImage(SaveContext& save);

// Local time, as "2024-05-01 13:45:06".
std::string LocalTimeText(std::int64_t time);

// Parts of Transact: the backup before an open save's first write, and the
// history record, made durable after the journal and before the first byte
// (so that the history holds every edit the file holds, at every kill), and
// cancelled when the transaction does not take effect after all: rolled
// back, refused at the last check, overtaken by another program.
void BackUpBeforeFirstWrite(SaveContext& save, std::span<const std::uint8_t> bytes);
struct PendingRecord {
    std::string folder; // the kept folder whose history it goes into
    std::uint64_t number = 0;
    std::vector<std::uint8_t> bytes;
    SaveDiff changes; // what the record says the transaction changed
};
PendingRecord PrepareRecord(SaveContext& save, const HistoryTag& tag, std::span<const std::uint8_t> before,
                            std::span<const std::uint8_t> after, const std::vector<RangeImage>& ranges);
// Throws FileError when it cannot be made durable.
void AppendRecord(SaveContext& save, const PendingRecord& record);
// Appends a cancel of the record `number` of the folder's history, which
// takes that record (written before it) out of the history. What cannot be
// written goes into save.keeping.warnings.
void CancelRecord(SaveContext& save, const std::string& folder, std::uint64_t number);

} // namespace velmar
