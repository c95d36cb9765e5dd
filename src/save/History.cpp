#include "save/History.h"

#include "save/ByteCodec.h"
#include "save/Digest.h"
#include "save/RecordIo.h"

#include <algorithm>
#include <charconv>
#include <ctime>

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
constexpr const char* pathFile = "path";
constexpr const char* identityFile = "identity";
constexpr const char* backupsFolder = "backups";
constexpr std::string_view backupSuffix = ".sav";
// More backups than this within one second are not told apart.
constexpr int maxSameSecond = 1000;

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

std::int64_t Now(const SaveContext& save)
{
    return save.keeping.clock ? save.keeping.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

std::string LocalTimeFormatted(std::int64_t time, const char* format)
{
    const std::time_t t = static_cast<std::time_t>(time);
    const std::tm* local = std::localtime(&t);
    char text[64] = {};
    if (!local || std::strftime(text, sizeof text, format, local) == 0)
        return std::to_string(time);
    return text;
}

// A backup's name: its stamp and the number of its second (1 for the first).
struct BackupName {
    std::string stamp;
    int sameSecond = 1;
    auto operator<=>(const BackupName&) const = default;
};

std::optional<BackupName> ParseBackupName(std::string_view name)
{
    // YYYYMMDD-HHMMSS.sav or YYYYMMDD-HHMMSS-N.sav
    constexpr std::size_t stampSize = 15;
    if (!name.ends_with(backupSuffix) || name.size() < stampSize + backupSuffix.size())
        return std::nullopt;
    const std::string_view stamp = name.substr(0, stampSize);
    for (std::size_t i = 0; i < stampSize; ++i)
        if (i == 8 ? stamp[i] != '-' : (stamp[i] < '0' || stamp[i] > '9'))
            return std::nullopt;
    BackupName parsed{std::string(stamp), 1};
    std::string_view rest = name.substr(stampSize, name.size() - stampSize - backupSuffix.size());
    if (!rest.empty()) {
        if (rest.front() != '-')
            return std::nullopt;
        rest.remove_prefix(1);
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parsed.sameSecond);
        if (error != std::errc{} || end != rest.data() + rest.size() || parsed.sameSecond < 2)
            return std::nullopt;
    }
    return parsed;
}

std::int64_t StampTime(const std::string& stamp)
{
    std::tm local{};
    const auto number = [&](std::size_t at, std::size_t size) { return std::stoi(stamp.substr(at, size)); };
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(4, 2) - 1;
    local.tm_mday = number(6, 2);
    local.tm_hour = number(9, 2);
    local.tm_min = number(11, 2);
    local.tm_sec = number(13, 2);
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

// The names of the whole backups (as long as the save), oldest first. A
// file of another length is no backup of this save (an earlier version
// could leave one cut short on a full disk): it is neither listed nor
// counted, and it is left where it is.
std::vector<std::string> BackupNames(SaveContext& save, std::int64_t saveLength)
{
    KeptFiles& files = KeptFilesOf(save);
    const std::string folder = BackupsFolderOf(save);
    std::vector<std::pair<BackupName, std::string>> found;
    for (const std::string& name : files.names(folder))
        if (const auto parsed = ParseBackupName(name); parsed && files.size(folder + "/" + name) == saveLength)
            found.emplace_back(*parsed, name);
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& entry : found)
        names.push_back(std::move(entry.second));
    return names;
}

std::string IdentityText(const FileIdentity& identity)
{
    return std::to_string(identity.device) + " " + std::to_string(identity.file) + "\n";
}

// The folder says which save it belongs to, for the player who looks in
// and for finding it again by another name.
void RecordSavePath(SaveContext& save)
{
    KeptFiles& files = KeptFilesOf(save);
    files.create(KeptFolderOf(save) + "/" + pathFile, AsBytes(save.canonicalPath + "\n"));
    if (save.file)
        files.create(KeptFolderOf(save) + "/" + identityFile, AsBytes(IdentityText(save.file->identity())));
}

std::optional<std::string> KeptText(KeptFiles& files, const std::string& name)
{
    const auto bytes = files.read(name);
    if (!bytes || bytes->empty() || bytes->back() != '\n')
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end() - 1);
}

