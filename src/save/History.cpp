#include "save/History.h"

#include "save/ByteCodec.h"
#include "save/Digest.h"
#include "save/KeptFolder.h"

#include <algorithm>

namespace velmar {

namespace {

using codec::AsBytes;
using codec::Reader;
using codec::Writer;

// A record: the marker, the payload's size, the payload, a digest of the
// payload. The marker lets a reader find the next record after one that a
// crash cut short.
constexpr std::string_view recordMarker = "VHR1";
// A cancel: the marker, the size of its payload (8), the number of the
// record it cancels, a digest of the payload.
constexpr std::string_view cancelMarker = "VHC1";
constexpr const char* historyFile = "history";

void Put(Writer& out, const FieldChange& change)
{
    out.number(static_cast<std::uint64_t>(change.record), 1);
    out.number(static_cast<std::uint64_t>(change.index), 4);
    out.number(static_cast<std::uint64_t>(change.subjectId), 4);
    out.text(change.field, 1);
    out.number(static_cast<std::uint64_t>(change.kind), 1);
    out.number(static_cast<std::uint64_t>(change.before), 8);
    out.number(static_cast<std::uint64_t>(change.after), 8);
    out.number(static_cast<std::uint64_t>(change.beforeId), 4);
    out.number(static_cast<std::uint64_t>(change.afterId), 4);
    out.sized(change.beforeBytes);
    out.sized(change.afterBytes);
}

FieldChange TakeChange(Reader& in)
{
    FieldChange change;
    change.record = static_cast<RecordKind>(in.number(1));
    change.index = static_cast<std::int32_t>(in.number(4));
    change.subjectId = static_cast<std::int32_t>(in.number(4));
    change.field = in.text(1);
    change.kind = static_cast<ValueKind>(in.number(1));
    change.before = static_cast<std::int64_t>(in.number(8));
    change.after = static_cast<std::int64_t>(in.number(8));
    change.beforeId = static_cast<std::int32_t>(in.number(4));
    change.afterId = static_cast<std::int32_t>(in.number(4));
    change.beforeBytes = in.sized();
    change.afterBytes = in.sized();
    return change;
}

std::vector<std::uint8_t> EncodePayload(const HistoryRecord& record)
{
    Writer out;
    out.number(record.number, 8);
    out.number(static_cast<std::uint64_t>(record.time), 8);
    out.text(record.program);
    out.number(static_cast<std::uint64_t>(record.tag.kind), 1);
    out.number(record.tag.target, 8);
    out.text(record.tag.note);
    const SaveDiff& diff = record.changes;
    out.number(static_cast<std::uint64_t>(diff.beforeLength), 8);
    out.number(static_cast<std::uint64_t>(diff.afterLength), 8);
    out.number(diff.fields.size(), 4);
    for (const FieldChange& change : diff.fields)
        Put(out, change);
    out.number(diff.otherBytes.size(), 4);
    for (const ByteRun& run : diff.otherBytes) {
        out.number(static_cast<std::uint64_t>(run.offset), 8);
        out.number(static_cast<std::uint64_t>(run.size), 8);
    }
    out.number(record.ranges.size(), 4);
    for (const RangeImage& range : record.ranges) {
        out.number(static_cast<std::uint64_t>(range.offset), 8);
        out.sized(range.before);
        out.sized(range.after);
    }
    return out.take();
}

std::optional<HistoryRecord> DecodePayload(std::span<const std::uint8_t> bytes)
{
    Reader in(bytes);
    HistoryRecord record;
    record.number = in.number(8);
    record.time = static_cast<std::int64_t>(in.number(8));
    record.program = in.text();
    record.tag.kind = static_cast<HistoryKind>(in.number(1));
    record.tag.target = in.number(8);
    record.tag.note = in.text();
    SaveDiff& diff = record.changes;
    diff.beforeLength = static_cast<std::int64_t>(in.number(8));
    diff.afterLength = static_cast<std::int64_t>(in.number(8));
    for (std::uint64_t i = 0, n = in.number(4); i < n && in.ok(); ++i)
        diff.fields.push_back(TakeChange(in));
    for (std::uint64_t i = 0, n = in.number(4); i < n && in.ok(); ++i) {
        ByteRun run;
        run.offset = static_cast<std::int64_t>(in.number(8));
        run.size = static_cast<std::int64_t>(in.number(8));
        diff.otherBytes.push_back(run);
    }
    for (std::uint64_t i = 0, n = in.number(4); i < n && in.ok(); ++i) {
        RangeImage range;
        range.offset = static_cast<std::int64_t>(in.number(8));
        range.before = in.sized();
        range.after = in.sized();
        if (range.before.size() != range.after.size() || range.offset < 0)
            return std::nullopt;
        record.ranges.push_back(std::move(range));
    }
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return record;
}

} // namespace

std::vector<std::uint8_t> EncodeHistoryRecord(const HistoryRecord& record)
{
    const std::vector<std::uint8_t> payload = EncodePayload(record);
    Writer out;
    out.bytes(AsBytes(recordMarker));
    out.sized(payload);
    out.number(Digest(payload), 8);
    return out.take();
}

namespace {

// Walks the entries of a history file: takeRecord(payload) for each whole
// record, takeCancel(number) for each whole cancel and takeDamaged() for
// each record that cannot be read, in the file's order. An entry cut short
// or written over, or a record that takeRecord refuses, reaches to the next
// marker; one that is a cancel's is passed over. Bytes before the first
// marker are a damaged record only where the walk starts at an entry (the
// file's start, not the middle of a record).
template <class TakeRecord, class TakeCancel, class TakeDamaged>
void WalkEntries(std::span<const std::uint8_t> bytes, bool startsAtEntry, TakeRecord takeRecord, TakeCancel takeCancel,
                 TakeDamaged takeDamaged)
{
    const auto startsAt = [&](std::size_t from, std::string_view marker) {
        return from + marker.size() <= bytes.size()
            && std::equal(marker.begin(), marker.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from));
    };
    // A cancel's, or a cut piece of one.
    const auto cancelAt = [&](std::size_t from) {
        const std::size_t size = std::min(cancelMarker.size(), bytes.size() - from);
        return std::equal(cancelMarker.begin(), cancelMarker.begin() + static_cast<std::ptrdiff_t>(size),
                          bytes.begin() + static_cast<std::ptrdiff_t>(from));
    };
    bool atEntry = startsAtEntry;
    for (std::size_t at = 0; at < bytes.size();) {
        Reader in(bytes.subspan(at));
        const bool cancel = startsAt(at, cancelMarker);
        const bool whole = cancel || startsAt(at, recordMarker);
        in.bytes(recordMarker.size());
        const auto payload = in.bytes(in.number(4));
        const std::uint64_t digest = in.number(8);
        bool taken = false;
        if (whole && in.ok() && digest == Digest(payload)) {
            if (cancel && payload.size() == 8) {
                takeCancel(Reader(payload).number(8));
                taken = true;
            } else if (!cancel) {
                taken = takeRecord(payload);
            }
        }
        if (taken) {
            at += in.position();
            atEntry = true;
            continue;
        }
        std::size_t next = at + 1;
        while (next < bytes.size() && !startsAt(next, recordMarker) && !startsAt(next, cancelMarker))
            ++next;
        if (atEntry && !cancelAt(at))
            takeDamaged();
        at = next;
        atEntry = true;
    }
}

// Every record of a history file, the damaged ones among them; a cancel
// takes out the last record before it of its number.
std::vector<HistoryRecord> DecodeEntries(std::span<const std::uint8_t> bytes)
{
    std::vector<HistoryRecord> records;
    std::uint64_t highest = 0;
    WalkEntries(
        bytes, true,
        [&](std::span<const std::uint8_t> payload) {
            std::optional<HistoryRecord> record = DecodePayload(payload);
            if (!record)
                return false;
            highest = std::max(highest, record->number);
            records.push_back(std::move(*record));
            return true;
        },
        [&](std::uint64_t number) {
            highest = std::max(highest, number);
            const auto last = std::find_if(records.rbegin(), records.rend(),
                                           [&](const HistoryRecord& r) { return r.number == number; });
            if (last != records.rend())
                records.erase(std::next(last).base());
        },
        [&] {
            HistoryRecord damaged;
            damaged.number = ++highest;
            damaged.damaged = true;
            records.push_back(std::move(damaged));
        });
    return records;
}

// The highest number that the entries of a history file, or of its end,
// gave, cancelled and damaged records included (a cancel names the number
// it takes out; a damaged record counts one above the highest before it);
// none when they hold no whole entry to count from. Only the head of each
// record is read: a record's number is the first thing in it.
std::optional<std::uint64_t> HighestGiven(std::span<const std::uint8_t> bytes, bool startsAtEntry)
{
    std::optional<std::uint64_t> highest;
    if (startsAtEntry)
        highest = 0;
    const auto take = [&](std::uint64_t number) { highest = std::max(highest.value_or(0), number); };
    WalkEntries(
        bytes, startsAtEntry,
        [&](std::span<const std::uint8_t> payload) {
            Reader in(payload);
            const std::uint64_t number = in.number(8);
            if (in.ok())
                take(number);
            return in.ok();
        },
        take,
        [&] {
            // Before any whole entry of an end read, its number is not known:
            // a whole entry after it, or more of the file, tells.
            if (highest)
                ++*highest;
        });
    return highest;
}

} // namespace

