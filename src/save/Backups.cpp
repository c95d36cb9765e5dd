/*
 * Keeps whole copies of a save in the backups folder of its kept folder, making one before the
 * first write of an open save. MakeBackup lists the existing backups of the same length and skips
 * the copy when the newest already holds identical bytes. Otherwise it creates a file named from
 * the keeping time, with a counter for repeats within one second, then prunes all but the oldest
 * and the newest keptBackups. ListBackups and ReadBackup serve these files back.
 * BackUpBeforeFirstWrite sets firstWriteDone only after the backup succeeds, so a failed backup is
 * tried again on the next write.
 */
#include "save/Backups.h"

#include "save/KeptFolder.h"
#include "save/TimeText.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <optional>

namespace velmar {

namespace {

constexpr const char* backupsFolder = "backups";
constexpr std::string_view backupSuffix = ".sav";
// More backups than this within one second are not told apart.
constexpr int maxSameSecond = 1000;

// A backup's name: its stamp and the number of its second (1 for the first).
struct BackupName {
    std::string stamp;
    int sameSecond = 1;
    // Orders by stamp first, then by counter. Equal-width digit stamps sort as text in time order,
    // and within one second the number decides, so -10 sorts after -9 where text order would not.
    auto operator<=>(const BackupName&) const = default;
};

std::optional<BackupName> ParseBackupName(std::string_view name)
{
    // YYYYMMDD-HHMMSS.sav or YYYYMMDD-HHMMSS-N.sav
    constexpr std::size_t stampSize = 15;
    // The size check rejects a name that is only the suffix, or one too short to hold a stamp.
    if (!name.ends_with(backupSuffix) || name.size() < stampSize + backupSuffix.size())
        return std::nullopt;
    const std::string_view stamp = name.substr(0, stampSize);
    // Position 8 must be the dash between the date and the time; the other fourteen characters
    // must be digits.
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
        // The counter must use all of the rest and be at least 2, because the first backup of a
        // second has no counter; so -1 or -2a is no backup name.
        if (error != std::errc{} || end != rest.data() + rest.size() || parsed.sameSecond < 2)
            return std::nullopt;
    }
    return parsed;
}

std::int64_t StampTime(const std::string& stamp)
{
    std::tm local{};
    // std::stoi would throw on a non-digit, but every stamp reaching here has already passed
    // ParseBackupName.
    const auto number = [&](std::size_t at, std::size_t size) { return std::stoi(stamp.substr(at, size)); };
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(4, 2) - 1;
    local.tm_mday = number(6, 2);
    local.tm_hour = number(9, 2);
    local.tm_min = number(11, 2);
    local.tm_sec = number(13, 2);
    // -1 lets mktime work out daylight saving time itself, so a stamp taken in summer maps to the
    // right second.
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
    // Pairs compare by the parsed name first, which puts the list oldest first.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& entry : found)
        names.push_back(std::move(entry.second));
    return names;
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
        // Only the newest backup is compared, so going back to an older state of the save still
        // makes a new copy.
        if (newest && std::equal(newest->begin(), newest->end(), bytes.begin(), bytes.end()))
            return;
    }
    const std::string stamp = LocalTimeFormatted(KeepingTime(save), "%Y%m%d-%H%M%S");
    bool made = false;
    for (int n = 1; n <= maxSameSecond && !made; ++n) {
        // The first name has no counter, then -2, -3 and so on up to maxSameSecond. A false return
        // from create moves on to the next name.
        const std::string name = stamp + (n == 1 ? "" : "-" + std::to_string(n)) + std::string(backupSuffix);
        made = files.create(folder + "/" + name, bytes);
    }
    if (!made)
        throw FileError(files.pathOf(folder), "too many backups within one second");

    // The oldest stays, as the save was when first seen, and the newest ones.
    names = BackupNames(save, length);
    // Index 0, the oldest, is never removed. With 52 names only names[1] goes, leaving the oldest
    // plus the newest 50.
    for (std::size_t i = 1; i + keptBackups < names.size(); ++i) {
        try {
            files.remove(folder + "/" + names[i]);
        } catch (const FileError& error) {
            // A failed removal only warns: the new backup exists, so the write may still go on.
            save.keeping.warnings.push_back(std::string("an old backup was not removed: ") + error.what());
        }
    }
}

} // namespace

std::string BackupsFolderOf(const SaveContext& save)
{
    return KeptFolderOf(save) + "/" + backupsFolder;
}

std::vector<BackupEntry> ListBackups(SaveContext& save)
{
    std::vector<BackupEntry> backups;
    const std::string folder = BackupsFolderOf(save);
    // With no file open, the recorded knownLength decides which backup files match.
    const std::int64_t length = save.file ? save.file->length() : save.knownLength;
    const std::vector<std::string> names = BackupNames(save, length);
    // Iterating in reverse turns BackupNames' oldest-first order into newest first.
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

void BackUpBeforeFirstWrite(SaveContext& save, std::span<const std::uint8_t> bytes)
{
    // Only the first write of an open save is backed up; later calls return at once.
    if (save.keeping.firstWriteDone)
        return;
    if (save.keeping.backup) {
        try {
            MakeBackup(save, bytes);
        } catch (FileError& error) {
            // An error on the save's own path is rethrown unconverted, so callers see a save error
            // rather than a BackupError.
            if (save.file && error.path() == save.file->path()) {
                // The save itself failed, not its backup.
                error.setOutcome(SaveOutcome::Unchanged);
                throw;
            }
            // Any other path is a failure of the backup itself: it becomes a BackupError that
            // keeps the path, reason and system error.
            BackupError failed(error.path(), error.reason(), error.systemError());
            failed.setOutcome(SaveOutcome::Unchanged);
            throw failed;
        }
    }
    // Also reached when keeping.backup is false, so turning backups off still marks the first
    // write as done.
    save.keeping.firstWriteDone = true;
}

} // namespace velmar