void MakeBackup(SaveContext& save, std::span<const std::uint8_t> bytes)
{
    KeptFiles& files = KeptFilesOf(save);
    const std::string folder = BackupsFolderOf(save);
    RecordSavePath(save);
    const auto length = static_cast<std::int64_t>(bytes.size());
    std::vector<std::string> names = BackupNames(save, length);
    if (!names.empty()) {
        const auto newest = files.read(folder + "/" + names.back());
        if (newest && std::equal(newest->begin(), newest->end(), bytes.begin(), bytes.end()))
            return;
    }
    const std::string stamp = LocalTimeFormatted(Now(save), "%Y%m%d-%H%M%S");
    bool made = false;
    for (int n = 1; n <= maxSameSecond && !made; ++n) {
        const std::string name = stamp + (n == 1 ? "" : "-" + std::to_string(n)) + std::string(backupSuffix);
        made = files.create(folder + "/" + name, bytes);
    }
    if (!made)
        throw FileError(files.pathOf(folder), "too many backups within one second");

    // The oldest stays, as the save was when first seen, and the newest ones.
    names = BackupNames(save, length);
    for (std::size_t i = 1; i + keptBackups < names.size(); ++i) {
        try {
            files.remove(folder + "/" + names[i]);
        } catch (const FileError& error) {
            save.keeping.warnings.push_back(std::string("an old backup was not removed: ") + error.what());
        }
    }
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
// record, takeCancel(number) for each whole cancel, in the file's order.
// An entry cut short or damaged, or a record that takeRecord refuses, is
// passed over to the next marker.
template <class TakeRecord, class TakeCancel>
void WalkEntries(std::span<const std::uint8_t> bytes, TakeRecord takeRecord, TakeCancel takeCancel)
{
    std::size_t at = 0;
    const std::size_t header = recordMarker.size() + 4;
    const auto startsAt = [&](std::size_t from, std::string_view marker) {
        return from + marker.size() <= bytes.size()
            && std::equal(marker.begin(), marker.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from));
    };
    while (at + header <= bytes.size()) {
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
        if (!taken) {
            // Cut short or damaged: look for the next record or cancel.
            std::size_t next = at + 1;
            while (next < bytes.size() && !startsAt(next, recordMarker) && !startsAt(next, cancelMarker))
                ++next;
            at = next;
            continue;
        }
        at += in.position();
    }
}

// Every whole record of a history file; a cancel takes out the last record
// before it of its number.
std::vector<HistoryRecord> DecodeEntries(std::span<const std::uint8_t> bytes)
{
    std::vector<HistoryRecord> records;
    WalkEntries(
        bytes,
        [&](std::span<const std::uint8_t> payload) {
            std::optional<HistoryRecord> record = DecodePayload(payload);
            if (record)
                records.push_back(std::move(*record));
            return record.has_value();
        },
        [&](std::uint64_t number) {
            const auto last = std::find_if(records.rbegin(), records.rend(),
                                           [&](const HistoryRecord& r) { return r.number == number; });
            if (last != records.rend())
                records.erase(std::next(last).base());
        });
    return records;
}

// The highest number that the whole entries of a history file, or of its
// end, gave, cancelled records included (a cancel names the number it
// takes out); none when they hold no whole entry. Only the head of each
// record is read: a record's number is the first thing in it.
std::optional<std::uint64_t> HighestGiven(std::span<const std::uint8_t> bytes)
{
    std::optional<std::uint64_t> highest;
    const auto take = [&](std::uint64_t number) { highest = std::max(highest.value_or(0), number); };
    WalkEntries(
        bytes,
        [&](std::span<const std::uint8_t> payload) {
            Reader in(payload);
            const std::uint64_t number = in.number(8);
            if (in.ok())
                take(number);
            return in.ok();
        },
        take);
    return highest;
}

} // namespace

std::vector<HistoryRecord> DecodeHistory(std::span<const std::uint8_t> bytes)
{
    return DecodeEntries(bytes);
}

KeptFiles& KeptFilesOf(SaveContext& save)
{
    if (!save.keeping.files)
        save.keeping.files = UserKeptFiles();
    return *save.keeping.files;
}

std::string KeptFolderOf(const SaveContext& save)
{
    return save.keptFolder.empty() ? SaveKeptName(save.canonicalPath) : save.keptFolder;
}

