#pragma once

#include "save/EditResult.h"
#include "save/History.h"

#include <filesystem>
#include <optional>

namespace velmar {

// What an undo or a redo did, or why it refused.
struct HistoryStep {
    EditResult result = EditResult::Done;
    // The transaction undone or redone, or the one that refused.
    std::optional<HistoryRecord> target;
    // What the step did, field by field: from what the save held before it
    // to what it holds now (an undo's is the target's changes the other way).
    SaveDiff done;
    // For HistoryDiffers: from what the step expects in the file where it
    // writes, to what the file holds there.
    SaveDiff differs;
    // For HistoryDamaged: the transactions the step would have taken after
    // the damaged one, next first, which it cannot reach past it.
    std::vector<std::uint64_t> beyond;
};

// Undoes the newest transaction of the history that is not undone (an
// edit, restore, repair or redo of one): when the file still holds its
// after-image in every range, the before-image goes back, as a transaction
// of its own recorded as that one's undo. Refused with HistoryDiffers
// otherwise, and NothingToUndo when there is none; it never looks further
// back. A damaged record there refuses with HistoryDamaged (target is that
// record). What it puts back may be inconsistent: it was so before.
HistoryStep UndoLastEdit(SaveContext& save);

// Redoes the transaction undone last, when no new edit has come since and
// the file still holds its before-image.
HistoryStep RedoLastUndo(SaveContext& save);

// Writes a backup's bytes over the whole save in place, as one transaction
// recorded as a restore from `from`; done, when given, receives what it
// changed (from the save before it to the save now). Refused with
// BackupLengthDiffers for bytes of another length.
EditResult RestoreBackup(SaveContext& save, std::span<const std::uint8_t> bytes, const std::string& from,
                         SaveDiff* done = nullptr);

// Whether the file is one of the open save's own backups.
bool IsBackupOf(SaveContext& save, const std::filesystem::path& file);

} // namespace velmar
