#pragma once

// What a system error code says about a refused file access, for a text in
// the player's language. The codes are the system's (errno values on POSIX,
// Win32 error codes on Windows, which overlap errno's numbers with other
// meanings) and the file layer's own negative codes.
namespace velmar {

enum class SystemErrorKind {
    InUse,
    NoPermission,
    NotFound,
    IsFolder,
    NotRegularFile,
    NameTooLong,
    ReadOnlyFileSystem,
    WriteProtected,
    DiskFull,
    DiskError,
    Other,
};

SystemErrorKind ClassifySystemError(int code);

} // namespace velmar
