#pragma once

#include "save/SaveContext.h"

#include <cstdint>
#include <string>

// What is kept of each save, in its own folder of the kept files (see
// KeptFiles.h), named by SaveKeptName(canonicalPath):
//   path                  the save's canonical path
//   identity              the save's device and file number
//   backups/<YYYYMMDD-HHMMSS>[-N].sav   whole copies, taken before writing
//   history               one record a transaction, appended
namespace velmar {

// The name of what is kept of a save, for its canonical path: a readable
// part of the file's name and a digest of the whole path, which tells two
// saves of one name apart ("game.sav-0123456789abcdef").
std::string SaveKeptName(const std::string& canonicalPath);

// The kept files of the save and its folder's name in them.
KeptFiles& KeptFilesOf(SaveContext& save);
std::string KeptFolderOf(const SaveContext& save);
// The kept folder of the open save: the one that records the file's
// identity, where the path it records still leads to this same file (a hard
// link, a bind mount); else the one that records its canonical path (a
// removable disk that came back with another device number, another case
// where names ignore case); else the one named by its canonical path.
std::string FindKeptFolder(SaveContext& save);

// Writes the save's path and identity into its folder, where they are not
// there yet: the folder says which save it belongs to, for the player who
// looks in and for finding it again by another name.
void RecordSavePath(SaveContext& save);

// The time what is kept is stamped with, in seconds since the epoch.
std::int64_t KeepingTime(const SaveContext& save);

} // namespace velmar
