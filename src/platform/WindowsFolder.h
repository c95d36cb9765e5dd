#pragma once

// What the journal folder and the kept files share on Windows: reading a
// whole file, listing a folder, making a folder and those above it. Every
// refusal throws FileError naming the path.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace velmar::windows {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, DWORD error);
bool IsMissing(DWORD error);

// The file's bytes; none when there is no such file.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path);
// The names in a folder; none when there is no such folder.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);
void CreateFolders(const std::filesystem::path& folder);

} // namespace velmar::windows
