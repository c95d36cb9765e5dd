#include "save/Transaction.h"

#include "platform/Interrupts.h"
#include "platform/SystemErrors.h"
#include "save/Backups.h"
#include "save/Digest.h"
#include "save/History.h"
#include "save/Journal.h"
#include "save/Links.h"
#include "save/Ranges.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace velmar {

namespace {

// Two changed runs this close are written as one range.
constexpr std::size_t joinGap = 8;

// The bytes that differ, found a block at a time: a block that compares
// equal (most of the save) is passed over whole.
std::vector<RangeImage> ChangedRanges(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after)
{
    constexpr std::size_t block = 64;
    const auto differs = [&](std::size_t i) { return before[i] != after[i]; };
    // The first byte at or after `from` that differs; size() when none.
    const auto nextDifference = [&](std::size_t from) {
        while (from < before.size()) {
            const std::size_t end = std::min(before.size(), (from / block + 1) * block);
            if (std::memcmp(before.data() + from, after.data() + from, end - from) != 0)
                break;
            from = end;
        }
        while (from < before.size() && !differs(from))
            ++from;
        return from;
    };
    std::vector<RangeImage> ranges;
    for (std::size_t at = nextDifference(0); at < before.size();) {
        std::size_t last = at; // the last byte that differs
        for (std::size_t i = at + 1; i < before.size() && i - last <= joinGap; ++i)
            if (differs(i))
                last = i;
        const std::size_t end = last + 1;
        RangeImage range;
        range.offset = static_cast<std::int64_t>(at);
        range.before.assign(before.begin() + static_cast<std::ptrdiff_t>(at),
                            before.begin() + static_cast<std::ptrdiff_t>(end));
        range.after.assign(after.begin() + static_cast<std::ptrdiff_t>(at),
                           after.begin() + static_cast<std::ptrdiff_t>(end));
        ranges.push_back(std::move(range));
        at = nextDifference(end);
    }
    return ranges;
}

void TryRemove(JournalStore& journals, const std::string& name)
{
    try {
        journals.remove(name);
    } catch (const FileError&) {
        // A journal left behind whose ranges hold their old bytes does no
        // harm: the next open finds them so and removes it.
    }
}

// What a roll-back found and did.
struct PutBack {
    SaveOutcome outcome = SaveOutcome::Unchanged;
    bool othersFound = false; // a range held another program's bytes, or the file changed
};

// Puts the old bytes back after a failed write, only where this edit's own
// bytes are: a range that holds anything else (another program wrote it,
// or cut the file short before it) is left as it is, and so is a file that
// is no longer the one at the path. The put-back is read back as the edit
// is; the journal goes once the ranges put back hold their old bytes.
PutBack RollBack(FileAccess& file, JournalStore& journals, const std::string& name,
                 const std::vector<RangeImage>& ranges)
{
    PutBack result;
    std::vector<RangeImage> put;
    try {
        if (!file.stillAtPath()) {
            result.othersFound = true;
        } else {
            for (const RangeImage& range : ranges) {
                const std::vector<std::uint8_t> now = ReadRange(file, range.offset, range.after.size());
                if (now == range.after) {
                    WriteRange(file, range.offset, range.before);
                    put.push_back(range);
                } else if (now != range.before) {
                    result.othersFound = true;
                }
            }
            if (!put.empty())
                file.sync();
        }
        if (!put.empty() && !RangesHold(file, put, false)) {
            result.outcome = SaveOutcome::RestorePending;
            return result;
        }
    } catch (const FileError&) {
        result.outcome = SaveOutcome::RestorePending; // the journal stays for the next open
        return result;
    }
    TryRemove(journals, name);
    return result;
}

// What the file holds once the edit has been flushed, as read back.
enum class Finding {
    Holds,       // the edit's bytes and nothing else changed
    Lost,        // some of the edit's bytes still hold what was there before: a write was lost
    OtherWriter, // bytes that are neither, or another file at the path
};

Finding Judge(const PathImage& image, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after)
{
    if (!image.sameFile || image.bytes.size() != after.size())
        return Finding::OtherWriter;
    if (std::equal(after.begin(), after.end(), image.bytes.begin()))
        return Finding::Holds;
    bool lost = false;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (image.bytes[i] == after[i])
            continue;
        if (image.bytes[i] != before[i])
            return Finding::OtherWriter;
        lost = true;
    }
    return lost ? Finding::Lost : Finding::Holds;
}

