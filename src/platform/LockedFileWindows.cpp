#include "platform/LockedFile.h"

#include "save/PathText.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

namespace velmar {

namespace {

// The thread's last error as the file layer carries it: the codes fit an int.
int LastError()
{
    return static_cast<int>(GetLastError());
}

[[noreturn]] void Fail(const std::string& path, const std::string& what, DWORD error)
{
    throw FileError(path, what + ": " + SystemErrorText(static_cast<int>(error)), static_cast<int>(error));
}

// Whether an open for writing was refused because the file may not be
// written (its permissions, or read-only media), rather than at all.
bool IsWriteRefusal(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

bool IsHeldElsewhere(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The path for CreateFileW. It never passes through the ANSI code page.
std::wstring WideOf(const std::string& path)
{
    try {
        return PathFromText(path).wstring();
    } catch (const std::exception&) {
        throw FileError(path, "the path is not valid UTF-8", ERROR_NO_UNICODE_TRANSLATION);
    }
}

OVERLAPPED At(std::int64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return at;
}

// One call to WriteFile for all of bytes at offset; 0 or the error.
DWORD WriteAt(HANDLE handle, std::int64_t offset, std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > std::numeric_limits<DWORD>::max())
        return ERROR_INVALID_PARAMETER;
    OVERLAPPED at = At(offset);
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at))
        return GetLastError();
    // A disk file takes all of a write or refuses it; a short one is a fault.
    return written == bytes.size() ? 0 : ERROR_WRITE_FAULT;
}

// CreateFileW's handle on an existing file, or null with GetLastError() set.
HANDLE OpenHandle(const std::wstring& path, DWORD access, DWORD share)
{
    const HANDLE handle
        = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

FileIdentity IdentityOf(HANDLE handle, bool& ok)
{
    BY_HANDLE_FILE_INFORMATION info{};
    ok = GetFileInformationByHandle(handle, &info) != 0;
    return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace

FileError PathTooLong(const std::string& path)
{
    return FileError(path, SystemErrorText(ERROR_FILENAME_EXCED_RANGE), ERROR_FILENAME_EXCED_RANGE);
}

LockedFile::LockedFile(const std::string& path, Access access)
    : path_(path)
    , widePath_(WideOf(path))
{
    if (path.empty())
        fail("cannot open", ERROR_FILE_NOT_FOUND);
    // The limit counts what Windows counts: UTF-16 units.
    if (widePath_.size() > maxPathCharacters)
        throw PathTooLong(path);

    // Asked before opening, since opening a pipe or a device can wake its
    // peer or set the device going; the open file is asked again below, in
    // case the path changed in between.
    const DWORD attributes = GetFileAttributesW(widePath_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        fail("cannot open", LastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        fail("cannot open", ERROR_DIRECTORY);
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        throw FileError(path_, "not a regular file", notRegularFileError);

    // The read-only attribute was set on purpose: the file is not written
    // even though the system would let its owner write it.
    readOnly_ = access == Access::Look || (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (access == Access::Look)
        handle_ = OpenHandle(widePath_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    else if (!readOnly_) {
        handle_ = OpenHandle(widePath_, GENERIC_READ | GENERIC_WRITE, 0);
        if (!handle_ && IsWriteRefusal(GetLastError()))
            readOnly_ = true;
    }
    // A reader shares the file with other readers; a writer holds it alone.
    if (readOnly_ && access == Access::Edit)
        handle_ = OpenHandle(widePath_, GENERIC_READ, FILE_SHARE_READ);
    if (!handle_) {
        const DWORD error = GetLastError();
        if (IsHeldElsewhere(error))
            throw FileError(path_, "the file is in use by another program", static_cast<int>(error));
        fail("cannot open", static_cast<int>(error));
    }
    if (GetFileType(handle_) != FILE_TYPE_DISK) {
        close();
        throw FileError(path_, "not a regular file", notRegularFileError);
    }
}

LockedFile::~LockedFile()
{
    close();
}

void LockedFile::fail(const std::string& what, int error) const
{
    Fail(path_, what, static_cast<DWORD>(error));
}

HANDLE LockedFile::handle() const
{
    if (!handle_)
        throw FileError(path_, "the file is not open", ERROR_INVALID_HANDLE);
    return handle_;
}

void LockedFile::seekTo(std::int64_t offset)
{
    handle();
    if (offset < 0)
        fail("cannot seek", ERROR_NEGATIVE_SEEK);
    position_ = offset;
}

std::size_t LockedFile::read(std::span<std::uint8_t> out)
{
    const HANDLE file = handle();
    if (out.empty())
        return 0;
    if (out.size() > std::numeric_limits<DWORD>::max())
        fail("cannot read", ERROR_INVALID_PARAMETER);
    OVERLAPPED at = At(position_);
    DWORD got = 0;
    if (!ReadFile(file, out.data(), static_cast<DWORD>(out.size()), &got, &at)) {
        const DWORD error = GetLastError();
        if (error != ERROR_HANDLE_EOF) // at or past the end: no bytes, no error
            fail("cannot read", static_cast<int>(error));
        got = 0;
    }
    position_ += got;
    return got;
}

void LockedFile::write(std::span<const std::uint8_t> data)
{
    const HANDLE file = handle();
    if (readOnly_)
        throw FileError(path_, "the file is read-only", ERROR_ACCESS_DENIED);
    if (position_ + static_cast<std::int64_t>(data.size()) > length())
        throw FileError(path_, "refused a write past the end of the file");
    if (const DWORD error = WriteAt(file, position_, data))
        fail("cannot write", static_cast<int>(error));
    position_ += static_cast<std::int64_t>(data.size());
}

std::int64_t LockedFile::length()
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle(), &size))
        fail("cannot take the length", LastError());
    return size.QuadPart;
}

void LockedFile::sync()
{
    if (!FlushFileBuffers(handle()))
        fail("cannot flush to disk", LastError());
}

void LockedFile::reserve(std::int64_t offset, std::int64_t size)
{
    const HANDLE file = handle();
    if (readOnly_)
        throw FileError(path_, "the file is read-only", ERROR_ACCESS_DENIED);
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)
        || !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
        fail("cannot reserve disk space", LastError());

    // In a plain file every block up to the allocation size is there, and
    // overwriting it needs no more. The allocation is only ever raised: set
    // below the file's length it would cut the file.
    const bool packed = basic.FileAttributes & (FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_COMPRESSED);
    if (!packed) {
        if (standard.AllocationSize.QuadPart >= offset + size)
            return;
        FILE_ALLOCATION_INFO allocation{};
        allocation.AllocationSize.QuadPart = std::max(standard.EndOfFile.QuadPart, offset + size);
        if (SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation))
            return;
        const DWORD error = GetLastError();
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION)
            fail("cannot reserve disk space", static_cast<int>(error));
    }

    // A sparse or compressed file, or a file system that cannot reserve:
    // write the range's own bytes back, which gives it blocks and changes
    // nothing.
    std::vector<std::uint8_t> same(static_cast<std::size_t>(size));
    const std::int64_t position = position_;
    seekTo(offset);
    same.resize(read(same));
    seekTo(offset);
    write(same);
    position_ = position;
}

FileIdentity LockedFile::identity()
{
    bool ok = false;
    const FileIdentity identity = IdentityOf(handle(), ok);
    if (!ok)
        fail("cannot take the file's identity", LastError());
    return identity;
}

bool LockedFile::stillAtPath()
{
    const FileIdentity open = identity();
    // Asking for the attributes alone does not meet the share mode, so the
    // path can be opened again while this object holds the file.
    const HANDLE named
        = CreateFileW(widePath_.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    bool ok = false;
    const FileIdentity there = IdentityOf(named, ok);
    CloseHandle(named);
    return ok && there == open;
}

std::optional<std::string> LockedFile::finalPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetFinalPathNameByHandleW(handle(), path.data(), static_cast<DWORD>(path.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size == 0)
            return std::nullopt;
        if (size < path.size()) {
            path.resize(size);
            break;
        }
        path.resize(size);
    }
    // \\?\C:\... and \\?\UNC\server\... as the user writes them.
    if (path.starts_with(L"\\\\?\\UNC\\"))
        path = L"\\\\" + path.substr(8);
    else if (path.starts_with(L"\\\\?\\"))
        path = path.substr(4);
    try {
        return TextOfPath(std::filesystem::path(path));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void LockedFile::close()
{
    if (handle_) {
        const HANDLE handle = handle_;
        handle_ = nullptr;
        CloseHandle(handle); // closing ends the hold
    }
}

std::unique_ptr<FileAccess> OpenExistingFile(const std::string& path)
{
    return std::make_unique<LockedFile>(path);
}

std::optional<FileIdentity> IdentityAt(const std::string& path)
{
    std::wstring wide;
    try {
        wide = WideOf(path);
    } catch (const FileError&) {
        return std::nullopt;
    }
    // Asking for the attributes alone does not meet another handle's share mode.
    const HANDLE named
        = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return std::nullopt;
    bool ok = false;
    const FileIdentity identity = IdentityOf(named, ok);
    CloseHandle(named);
    return ok ? std::optional<FileIdentity>(identity) : std::nullopt;
}

void WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::wstring wide = WideOf(path);
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES)
        Fail(path, "cannot create", ERROR_FILE_EXISTS);
    // Written whole under a temporary name beside it, then moved into place.
    const std::filesystem::path target(wide);
    const std::wstring temporary
        = (target.parent_path()
           / (L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" + target.filename().wstring()))
              .wstring();
    const HANDLE file
        = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(path, "cannot create", GetLastError());
    DWORD error = WriteAt(file, 0, bytes);
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    if (!CloseHandle(file) && error == 0)
        error = GetLastError();
    if (error == 0 && !MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(temporary.c_str()); // ours and incomplete
        if (error == ERROR_ALREADY_EXISTS)
            error = ERROR_FILE_EXISTS;
        Fail(path, error == ERROR_FILE_EXISTS ? "cannot create" : "cannot write", error);
    }
}

std::unique_ptr<FileAccess> OpenForReading(const std::string& path)
{
    return std::make_unique<LockedFile>(path, LockedFile::Access::Look);
}

} // namespace velmar
