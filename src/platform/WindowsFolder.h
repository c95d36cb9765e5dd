#pragma once

// What the journal folder and the kept files share on Windows: reading a
// whole file, listing a folder, making a folder and those above it. Every
// refusal throws FileError naming the path.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <windows.h>

namespace velmar::windows {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, DWORD error);
bool IsMissing(DWORD error);

// The file's bytes from offset on; none when there is no such file.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path, std::int64_t offset = 0);
// The names in a folder; none when there is no such folder.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);
void CreateFolders(const std::filesystem::path& folder);
// Opens path with the access and the disposition given, writes all of bytes
// at the file's position (its end for FILE_APPEND_DATA), flushes them to the
// disk and closes it. False, with nothing written, when the disposition is
// CREATE_NEW and the file is there.
bool WriteFlushed(const std::filesystem::path& path, DWORD access, DWORD disposition,
                  std::span<const std::uint8_t> bytes);

} // namespace velmar::windows