// How much of the edit a file that another program wrote still holds.
WrittenMeanwhile::EditLeft EditLeftIn(const PathImage& image, const std::vector<RangeImage>& ranges)
{
    if (!image.sameFile)
        return WrittenMeanwhile::EditLeft::None;
    std::size_t changed = 0, held = 0;
    for (const RangeImage& range : ranges) {
        for (std::size_t i = 0; i < range.after.size(); ++i) {
            if (range.after[i] == range.before[i])
                continue;
            ++changed;
            const auto at = static_cast<std::size_t>(range.offset) + i;
            held += at < image.bytes.size() && image.bytes[at] == range.after[i];
        }
    }
    if (held == 0)
        return WrittenMeanwhile::EditLeft::None;
    return held == changed ? WrittenMeanwhile::EditLeft::Whole : WrittenMeanwhile::EditLeft::Part;
}

// Whether the file is, by the handle, still what this program last read:
// the bytes the edit began from.
bool StillAsKnown(SaveContext& save, FileAccess& file, std::span<const std::uint8_t> before)
{
    if (!file.stillAtPath() || file.length() != save.knownLength)
        return false;
    std::vector<std::uint8_t>& now = save.room.readBack.bytes;
    ReadRangeInto(file, 0, static_cast<std::size_t>(save.knownLength), now);
    return std::equal(now.begin(), now.end(), before.begin(), before.end());
}

// Holds other programs out (see FileAccess::holdOthersOut) and lets them in
// again on every way out.
class OthersHeldOut {
public:
    OthersHeldOut(FileAccess& file, std::chrono::milliseconds wait)
        : file_(file)
        , hold_(file.holdOthersOut(wait))
    {
    }
    ~OthersHeldOut() { file_.letOthersIn(); }
    OthersHeldOut(const OthersHeldOut&) = delete;
    OthersHeldOut& operator=(const OthersHeldOut&) = delete;

    bool held() const { return hold_.held; }
    bool waited() const { return hold_.waited; }

private:
    FileAccess& file_;
    FileAccess::Hold hold_;
};

// A save at rest between edits (see SaveContext::holding) opened again for
// one edit and held until it ends: the lock, then the lease or the share
// mode. An open that another edit, or on Windows the game, keeps out for
// longer than save.editWait is refused as another program having the save
// open, with nothing written.
class HeldForEdit {
public:
    explicit HeldForEdit(SaveContext& save)
        : save_(save)
    {
        if (!IsAtRest(save))
            return;
        FileAccess& resting = *save.file;
        std::unique_ptr<FileAccess> held;
        try {
            held = OpenWaiting(save.opener, resting.path(), save.editWait);
        } catch (FileError& error) {
            const SystemErrorKind kind = ClassifySystemError(error.systemError());
            if (kind == SystemErrorKind::NotFound) {
                sameFile_ = false; // removed or renamed away
                return;
            }
            FileError refused = kind == SystemErrorKind::InUse
                ? FileError(error.path(), otherProgramHasItOpen, error.systemError())
                : error;
            refused.setOutcome(SaveOutcome::Unchanged);
            throw refused;
        }
        try {
            sameFile_ = held->identity() == resting.identity();
        } catch (FileError& error) {
            error.setOutcome(SaveOutcome::Unchanged);
            throw;
        }
        resting_ = std::exchange(save.file, std::move(held));
    }
    ~HeldForEdit()
    {
        if (!resting_)
            return;
        save_.file->close(); // lets go of the lock, the lease, the handle
        save_.file = std::move(resting_);
    }
    HeldForEdit(const HeldForEdit&) = delete;
    HeldForEdit& operator=(const HeldForEdit&) = delete;

    // Whether the path still names the file that was opened.
    bool sameFile() const { return sameFile_; }

private:
    SaveContext& save_;
    std::unique_ptr<FileAccess> resting_;
    bool sameFile_ = true;
};

