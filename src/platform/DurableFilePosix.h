#pragma once

// Small files written durably on a POSIX file system, for the program's own
// folders (journals, backups, history). Every refusal throws FileError
// naming the file and the system's reason.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar::durable {

// Writes all of bytes at the descriptor's position; 0 or the errno value.
int WriteAll(int fd, std::span<const std::uint8_t> bytes);

[[noreturn]] void Fail(const std::string& path, const std::string& what, int error);

// The file's bytes from offset on; none when there is no such file.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::int64_t offset = 0);

// Opens path with the flags (O_WRONLY and O_CREAT among them), writes all of
// bytes and makes them and the file's length durable (not its times), then
// the entry in its folder. False, with nothing written, when O_EXCL is given
// and the file exists.
bool WriteFile(const std::filesystem::path& path, int flags, std::span<const std::uint8_t> bytes, int mode = 0600);

// Makes a new file with the bytes, whole or not at all: written under a
// temporary name in its folder (a name that starts with ".tmp-"), flushed,
// moved into place without replacing a file that is there, and the folder
// flushed. False, with nothing left behind, when a file of that name is
// there already; a failure removes the temporary file before it throws.
bool CreateWhole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, int mode = 0600);
// Whether a folder entry is a temporary file of CreateWhole.
bool IsTemporaryName(const std::string& name);

// Writes a file whole in place of any of that name, for a file that one
// process at a time writes: the bytes go to path + ".new", are flushed and
// are moved over path, then the folder is flushed. A reader of path meanwhile
// finds the old file, none or the whole new one, never a part of it.
void ReplaceWhole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, int mode = 0600);

// Removes the file and makes the removal durable; none is no error.
void RemoveFile(const std::filesystem::path& path);

// The entries of a folder; none when there is no such folder.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

void CreateFolders(const std::filesystem::path& folder);
void SyncFolder(const std::filesystem::path& folder);

} // namespace velmar::durable