std::vector<HistoryRecord> DecodeHistory(std::span<const std::uint8_t> bytes)
{
    return DecodeEntries(bytes);
}

std::vector<HistoryRecord> ReadHistory(SaveContext& save)
{
    const auto bytes = KeptFilesOf(save).read(KeptFolderOf(save) + "/" + historyFile);
    return bytes ? DecodeHistory(*bytes) : std::vector<HistoryRecord>{};
}

UndoStacks StacksOf(const std::vector<HistoryRecord>& history)
{
    UndoStacks stacks;
    const auto take = [](std::vector<std::uint64_t>& stack, std::uint64_t number) {
        stack.erase(std::remove(stack.begin(), stack.end(), number), stack.end());
    };
    for (const HistoryRecord& record : history) {
        if (record.damaged) {
            stacks.undoable.push_back(record.number);
            stacks.redoable = {record.number};
            continue;
        }
        switch (record.tag.kind) {
        case HistoryKind::Edit:
        case HistoryKind::Restore:
        case HistoryKind::Repair:
            stacks.undoable.push_back(record.number);
            stacks.redoable.clear(); // a new edit ends what could be redone
            break;
        case HistoryKind::Undo:
            take(stacks.undoable, record.tag.target);
            stacks.redoable.push_back(record.tag.target);
            break;
        case HistoryKind::Redo:
            take(stacks.redoable, record.tag.target);
            stacks.undoable.push_back(record.tag.target);
            break;
        }
    }
    return stacks;
}

