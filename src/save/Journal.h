#pragma once

#include "save/FileAccess.h"
#include "save/JournalStore.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar {

// The rollback journal of one edit: the old bytes of every range it
// rewrites, kept in the journal store until the edit has committed.
struct Journal {
    FileIdentity identity;
    std::int64_t length = 0;
    std::string path;
    std::string historyFolder;
    std::uint64_t historyNumber = 0; // 0: none
    struct Range {
        std::int64_t offset = 0;
        std::vector<std::uint8_t> before;
        std::uint64_t afterDigest = 0;
    };
    std::vector<Range> ranges;
};

std::vector<std::uint8_t> EncodeJournal(const Journal& journal);
// None when the bytes are not a whole journal.
std::optional<Journal> DecodeJournal(std::span<const std::uint8_t> bytes);

// The journal store of the save: the user's unless one was set.
JournalStore& JournalsOf(SaveContext& save);

// The journal's name in its store, for a save's canonical path.
std::string JournalName(const std::string& canonicalPath);

// The journal of an interrupted edit of the open file, if there is one: puts
// the old bytes back when the file holds, in each range, the bytes from
// before or from after the edit. Throws OpenRefused otherwise (the journal
// stays), or when the file is open read-only. A journal that another
// program holds belongs to its edit under way and is passed over. Part of
// OpenSave.
void RecoverInterruptedEdit(SaveContext& save);

// What became of one pending journal at start-up.
struct PendingJournal {
    std::string savePath; // the save it belongs to; empty when unreadable
    std::string journalPath;
    enum class Result { RolledBack, Discarded, Refused, Damaged, FileError } result;
    std::string reason; // for Refused, Damaged and FileError
};

// Puts back every save whose edit was interrupted (its journal pending),
// where the save still matches; a damaged journal is kept and reported. The
// journal of an edit under way (held by the program making it), and a save
// that another program holds once the opener has waited as it does, are
// left to that edit, and nothing is said of them. The temporary file of a
// journal that no program is writing is removed (Discarded). Used
// when a program starts, so that a crashed edit is mended before the game
// opens the save again.
std::vector<PendingJournal> RecoverPendingJournals(const std::shared_ptr<JournalStore>& journals,
                                                   const FileOpener& open = OpenExistingFile);

// What dropping the journals of a save did.
struct DroppedJournals {
    struct Dropped {
        std::string journalPath;
        OpenRefused::Reason reason; // JournalDamaged or JournalDoesNotMatch
    };
    std::vector<Dropped> dropped;
    bool rolledBack = false; // a journal that could still be rolled back was
};

// At the player's explicit request: removes each journal that keeps the
// save at path from opening (damaged, or one the save no longer matches),
// so that it opens as it is now, with whatever it holds; nothing of the save
// is written. A journal that can still be rolled back is rolled back as
// any open does, and the journal of an edit under way is left to it.
// Throws OpenRefused for a read-only save, FileError as OpenSave does.
DroppedJournals DropJournalsKeepingSaveShut(const std::shared_ptr<JournalStore>& journals,
                                            const std::filesystem::path& path,
                                            const FileOpener& open = OpenExistingFile);

} // namespace velmar
