/*
 * Opens a save file and keeps what the editing code knows of it: the roster of general IDs, the
 * ruler list and the file's bytes as last read. OpenSave resets the context, rolls back any
 * interrupted edit, then copies the file into room.known; for a save held per edit it then swaps
 * the open handle for a FileAtRest over those bytes. ReadSaveNow, DiffersFromKnown and ReadAgain
 * compare that copy with the file as it is now, through the held handle or, at rest, through a
 * fresh open of the path. ImageOf wraps bytes in memory as a context, which lets ReadAgain load
 * lists without touching the file.
 */
#include "save/SaveContext.h"

#include "save/FileAtRest.h"
#include "save/ImageFile.h"
#include "save/Journal.h"
#include "save/KeptFolder.h"
#include "save/RecordIo.h"
#include "platform/SystemErrors.h"

#include <algorithm>
#include <vector>

namespace velmar {

using namespace recordio;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;

namespace {

int ReadGeneralId(FileAccess& file)
{
    // Reads the three ASCII digits at the file's current position; a negative result means the
    // slot holds no general ID.
    const auto digits = ReadBytes<General::generalIdDigits>(file);
    return DecodeGeneralId(digits);
}

// A save is some 90 KB; a file far larger is not one, and is not read whole.
constexpr std::int64_t maxRememberedLength = 64 * 1024 * 1024;

// Resolves links when the file exists; when it cannot, the path is made absolute and normalised
// without touching the file system.
std::string CanonicalPath(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    if (!error)
        return canonical.string();
    return std::filesystem::absolute(path, error).lexically_normal().string();
}

// Remembers the file as it is now, for the edits to check against.
void RememberFile(SaveContext& save)
{
    FileAccess& file = *save.file;
    const std::int64_t length = file.length();
    // Cleared first, so that any early return or throw below leaves the file unknown.
    save.knowsFile = false;
    std::vector<std::uint8_t>& bytes = save.room.known;
    bytes.clear();
    // An oversized file is not remembered, and knowsFile stays false, so Transact refuses every
    // edit with FileChangedOutside.
    if (length > maxRememberedLength)
        return;
    bytes.resize(static_cast<std::size_t>(length));
    file.seekTo(0);
    // A short read trims the copy; the file counts as known only when every byte of its length was
    // read.
    bytes.resize(file.read(bytes));
    save.knownLength = static_cast<std::int64_t>(bytes.size());
    save.knowsFile = save.knownLength == length;
}

} // namespace

namespace {

// JournalDoesNotMatch is the only reason that falls through to the last message.
std::string RefusalText(OpenRefused::Reason reason, const std::string& savePath, const std::string& journalPath,
                        const std::string& backupPath)
{
    if (reason == OpenRefused::Reason::NeedsWritableOpen)
        return savePath + ": an interrupted edit waits in " + journalPath
            + " to be rolled back, which needs the file opened for writing";
    if (reason == OpenRefused::Reason::JournalDamaged)
        return savePath + ": an edit was interrupted and its journal " + journalPath
            + " is damaged, so the save could not be put back as it was before that edit; nothing was written. "
            + "Restore a backup"
            + (backupPath.empty() ? std::string(" (none was kept)") : " (the newest is " + backupPath + ")")
            + "; to open it as it is now, with whatever it holds, remove the journal: velmar-sav recover --discard \""
            + savePath + "\"";
    return savePath + ": the file holds neither what an interrupted edit found nor what it wrote (another file was "
        + "copied over it, or another program wrote it); nothing was written, and its journal " + journalPath
        + " was kept. To put the save back as it was before that edit, restore a backup"
        + (backupPath.empty() ? std::string(" (none was kept)") : " (the newest is " + backupPath + ")")
        + "; to open it as it is now, with whatever it holds, remove the journal: velmar-sav recover --discard \""
        + savePath + "\"";
}

} // namespace

OpenRefused::OpenRefused(Reason reason, std::string savePath, std::string journalPath, std::string backupPath)
    : std::runtime_error(RefusalText(reason, savePath, journalPath, backupPath))
    , reason_(reason)
    , savePath_(std::move(savePath))
    , journalPath_(std::move(journalPath))
    , backupPath_(std::move(backupPath))
{
}

void OpenSave(SaveContext& save, const std::filesystem::path& path, const FileOpener& open)
{
    // Every field left over from a previous save is reset before the new file is opened, so a
    // failed open leaves nothing of the old one.
    CloseSave(save);
    save.knowsFile = false;
    save.rolledBackOnOpen = false;
    save.refusedLists = {};
    save.keeping.firstWriteDone = false;
    save.keeping.knownHistory = {};
    save.path = path;
    save.canonicalPath = CanonicalPath(path);
    save.keptFolder.clear();
    save.opener = open;
    // Held per edit, the open is held as an edit is: it waits as long for
    // another edit (or, on Windows, the game) to let go of the file.
    const bool perEdit = save.holding == SaveContext::Holding::PerEdit;
    // Held per edit, the open waits up to editWait as an edit would; held while open, it opens
    // directly.
    save.file = perEdit ? OpenWaiting(open, path.string(), save.editWait) : open(path.string());
    try {
        // A final path reported by the handle replaces the computed one, so the journal is named
        // from the file actually opened.
        if (const std::optional<std::string> final = save.file->finalPath())
            save.canonicalPath = *final;
        save.keptFolder = FindKeptFolder(save);
        // Recovery runs before RememberFile, so the remembered bytes are the file after any
        // roll-back.
        RecoverInterruptedEdit(save);
        RememberFile(save);
        if (perEdit) {
            // Read from here on from the bytes just read; nothing stays open.
            auto resting = std::make_unique<FileAtRest>(*save.file, save.room.known);
            save.file->close();
            save.file = std::move(resting);
        }
    } catch (...) {
        CloseSave(save);
        throw;
    }
}

bool IsAtRest(const SaveContext& save)
{
    // A save is at rest exactly when its file object is a FileAtRest.
    return dynamic_cast<const FileAtRest*>(save.file.get()) != nullptr;
}

bool IsSaveFile(SaveContext& save)
{
    if (!save.file)
        return false;
    FileAccess& file = *save.file;
    // Example: the ID of slot 1 lies at 35284 + 206 + 27 = 35517, read only when the file has at
    // least 65536 bytes.
    if (file.length() < SaveLayout::minSaveLength)
        return false;
    file.seekTo(General::Record(General::firstSlot) + General::generalId);
    const int id = ReadGeneralId(file);
    return id >= 0 && id <= General::lastSlot;
}

bool IsReadOnly(const SaveContext& save)
{
    return save.file && save.file->readOnly();
}

bool OpenAndLoad(SaveContext& save, const std::filesystem::path& path, const FileOpener& open)
{
    OpenSave(save, path, open);
    if (!IsSaveFile(save)) {
        CloseSave(save);
        return false;
    }
    LoadRoster(save);
    LoadRulers(save);
    return true;
}

void LoadRoster(SaveContext& save)
{
    FileAccess& file = RequireFile(save.file);
    // The ID fields of every slot, in one read of the area that holds them.
    constexpr Offset first = General::Record(General::firstSlot) + General::generalId;
    // From slot 1's ID (35517) to just past slot 255's (87844): 52327 bytes read once instead of
    // 255 small reads.
    constexpr Offset end = General::Record(General::lastSlot) + General::generalId + General::generalIdDigits;
    std::vector<std::uint8_t> area(static_cast<std::size_t>(end - first));
    ReadArea(file, first, area);

    Roster roster; // replaces the old one only once the whole walk has been read
    for (int slot = General::firstSlot; slot <= General::lastSlot; ++slot) {
        const auto at = static_cast<std::size_t>(General::Record(slot) + General::generalId - first);
        const int id = DecodeGeneralId(std::span(area).subspan(at).first<General::generalIdDigits>());
        // The roster ends at the first slot without a valid ID: IDs in slots 1 to 120 and none in
        // 121 give count 120, and later slots stay 0.
        if (id < 0)
            break;
        roster.ids[static_cast<std::size_t>(slot)] = id;
        roster.count = slot;
    }
    save.roster = roster;
}

void LoadRulers(SaveContext& save)
{
    FileAccess& file = RequireFile(save.file);
    // The count byte and every ruler slot the list can hold, in one read.
    constexpr Offset first = SaveLayout::rulerCountByte;
    // From the count byte at 116 to just past ruler 49's rulerSlot byte at Record(49) = 17140:
    // 17025 bytes.
    constexpr Offset end = Ruler::Record(Ruler::maxListed - 1) + Ruler::rulerSlot + SaveLayout::u8Width;
    std::vector<std::uint8_t> area(static_cast<std::size_t>(end - first));
    ReadArea(file, first, area);

    const int present = U8At(area, SaveLayout::rulerCountByte - first);
    // One fewer ruler is listed than there are records; the list holds 50.
    const int read = std::min(present, Ruler::maxListed);
    RulerList rulers;
    rulers.count = std::clamp(present - 1, 0, Ruler::maxListed);
    for (int ruler = 0; ruler < read; ++ruler)
        rulers.entries[static_cast<std::size_t>(ruler)] = U8At(area, Ruler::Record(ruler) + Ruler::rulerSlot - first);
    save.rulerList = rulers;
}

std::optional<std::vector<std::uint8_t>> ReadSaveNow(SaveContext& save)
{
    FileAccess& file = RequireFile(save.file);
    // A held file is read through its own handle, but only while its path still names it.
    if (!IsAtRest(save)) {
        if (!file.stillAtPath())
            return std::nullopt;
        return ReadSaveImage(save);
    }
    std::unique_ptr<FileAccess> look;
    try {
        // At rest, the path is opened anew with the reader; a file that is gone means no save now,
        // and any other failure is passed on.
        look = OpenWaiting(save.reader, file.path(), save.editWait);
    } catch (const FileError& error) {
        if (ClassifySystemError(error.systemError()) == SystemErrorKind::NotFound)
            return std::nullopt;
        throw;
    }
    // The path now names a different file from the one opened, so nothing is read from it.
    if (look->identity() != file.identity())
        return std::nullopt;
    const std::int64_t length = look->length();
    // Empty rather than none: DiffersFromKnown then sees a difference, and ReadAgain finds no save
    // in it.
    if (length > maxRememberedLength)
        return std::vector<std::uint8_t>(); // no save, and not read whole
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    bytes.resize(look->read(bytes));
    look->close();
    return bytes;
}

bool DiffersFromKnown(SaveContext& save)
{
    // An unknown file counts as differing, without being read.
    if (!save.knowsFile)
        return true;
    const std::optional<std::vector<std::uint8_t>> now = ReadSaveNow(save);
    return !now || *now != save.room.known;
}

bool ReadAgain(SaveContext& save, SaveDiff* changed)
{
    std::optional<std::vector<std::uint8_t>> now = ReadSaveNow(save);
    // Everything is checked on an image before the save is touched, so a false return leaves
    // roster, ruler list and known bytes as they were.
    if (!now || static_cast<std::int64_t>(now->size()) > maxRememberedLength)
        return false;
    SaveContext image = ImageOf(save, *now);
    if (!IsSaveFile(image))
        return false;
    LoadRoster(image);
    LoadRulers(image);
    // Compared with the old known bytes before they are replaced below.
    if (changed)
        *changed = CompareSaves(save.room.known, *now);
    save.roster = image.roster;
    save.rulerList = image.rulerList;
    save.room.known = std::move(*now);
    save.knownLength = static_cast<std::int64_t>(save.room.known.size());
    save.knowsFile = true;
    return true;
}

std::vector<std::uint8_t> ReadSaveImage(SaveContext& save)
{
    FileAccess& file = RequireFile(save.file);
    // Reads through whatever the file object is: the handle while held, the remembered bytes while
    // at rest.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.length()));
    file.seekTo(0);
    bytes.resize(file.read(bytes));
    return bytes;
}

std::vector<std::uint8_t> KnownImage(SaveContext& save)
{
    return save.knowsFile ? save.room.known : ReadSaveImage(save);
}

void CloseSave(SaveContext& save)
{
    if (save.file) {
        save.file->close();
        save.file.reset();
    }
}

SaveContext ImageOf(const SaveContext& save, std::vector<std::uint8_t>& bytes)
{
    SaveContext image;
    // The image's file keeps the save's path, or an empty path when no file is open.
    image.file = std::make_unique<ImageFile>(save.file ? save.file->path() : std::string(), bytes);
    image.roster = save.roster;
    image.rulerList = save.rulerList;
    return image;
}

bool IsOpen(const SaveContext& save)
{
    return save.file != nullptr;
}

bool IsRosterSlot(const SaveContext& save, int slot)
{
    // Slots 1 to roster.count, the slots LoadRoster found IDs in.
    return slot >= General::firstSlot && slot <= save.roster.count;
}

bool IsListedRuler(const SaveContext& save, int ruler)
{
    return ruler >= 0 && ruler < save.rulerList.count;
}

} // namespace velmar