namespace {

// How much of a history's end is read first for its highest number: a few
// hundred records of one general each.
constexpr std::int64_t historyTail = 64 * 1024;

// The highest number the folder's history gave, cancelled records included.
// Each record takes the number after the highest, and a cancel follows its
// record before any other is made, so numbers only grow along the file and
// its last whole entries tell the highest: its end is read, twice as much
// each time that holds no whole entry, so that an edit does not cost what
// its history has grown to.
std::uint64_t HighestNumber(SaveContext& save, const std::string& folder)
{
    SaveKeeping::KnownHistory& known = save.keeping.knownHistory;
    const std::string name = folder + "/" + historyFile;
    // A history that cannot be read gets its record all the same; appending
    // it then reports what is wrong.
    try {
        KeptFiles& files = KeptFilesOf(save);
        const std::int64_t length = files.size(name).value_or(0);
        if (known.folder == folder && known.length == length)
            return known.highest;
        for (std::int64_t tail = historyTail;; tail *= 2) {
            const std::int64_t from = std::max<std::int64_t>(0, length - tail);
            const auto bytes = files.readFrom(name, from);
            const std::optional<std::uint64_t> highest = bytes ? HighestGiven(*bytes, from == 0) : std::nullopt;
            if (highest || from == 0 || !bytes) {
                const std::int64_t read = bytes ? from + static_cast<std::int64_t>(bytes->size()) : 0;
                known = {folder, read, highest.value_or(0)};
                return known.highest;
            }
        }
    } catch (const FileError&) {
        known = {};
        return 0;
    }
}

// Appends a record (number > 0) or a cancel (0) to the folder's history.
void AppendToHistory(SaveContext& save, const std::string& folder, std::span<const std::uint8_t> bytes,
                     std::uint64_t number)
{
    SaveKeeping::KnownHistory& known = save.keeping.knownHistory;
    const SaveKeeping::KnownHistory was = known;
    known = {}; // not known while an append may be half made
    KeptFilesOf(save).append(folder + "/" + historyFile, bytes);
    if (was.folder == folder && was.length >= 0)
        known = {folder, was.length + static_cast<std::int64_t>(bytes.size()), std::max(was.highest, number)};
}

} // namespace

PendingRecord PrepareRecord(SaveContext& save, const HistoryTag& tag, std::span<const std::uint8_t> before,
                            std::span<const std::uint8_t> after, const std::vector<RangeImage>& ranges)
{
    PendingRecord pending;
    pending.folder = KeptFolderOf(save);
    const std::uint64_t highest = HighestNumber(save, pending.folder);
    HistoryRecord record;
    record.number = highest + 1; // never a number that a cancelled record had
    record.time = KeepingTime(save);
    record.program = save.keeping.program;
    record.tag = tag;
    record.changes = CompareSavesWithin(before, after, RunsOf(ranges));
    record.ranges = ranges;
    pending.number = record.number;
    pending.bytes = EncodeHistoryRecord(record);
    pending.changes = std::move(record.changes);
    return pending;
}

void AppendRecord(SaveContext& save, const PendingRecord& record)
{
    RecordSavePath(save);
    AppendToHistory(save, record.folder, record.bytes, record.number);
}

void CancelRecord(SaveContext& save, const std::string& folder, std::uint64_t number)
{
    Writer payload;
    payload.number(number, 8);
    Writer out;
    out.bytes(AsBytes(cancelMarker));
    out.sized(payload.written());
    out.number(Digest(payload.written()), 8);
    try {
        AppendToHistory(save, folder, out.take(), 0);
    } catch (const FileError& error) {
        save.keeping.warnings.push_back(std::string("the history still lists an edit that was not made: ")
                                        + error.what());
    }
}

} // namespace velmar