// The bytes of the edit that the file holds as the edit wrote them (of
// those it changed), as ranges of their own.
std::vector<RangeImage> PartLeft(const PathImage& image, const std::vector<RangeImage>& ranges)
{
    std::vector<RangeImage> left;
    if (!image.sameFile)
        return left;
    for (const RangeImage& range : ranges) {
        for (std::size_t i = 0; i < range.after.size(); ++i) {
            const std::int64_t at = range.offset + static_cast<std::int64_t>(i);
            const bool held = range.after[i] != range.before[i] && at < std::ssize(image.bytes)
                && image.bytes[static_cast<std::size_t>(at)] == range.after[i];
            if (!held)
                continue;
            if (left.empty() || left.back().offset + std::ssize(left.back().after) != at)
                left.push_back({at, {}, {}});
            left.back().before.push_back(range.before[i]);
            left.back().after.push_back(range.after[i]);
        }
    }
    return left;
}

// Writes the edit's ranges under its journal, its history record durable
// before the first byte, while the caller holds other programs out where
// the system can. False, with nothing written, the journal removed and the
// record cancelled, when the file changed since it was read.
bool Commit(SaveContext& save, FileAccess& file, std::span<const std::uint8_t> before,
            std::span<const std::uint8_t> after, const std::vector<RangeImage>& ranges, const PendingRecord& record,
            const HistoryTag& tag, bool othersHeldOut)
{
    JournalStore& journals = JournalsOf(save);
    const std::string name = JournalName(save.canonicalPath);
    Journal journal{{}, save.knownLength, save.canonicalPath, record.folder, record.number, {}};
    for (const RangeImage& range : ranges)
        journal.ranges.push_back({range.offset, range.before, Digest(range.after)});

    try {
        journal.identity = file.identity();
        for (const RangeImage& range : ranges)
            file.reserve(range.offset, static_cast<std::int64_t>(range.after.size()));
    } catch (FileError& error) {
        error.setOutcome(SaveOutcome::Unchanged);
        throw;
    }

    const InterruptDeferral deferral;
    // Held while the edit runs; one left behind (a roll-back that did not
    // hold) is let go, for the next open to put back.
    const JournalRelease release(journals, name);
    try {
        journals.write(name, EncodeJournal(journal));
    } catch (FileError& error) {
        TryRemove(journals, name);
        error.setOutcome(SaveOutcome::Unchanged);
        throw;
    }

    bool recorded = false;
    try {
        AppendRecord(save, record);
        recorded = true;
    } catch (FileError& error) {
        if (error.path() == file.path()) {
            // The save itself failed, not its history.
            TryRemove(journals, name);
            error.setOutcome(SaveOutcome::Unchanged);
            throw;
        }
        if (save.keeping.backup) {
            // Stops the edit as a backup that cannot be made does.
            TryRemove(journals, name);
            BackupError failed(error.path(), error.reason(), error.systemError());
            failed.setOutcome(SaveOutcome::Unchanged);
            throw failed;
        }
        save.keeping.warnings.push_back(std::string("the edit is not in the history: ") + error.what());
    }
    // The edit did not take effect after all: its record goes too.
    const auto cancel = [&] {
        if (recorded)
            CancelRecord(save, record.folder, record.number);
    };
    // Another program wrote the save: what is left of this edit in it is
    // what the history holds, so that an undo can take it back.
    const auto keepWhatIsLeft = [&](const PathImage& now) {
        const std::vector<RangeImage> left = PartLeft(now, ranges);
        const WrittenMeanwhile::EditLeft edit = EditLeftIn(now, ranges);
        if (edit == WrittenMeanwhile::EditLeft::Whole || !recorded)
            return WrittenMeanwhile::Found{edit, RunsOf(left)};
        cancel();
        if (edit == WrittenMeanwhile::EditLeft::Part) {
            std::vector<std::uint8_t> was = now.bytes;
            for (const RangeImage& range : left)
                std::copy(range.before.begin(), range.before.end(),
                          was.begin() + static_cast<std::ptrdiff_t>(range.offset));
            try {
                AppendRecord(save, PrepareRecord(save, tag, was, now.bytes, left));
            } catch (const FileError& error) {
                save.keeping.warnings.push_back(
                    std::string("the part of the edit left in the save is not in the history: ") + error.what());
            }
        }
        return WrittenMeanwhile::Found{edit, RunsOf(left)};
    };
    const auto meanwhile = [&](const PathImage& now) {
        std::optional<bool> consistent;
        if (now.sameFile)
            consistent = FindLinkProblems(now.bytes).empty();
        return WrittenMeanwhile(file.path(), keepWhatIsLeft(now), consistent);
    };
    // Puts this edit's own bytes back and throws: another program's bytes
    // stay, and then that program, not the file system, is what the caller
    // hears of.
    const auto rollBackAndThrow = [&](FileError& failure) {
        const PutBack put = RollBack(file, journals, name, ranges);
        if (put.othersFound && put.outcome == SaveOutcome::Unchanged) {
            PathImage now;
            try {
                file.readThroughPathInto(now, RunsOf(ranges));
            } catch (const FileError&) {
                now = {};
            }
            WrittenMeanwhile overtaken = meanwhile(now);
            overtaken.setOutcome(SaveOutcome::Unchanged);
            throw overtaken;
        }
        if (put.outcome == SaveOutcome::Unchanged)
            cancel(); // else the next open's roll-back cancels it
        failure.setOutcome(put.outcome);
        throw failure;
    };

    // Once more, right before the first byte: another program may have
    // written the save while the backup and the journal were made durable.
    try {
        if (!StillAsKnown(save, file, before)) {
            TryRemove(journals, name);
            cancel();
            return false;
        }
    } catch (FileError& error) {
        TryRemove(journals, name);
        cancel();
        error.setOutcome(SaveOutcome::Unchanged);
        throw;
    }

    PathImage& image = save.room.readBack;
    bool changedMidway = false;
    try {
        std::vector<std::uint8_t> now;
        for (const RangeImage& range : ranges) {
            // Where no lease keeps other programs out, each range is
            // compared with what the edit found right before it is written.
            if (!othersHeldOut) {
                ReadRangeInto(file, range.offset, range.before.size(), now);
                if (now != range.before) {
                    changedMidway = true;
                    break;
                }
            }
            WriteRange(file, range.offset, range.after);
        }
        if (!changedMidway) {
            file.sync();
            file.readThroughPathInto(image, RunsOf(ranges)); // lets other programs in first
        }
    } catch (FileError& error) {
        rollBackAndThrow(error);
    }
    if (changedMidway) {
        FileError changed(file.path(), "the save changed while this edit was being written");
        rollBackAndThrow(changed);
    }

    const Finding finding = Judge(image, before, after);
    if (finding == Finding::Lost) {
        FileError lost(file.path(), "the file system lost a write: once flushed, the file did not hold the edit",
                       writeLostError);
        rollBackAndThrow(lost);
    }
    if (finding == Finding::OtherWriter) {
        // Nothing of this edit is put back over the other program's bytes.
        TryRemove(journals, name);
        throw meanwhile(image);
    }

    try {
        journals.remove(name);
    } catch (FileError& error) {
        rollBackAndThrow(error);
    }
    return true;
}

} // namespace

