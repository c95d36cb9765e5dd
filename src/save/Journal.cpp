#include "save/Journal.h"

#include "platform/Interrupts.h"
#include "platform/SystemErrors.h"
#include "save/Backups.h"
#include "save/ByteCodec.h"
#include "save/Digest.h"
#include "save/History.h"
#include "save/KeptFolder.h"
#include "save/PathText.h"
#include "save/Ranges.h"

#include <algorithm>

namespace velmar {

namespace {

using codec::AsBytes;
using codec::Reader;
using codec::Writer;

// A journal: "VELMARJ2", the save's identity (device, file, length), its
// canonical path, the kept folder and the number of the edit's history
// record, then each range (offset, size, the bytes before the edit, a
// digest of the bytes after it), and last a digest of everything before
// it, so that a journal cut short is known. Numbers are little-endian.
// "VELMARJ1", of earlier versions, has no folder and number.
constexpr std::string_view journalMagic = "VELMARJ2";
constexpr std::string_view firstJournalMagic = "VELMARJ1";
constexpr std::string_view journalSuffix = ".journal";

} // namespace

std::vector<std::uint8_t> EncodeJournal(const Journal& journal)
{
    Writer out;
    out.bytes(AsBytes(journalMagic));
    out.number(journal.identity.device, 8);
    out.number(journal.identity.file, 8);
    out.number(static_cast<std::uint64_t>(journal.length), 8);
    out.number(journal.path.size(), 4);
    out.bytes(AsBytes(journal.path));
    out.text(journal.historyFolder);
    out.number(journal.historyNumber, 8);
    out.number(journal.ranges.size(), 4);
    for (const Journal::Range& range : journal.ranges) {
        out.number(static_cast<std::uint64_t>(range.offset), 8);
        out.number(range.before.size(), 4);
        out.bytes(range.before);
        out.number(range.afterDigest, 8);
    }
    out.number(Digest(out.written()), 8);
    return out.take();
}

std::optional<Journal> DecodeJournal(std::span<const std::uint8_t> bytes)
{
    Reader in(bytes);
    const auto magic = in.bytes(journalMagic.size());
    const auto is
        = [&](std::string_view wanted) { return in.ok() && std::equal(magic.begin(), magic.end(), wanted.begin()); };
    const bool first = is(firstJournalMagic);
    if (!first && !is(journalMagic))
        return std::nullopt;
    Journal journal;
    journal.identity.device = in.number(8);
    journal.identity.file = in.number(8);
    journal.length = static_cast<std::int64_t>(in.number(8));
    const auto path = in.bytes(in.number(4));
    journal.path.assign(path.begin(), path.end());
    if (!first) {
        journal.historyFolder = in.text();
        journal.historyNumber = in.number(8);
    }
    const std::uint64_t count = in.number(4);
    for (std::uint64_t i = 0; i < count && in.ok(); ++i) {
        Journal::Range range;
        range.offset = static_cast<std::int64_t>(in.number(8));
        const auto before = in.bytes(in.number(4));
        range.before.assign(before.begin(), before.end());
        range.afterDigest = in.number(8);
        journal.ranges.push_back(std::move(range));
    }
    const std::size_t checked = in.position();
    const std::uint64_t checksum = in.number(8);
    if (!in.ok() || !in.atEnd() || checksum != Digest(bytes.first(checked)))
        return std::nullopt;
    for (const Journal::Range& range : journal.ranges)
        if (range.offset < 0 || range.offset + static_cast<std::int64_t>(range.before.size()) > journal.length)
            return std::nullopt;
    return journal;
}

JournalStore& JournalsOf(SaveContext& save)
{
    if (!save.journals)
        save.journals = UserJournalStore();
    return *save.journals;
}

std::string JournalName(const std::string& canonicalPath)
{
    return SaveKeptName(canonicalPath) + std::string(journalSuffix);
}

namespace {

// Whether the file holds, in every range of the journal, the bytes from
// before the edit or from after it, and has the journal's length.
bool HoldsEitherSide(FileAccess& file, const Journal& journal)
{
    if (journal.length != file.length())
        return false;
    for (const Journal::Range& range : journal.ranges) {
        const std::vector<std::uint8_t> now = ReadRange(file, range.offset, range.before.size());
        if (now != range.before && (now.size() != range.before.size() || Digest(now) != range.afterDigest))
            return false;
    }
    return true;
}

// The newest whole backup of the open save, for the user; empty when none.
std::string NewestBackup(SaveContext& save)
{
    try {
        const std::vector<BackupEntry> backups = ListBackups(save);
        return backups.empty() ? std::string() : backups.front().path;
    } catch (const FileError&) {
        return {};
    }
}

void RollBackJournal(SaveContext& save, const Journal& journal, const std::string& name);

} // namespace

void RecoverInterruptedEdit(SaveContext& save)
{
    JournalStore& journals = JournalsOf(save);
    FileAccess& file = *save.file;
    const FileIdentity identity = file.identity();
    const bool ignoreCase = file.namesIgnoreCase();
    // Every pending journal is looked at (there are rarely more than one):
    // the file may have come back with another device or file number
    // (removable media, FUSE), or be opened by another name (a hard link, a
    // bind mount, another case). Those of this file by identity or by
    // canonical path are candidates, and what the file holds decides.
    for (const std::string& name : journals.names()) {
        if (!name.ends_with(journalSuffix))
            continue;
        // One that another program holds is the journal of its edit under
        // way, whatever the file holds meanwhile.
        const JournalHold held(journals, name);
        if (held.found().state != HeldJournal::State::Held)
            continue;
        const std::optional<Journal> journal = DecodeJournal(held.found().bytes);
        if (!journal) {
            // A journal is moved to its name only once whole and flushed:
            // one there that fails its digest is damage, kept and said.
            if (name == JournalName(save.canonicalPath))
                throw OpenRefused(OpenRefused::Reason::JournalDamaged, file.path(), journals.pathOf(name),
                                  NewestBackup(save));
            continue;
        }
        const bool samePath = SamePath(journal->path, save.canonicalPath, ignoreCase);
        if (!samePath && journal->identity != identity)
            continue; // another file's; a copy of this save elsewhere is never one
        if (!HoldsEitherSide(file, *journal)) {
            // A file that took a removed one's number is not this one's.
            if (!samePath)
                continue;
            throw OpenRefused(OpenRefused::Reason::JournalDoesNotMatch, file.path(), journals.pathOf(name),
                              NewestBackup(save));
        }
        if (file.readOnly())
            throw OpenRefused(OpenRefused::Reason::NeedsWritableOpen, file.path(), journals.pathOf(name));
        RollBackJournal(save, *journal, name);
    }
}

namespace {

void RollBackJournal(SaveContext& save, const Journal& journal, const std::string& name)
{
    JournalStore& journals = JournalsOf(save);
    FileAccess& file = *save.file;
    const InterruptDeferral deferral;
    std::vector<RangeImage> put;
    for (const Journal::Range& range : journal.ranges) {
        WriteRange(file, range.offset, range.before);
        put.push_back({range.offset, range.before, {}});
    }
    file.sync();
    if (!RangesHold(file, put, false))
        throw FileError(file.path(),
                        "the bytes of an interrupted edit did not go back: once flushed, the file did not hold them; "
                        "its journal "
                            + journals.pathOf(name) + " was kept",
                        writeLostError);
    if (journal.historyNumber != 0)
        CancelRecord(save, journal.historyFolder, journal.historyNumber);
    journals.remove(name);
    save.rolledBackOnOpen = true;
}

} // namespace

std::vector<PendingJournal> RecoverPendingJournals(const std::shared_ptr<JournalStore>& journals,
                                                   const FileOpener& open)
{
    std::vector<PendingJournal> results;
    for (const std::string& path : journals->removeUnfinished())
        results.push_back({{}, path, PendingJournal::Result::Discarded, {}});
    for (const std::string& name : journals->names()) {
        if (!name.ends_with(journalSuffix))
            continue;
        PendingJournal pending{{}, journals->pathOf(name), PendingJournal::Result::RolledBack, {}};
        try {
            const JournalHold held(*journals, name);
            if (held.found().state != HeldJournal::State::Held)
                continue; // none now, or an edit under way: that edit's
            const std::optional<Journal> journal = DecodeJournal(held.found().bytes);
            if (!journal) {
                pending.result = PendingJournal::Result::Damaged;
                pending.reason = "the journal " + pending.journalPath
                    + " is damaged: the save it belongs to could not be put back";
                results.push_back(pending);
                continue;
            }
            pending.savePath = journal->path;
            SaveContext save;
            save.journals = journals;
            OpenSave(save, PathFromText(journal->path), open);
            const bool rolledBack = save.rolledBackOnOpen;
            CloseSave(save);
            if (!rolledBack)
                continue;
        } catch (const OpenRefused& refused) {
            pending.result = PendingJournal::Result::Refused;
            pending.reason = refused.what();
        } catch (const FileError& error) {
            // A save that another program holds for a live edit: its journal is that edit's.
            if (ClassifySystemError(error.systemError()) == SystemErrorKind::InUse)
                continue;
            pending.result = PendingJournal::Result::FileError;
            pending.reason = error.what();
        }
        results.push_back(pending);
    }
    return results;
}

DroppedJournals DropJournalsKeepingSaveShut(const std::shared_ptr<JournalStore>& journals,
                                            const std::filesystem::path& path, const FileOpener& open)
{
    DroppedJournals result;
    // Each round drops one journal; a save has rarely more than one.
    for (std::size_t round = 0, rounds = journals->names().size() + 1; round < rounds; ++round) {
        SaveContext save;
        save.journals = journals;
        try {
            OpenSave(save, path, open);
            result.rolledBack = save.rolledBackOnOpen;
            CloseSave(save);
            return result;
        } catch (const OpenRefused& refused) {
            if (refused.reason() == OpenRefused::Reason::NeedsWritableOpen)
                throw;
            const std::vector<std::string> names = journals->names();
            const auto name = std::find_if(names.begin(), names.end(), [&](const std::string& entry) {
                return journals->pathOf(entry) == refused.journalPath();
            });
            if (name == names.end())
                continue; // gone meanwhile
            const JournalHold held(*journals, *name);
            if (held.found().state != HeldJournal::State::Held)
                continue; // an edit under way took its name: the open passes it over
            journals->remove(*name);
            result.dropped.push_back({refused.journalPath(), refused.reason()});
        }
    }
    SaveContext save; // what still keeps it shut goes to the caller
    save.journals = journals;
    OpenSave(save, path, open);
    result.rolledBack = save.rolledBackOnOpen;
    CloseSave(save);
    return result;
}

} // namespace velmar
