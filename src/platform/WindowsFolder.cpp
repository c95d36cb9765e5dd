/*
 * Carries out the Windows file helpers with Win32 calls on wide paths: reading a file from an
 * offset, listing a folder, making a chain of folders and writing with a flush. Each failure goes
 * through Fail, which throws a FileError with the path, the action joined to the system's text,
 * and the Win32 code for ClassifySystemError to sort. A missing file or folder is told by the
 * return value instead. Handles are closed before Fail throws.
 */
#include "platform/WindowsFolder.h"

#include "save/FileAccess.h"
#include "save/PathText.h"

#include <limits>

namespace velmar::windows {

// For example, "cannot read" and a refused access give "cannot read: Access is denied".
void Fail(const std::filesystem::path& path, const std::string& what, DWORD error)
{
    throw FileError(TextOfPath(path), what + ": " + SystemErrorText(static_cast<int>(error)), static_cast<int>(error));
}

// A missing folder on the way gives ERROR_PATH_NOT_FOUND, so both codes mean absent.
bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path, std::int64_t offset)
{
    // A reader keeps no other program from writing or removing the file: an
    // open of another save reads every pending journal, while the edit that
    // owns one may be removing it.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (IsMissing(error))
            return std::nullopt;
        Fail(path, "cannot open", error);
    }
    LARGE_INTEGER start{};
    start.QuadPart = offset;
    // Only a positive offset seeks; a seek past the end succeeds, and the reads then return
    // nothing.
    if (offset > 0 && !SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        Fail(path, "cannot read", error);
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            Fail(path, "cannot read", error);
        }
        // A zero-byte read on this synchronous handle marks the end of the file.
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    CloseHandle(file);
    return bytes;
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder / L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (IsMissing(error))
            return found;
        Fail(folder, "cannot list", error);
    }
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            found.push_back(TextOfPath(name));
    } while (FindNextFileW(search, &entry));
    // Read before FindClose, which could replace the last error; only ERROR_NO_MORE_FILES means
    // the listing ended normally.
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
        Fail(folder, "cannot list", error);
    return found;
}

void CreateFolders(const std::filesystem::path& folder)
{
    std::filesystem::path made;
    // For C:\a\b this tries C:\a, then C:\a\b, making each level that is missing.
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (!made.has_relative_path())
            continue; // the drive or share itself
        if (!CreateDirectoryW(made.c_str(), nullptr)) {
            const DWORD error = GetLastError();
            // An existing level or a refused access is passed over; the check below decides.
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED)
                Fail(made, "cannot create the folder", error);
        }
    }
    // A file in the folder's place fails with ERROR_DIRECTORY; a missing folder fails with the
    // lookup's own error.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        Fail(folder, "cannot create the folder",
             attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY);
}

bool WriteFlushed(const std::filesystem::path& path, DWORD access, DWORD disposition,
                  std::span<const std::uint8_t> bytes)
{
    // Share mode 0 keeps other openers out until the handle is closed.
    const HANDLE file = CreateFileW(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (disposition == CREATE_NEW && error == ERROR_FILE_EXISTS)
            return false;
        Fail(path, "cannot create", error);
    }
    // Closes the handle when a later step throws; it is disarmed before the checked close below,
    // so the handle is never closed twice.
    struct Closer {
        HANDLE file;
        ~Closer()
        {
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(file);
        }
    } closer{file};
    // One WriteFile call takes at most a DWORD's worth of bytes.
    if (bytes.size() > std::numeric_limits<DWORD>::max())
        Fail(path, "cannot write", ERROR_INVALID_PARAMETER);
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        Fail(path, "cannot write", GetLastError());
    if (written != bytes.size())
        Fail(path, "cannot write", ERROR_WRITE_FAULT);
    if (!FlushFileBuffers(file))
        Fail(path, "cannot flush to disk", GetLastError());
    closer.file = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file))
        Fail(path, "cannot write", GetLastError());
    return true;
}

} // namespace velmar::windows