namespace {

std::string WrittenMeanwhileReason(const WrittenMeanwhile::Found& found, std::optional<bool> consistent)
{
    std::string reason = "another program wrote the save while this edit was being written; the save holds what "
                         "that program wrote";
    switch (found.left) {
    case WrittenMeanwhile::EditLeft::None:
        reason += " and not this edit";
        break;
    case WrittenMeanwhile::EditLeft::Part:
        reason += " and only part of this edit";
        break;
    case WrittenMeanwhile::EditLeft::Whole:
        reason += ", this edit's bytes among it";
        break;
    }
    if (!found.editBytes.empty()) {
        // Where this edit's bytes are, that program may have written first.
        reason += " (at";
        constexpr std::size_t named = 8;
        for (std::size_t i = 0; i < std::min(named, found.editBytes.size()); ++i)
            reason += (i ? ", " : " ") + std::to_string(found.editBytes[i].offset) + "+"
                + std::to_string(found.editBytes[i].size);
        if (found.editBytes.size() > named)
            reason += " and " + std::to_string(found.editBytes.size() - named) + " more places";
        reason += ", over whatever that program wrote there)";
    }
    if (consistent)
        reason += *consistent ? "; its lists are consistent" : "; its lists are not consistent";
    return reason;
}

} // namespace

