/*
 * Undo and redo read the history, take the top of the undoable or redoable stack and, through
 * PutBack, run a PutBack transaction that first checks the file still holds one side of that
 * record's ranges and then writes the other side. Restoring a backup copies a whole image of equal
 * length in one transaction. IsBackupOf compares canonical folders.
 */
#include "save/Undo.h"

#include "save/Backups.h"
#include "save/KeptFolder.h"
#include "save/Transaction.h"

#include <algorithm>

namespace velmar {

namespace {

// The image as it is, with each range's `wanted` bytes put in; none when a
// range lies outside it.
std::optional<std::vector<std::uint8_t>> WithRanges(const std::vector<std::uint8_t>& bytes,
                                                    const std::vector<RangeImage>& ranges, bool after)
{
    // Ranges go in one by one onto a copy, so where two overlap the later one's bytes win.
    std::vector<std::uint8_t> result = bytes;
    for (const RangeImage& range : ranges) {
        const std::vector<std::uint8_t>& wanted = after ? range.after : range.before;
        // Example: offset 10 with 4 wanted bytes in a 12-byte image gives 14 > 12, so the result
        // is none.
        if (range.offset < 0
            || range.offset + static_cast<std::int64_t>(wanted.size()) > static_cast<std::int64_t>(bytes.size()))
            return std::nullopt;
        std::copy(wanted.begin(), wanted.end(), result.begin() + range.offset);
    }
    return result;
}

// Puts back one side of a recorded transaction where the file holds the other.
HistoryStep PutBack(SaveContext& save, const HistoryRecord& target, HistoryKind kind)
{
    const bool undo = kind == HistoryKind::Undo;
    HistoryStep step;
    step.target = target;
    step.result = Transact(
        save, EditKind::PutBack,
        [&](StagedSave& staged) {
            std::vector<std::uint8_t>& bytes = staged.bytes();
            // An undo expects the after-image and writes the before-image; a redo expects the
            // before-image and writes the after-image.
            const auto expected = WithRanges(bytes, target.ranges, undo);
            if (!expected || *expected != bytes) {
                step.differs = expected ? CompareSaves(*expected, bytes) : SaveDiff{};
                // With a range outside the file there is nothing to compare byte by byte, so only
                // the two lengths are reported: the record's after length against the file's.
                if (!expected) {
                    step.differs.beforeLength = target.changes.afterLength;
                    step.differs.afterLength = static_cast<std::int64_t>(bytes.size());
                }
                return EditResult::HistoryDiffers;
            }
            // This cannot be none, since the check just above passed over the same ranges and the
            // same length.
            bytes = *WithRanges(bytes, target.ranges, !undo);
            return EditResult::Done;
        },
        &step.done, HistoryTag{kind, target.number, {}});
    return step;
}

HistoryStep Refused(EditResult result)
{
    HistoryStep step;
    step.result = result;
    return step;
}

HistoryStep Step(SaveContext& save, HistoryKind kind)
{
    if (!save.file)
        return Refused(EditResult::NoFileOpen);
    const std::vector<HistoryRecord> history = ReadHistory(save);
    const UndoStacks stacks = StacksOf(history);
    const std::vector<std::uint64_t>& stack = kind == HistoryKind::Undo ? stacks.undoable : stacks.redoable;
    if (stack.empty())
        return Refused(kind == HistoryKind::Undo ? EditResult::NothingToUndo : EditResult::NothingToRedo);
    // The newest of that number: a history of earlier versions may have given
    // a damaged record's number again.
    const auto target = std::find_if(history.rbegin(), history.rend(),
                                     [&](const HistoryRecord& record) { return record.number == stack.back(); });
    if (target->damaged) {
        HistoryStep refused = Refused(EditResult::HistoryDamaged);
        refused.target = *target;
        // The stack's back is the damaged record; walking it backwards from the next entry lists
        // what lies beyond it, next first.
        refused.beyond.assign(std::next(stack.rbegin()), stack.rend());
        return refused;
    }
    return PutBack(save, *target, kind);
}

} // namespace

HistoryStep UndoLastEdit(SaveContext& save)
{
    return Step(save, HistoryKind::Undo);
}

HistoryStep RedoLastUndo(SaveContext& save)
{
    return Step(save, HistoryKind::Redo);
}

EditResult RestoreBackup(SaveContext& save, std::span<const std::uint8_t> bytes, const std::string& from,
                         SaveDiff* done)
{
    return Transact(
        save, EditKind::PutBack,
        [&](StagedSave& staged) {
            // A refusal here ends the transaction before anything is written.
            if (bytes.size() != staged.bytes().size())
                return EditResult::BackupLengthDiffers;
            std::copy(bytes.begin(), bytes.end(), staged.bytes().begin());
            return EditResult::Done;
        },
        done, HistoryTag{HistoryKind::Restore, 0, from});
}

bool IsBackupOf(SaveContext& save, const std::filesystem::path& file)
{
    // The error_code overloads turn any path failure into a plain false instead of an exception.
    std::error_code error;
    const std::filesystem::path folder
        = std::filesystem::weakly_canonical(KeptFilesOf(save).pathOf(BackupsFolderOf(save)), error);
    if (error)
        return false;
    const std::filesystem::path parent
        = std::filesystem::weakly_canonical(std::filesystem::absolute(file, error), error).parent_path();
    // Only a file directly in the backups folder counts, not one in a subfolder.
    return !error && parent == folder;
}

} // namespace velmar