std::string FindKeptFolder(SaveContext& save)
{
    const std::string own = SaveKeptName(save.canonicalPath);
    if (!save.file)
        return own;
    FileAccess& file = *save.file;
    const std::string identity = IdentityText(file.identity()); // the save's own errors stop the open
    const bool ignoreCase = file.namesIgnoreCase();
    try {
        KeptFiles& files = KeptFilesOf(save);
        const auto recordedPath = [&](const std::string& folder) { return KeptText(files, folder + "/" + pathFile); };
        // The identity alone could be a removed file's, taken by a new one.
        const auto sameFile = [&](const std::string& folder) {
            if (KeptText(files, folder + "/" + identityFile) != identity.substr(0, identity.size() - 1))
                return false;
            const auto path = recordedPath(folder);
            if (!path)
                return false;
            if (SamePath(*path, save.canonicalPath, ignoreCase))
                return true;
            const std::optional<FileIdentity> there = IdentityAt(*path);
            return there && IdentityText(*there) == identity;
        };
        if (sameFile(own))
            return own;
        std::string byPath;
        if (const auto path = recordedPath(own); path && SamePath(*path, save.canonicalPath, ignoreCase))
            byPath = own;
        for (const std::string& folder : files.names("")) {
            if (folder == own)
                continue;
            if (sameFile(folder))
                return folder;
            if (const auto path = recordedPath(folder);
                byPath.empty() && path && SamePath(*path, save.canonicalPath, ignoreCase))
                byPath = folder;
        }
        return byPath.empty() ? own : byPath;
    } catch (const FileError&) {
        return own; // what cannot be read is met again when it is used
    }
}

std::string BackupsFolderOf(const SaveContext& save)
{
    return KeptFolderOf(save) + "/" + backupsFolder;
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

std::vector<BackupEntry> ListBackups(SaveContext& save)
{
    std::vector<BackupEntry> backups;
    const std::string folder = BackupsFolderOf(save);
    const std::int64_t length = save.file ? save.file->length() : save.knownLength;
    const std::vector<std::string> names = BackupNames(save, length);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        BackupEntry entry{*name, KeptFilesOf(save).pathOf(folder + "/" + *name), 0, length};
        entry.time = StampTime(ParseBackupName(*name)->stamp);
        backups.push_back(std::move(entry));
    }
    return backups;
}

std::vector<std::uint8_t> ReadBackup(SaveContext& save, const BackupEntry& backup)
{
    auto bytes = KeptFilesOf(save).read(BackupsFolderOf(save) + "/" + backup.name);
    if (!bytes)
        throw FileError(backup.path, "the backup is gone");
    return std::move(*bytes);
}

std::vector<std::uint8_t> ReadSaveImage(SaveContext& save)
{
    FileAccess& file = recordio::RequireFile(save.file);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.length()));
    file.seekTo(0);
    bytes.resize(file.read(bytes));
    return bytes;
}

std::string LocalTimeText(std::int64_t time)
{
    return LocalTimeFormatted(time, "%Y-%m-%d %H:%M:%S");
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
            const std::optional<std::uint64_t> highest = bytes ? HighestGiven(*bytes) : std::nullopt;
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

void BackUpBeforeFirstWrite(SaveContext& save, std::span<const std::uint8_t> bytes)
{
    if (save.keeping.firstWriteDone)
        return;
    if (save.keeping.backup) {
        try {
            MakeBackup(save, bytes);
        } catch (FileError& error) {
            if (save.file && error.path() == save.file->path()) {
                // The save itself failed, not its backup.
                error.setOutcome(SaveOutcome::Unchanged);
                throw;
            }
            BackupError failed(error.path(), error.reason(), error.systemError());
            failed.setOutcome(SaveOutcome::Unchanged);
            throw failed;
        }
    }
    save.keeping.firstWriteDone = true;
}

PendingRecord PrepareRecord(SaveContext& save, const HistoryTag& tag, std::span<const std::uint8_t> before,
                            std::span<const std::uint8_t> after, const std::vector<RangeImage>& ranges)
{
    PendingRecord pending;
    pending.folder = KeptFolderOf(save);
    const std::uint64_t highest = HighestNumber(save, pending.folder);
    HistoryRecord record;
    record.number = highest + 1; // never a number that a cancelled record had
    record.time = Now(save);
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