WrittenMeanwhile::WrittenMeanwhile(const std::string& path, const Found& found, std::optional<bool> listsConsistent)
    : FileError(path, WrittenMeanwhileReason(found, listsConsistent), writtenMeanwhileError)
    , left_(found.left)
    , editBytes_(found.editBytes)
    , listsConsistent_(listsConsistent)
{
}

StagedSave::StagedSave(const SaveContext& save, std::vector<std::uint8_t> bytes)
    : bytes_(std::move(bytes))
    , context_(ImageOf(save, bytes_))
{
}

StagedSave::StagedSave(const SaveContext& save, std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& room)
    : StagedSave(save, std::move(room))
{
    room_ = &room;
    bytes_.assign(bytes.begin(), bytes.end());
}

StagedSave::~StagedSave()
{
    if (room_)
        *room_ = std::move(bytes_);
}

EditResult Transact(SaveContext& save, EditKind kind, const std::function<EditResult(StagedSave&)>& stage,
                    SaveDiff* changes, const HistoryTag& tag)
{
    save.refusedLists = {};
    save.keeping.warnings.clear();
    if (!save.file)
        return EditResult::NoFileOpen;
    if (save.file->readOnly())
        return EditResult::ReadOnly;

    // Other programs are held out for the whole edit where the system can
    // (waiting for one that has the save open to close it). Then the file as
    // it is now, read into the read-back's room: where it is what this
    // program knows of it, those known bytes are the edit's before-image,
    // and stay so until the edit's bytes take their place.
    if (!save.knowsFile)
        return EditResult::FileChangedOutside;
    const HeldForEdit open(save);
    if (!open.sameFile())
        return EditResult::FileChangedOutside;
    FileAccess& file = *save.file;
    std::optional<OthersHeldOut> held;
    bool asKnown = false;
    try {
        held.emplace(file, save.editWait);
        std::vector<std::uint8_t>& now = save.room.readBack.bytes;
        if (file.stillAtPath() && file.length() == save.knownLength) {
            ReadRangeInto(file, 0, static_cast<std::size_t>(save.knownLength), now);
            asKnown = static_cast<std::int64_t>(now.size()) == save.knownLength && now == save.room.known;
        }
        // The program that had the save open wrote it: the edit goes on
        // over what it wrote, where the caller edits the file as it is.
        if (!asKnown && held->waited() && save.editsFileAsItIs)
            asKnown = ReadAgain(save);
    } catch (FileError& error) {
        error.setOutcome(SaveOutcome::Unchanged);
        throw;
    }
    if (!asKnown)
        return EditResult::FileChangedOutside;
    const std::vector<std::uint8_t>& before = save.room.known;

    StagedSave staged(save, before, save.room.staged);
    const EditResult result = stage(staged);
    save.refusedLists = staged.context().refusedLists;
    if (result != EditResult::Done)
        return result;
    const std::vector<std::uint8_t>& after = staged.bytes();
    if (after.size() != before.size())
        throw std::logic_error("an edit changed the length of the save");

    const std::vector<RangeImage> changed = ChangedRanges(before, after);
    if (changed.empty()) {
        if (changes)
            *changes = CompareSavesWithin(before, after, {});
        return EditResult::Done;
    }
    // Checks only the lists whose link bytes changed, and none when none did.
    if (kind == EditKind::Edit && !AddsNoLinkProblemWithin(before, after, RunsOf(changed)))
        return EditResult::BreaksLinks;
    BackUpBeforeFirstWrite(save, before);
    PendingRecord record = PrepareRecord(save, tag, before, after, changed);
    try {
        if (!Commit(save, file, before, after, changed, record, tag, held->held()))
            return EditResult::FileChangedOutside;
    } catch (const WrittenMeanwhile&) {
        save.knowsFile = false; // what the other program wrote is not known: reopen
        throw;
    }
    // The staged bytes are the file now; the room they leave stages the next edit.
    std::swap(save.room.known, staged.bytes());
    if (changes)
        *changes = std::move(record.changes);
    return EditResult::Done;
}

} // namespace velmar
