#pragma once

#include "save/FieldChanges.h"
#include "save/HistoryTag.h"
#include "save/Ranges.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The history of a save: the file "history" of its kept folder (see
// KeptFolder.h), one record a transaction, appended.
namespace velmar {

// One transaction as the history keeps it.
struct HistoryRecord {
    std::uint64_t number = 0; // 1 for a save's first transaction
    // A record that cannot be read (cut short, or written over): only its
    // number is known, one above the highest before it.
    bool damaged = false;
    std::int64_t time = 0; // seconds since the epoch
    std::string program;
    HistoryTag tag;
    SaveDiff changes; // before and after the transaction
    std::vector<RangeImage> ranges;

    bool operator==(const HistoryRecord&) const = default;
};

// The bytes of one record in the history file, and the records of a whole
// file: a record cut short or damaged is listed as damaged, and reading
// goes on at the next entry that is whole. (A cancel that cannot be read
// is passed over: it holds no edit, only the number of one that did not
// take effect, and a cancel follows its record at once.)
std::vector<std::uint8_t> EncodeHistoryRecord(const HistoryRecord& record);
std::vector<HistoryRecord> DecodeHistory(std::span<const std::uint8_t> bytes);

// The open save's history, oldest first.
std::vector<HistoryRecord> ReadHistory(SaveContext& save);

// Which transactions an undo and a redo would take next: the last of each.
// A damaged record stands on both, as its kind is not known: undo and redo
// stop there.
struct UndoStacks {
    std::vector<std::uint64_t> undoable; // edits, restores, repairs and redone ones, in order
    std::vector<std::uint64_t> redoable; // undone ones since the last new edit, in order
};
UndoStacks StacksOf(const std::vector<HistoryRecord>& history);

// Part of Transact: the history record, made durable after the journal and
// before the first byte (so that the history holds every edit the file
// holds, at every kill), and cancelled when the transaction does not take
// effect after all: rolled back, refused at the last check, overtaken by
// another program.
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
