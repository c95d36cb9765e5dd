#pragma once

// What the tests of the file layer need from the system itself: the codes it
// gives a refusal, and a way to mark a file read-only as a player would.

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

#include "support/SaveFixture.h"

namespace velmar::test {

#ifdef _WIN32
inline constexpr int inUseError = ERROR_SHARING_VIOLATION;
inline constexpr int notFoundError = ERROR_FILE_NOT_FOUND;
inline constexpr int folderError = ERROR_DIRECTORY;
inline constexpr int nameTooLongError = ERROR_FILENAME_EXCED_RANGE;
#else
inline constexpr int inUseError = EWOULDBLOCK;
inline constexpr int notFoundError = ENOENT;
inline constexpr int folderError = EISDIR;
inline constexpr int nameTooLongError = ENAMETOOLONG;
#endif

// The read-only attribute on Windows; no write bit at all on POSIX.
inline bool MarkReadOnly(const std::string& path)
{
#ifdef _WIN32
    return SetFileAttributesW(PathOf(path).c_str(), FILE_ATTRIBUTE_READONLY) != 0;
#else
    return ::chmod(path.c_str(), 0444) == 0;
#endif
}

} // namespace velmar::test
