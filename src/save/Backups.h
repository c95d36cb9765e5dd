#pragma once

#include "save/FileAccess.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The backups of a save: whole copies in the "backups" folder of its kept
// folder (see KeptFolder.h), named <YYYYMMDD-HHMMSS>[-N].sav.
namespace velmar {

// A backup that could not be made: nothing was written to the save.
class BackupError : public FileError {
public:
    using FileError::FileError;
};

// The backups kept: the newest this many, and the oldest (the save as first seen).
inline constexpr int keptBackups = 50;

std::string BackupsFolderOf(const SaveContext& save);

struct BackupEntry {
    std::string name; // in the backups folder
    std::string path; // the whole path, for the user
    std::int64_t time = 0;
    std::int64_t size = 0;
};

// The open save's backups, newest first.
std::vector<BackupEntry> ListBackups(SaveContext& save);
// A backup's bytes; throws FileError when it cannot be read.
std::vector<std::uint8_t> ReadBackup(SaveContext& save, const BackupEntry& backup);

// Part of Transact: the backup before an open save's first write (unless
// save.keeping.backup is false). Throws BackupError, with nothing written,
// when it cannot be made.
void BackUpBeforeFirstWrite(SaveContext& save, std::span<const std::uint8_t> bytes);

} // namespace velmar
