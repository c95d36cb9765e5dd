/*
 * Sorts Win32 error codes and the file layer's notRegularFileError into the kinds the player's
 * messages use; any code not listed is Other, and WriteProtected takes the place of
 * ReadOnlyFileSystem.
 */
#include "platform/SystemErrors.h"

#include "save/FileAccess.h"

#include <winerror.h>

namespace velmar {

SystemErrorKind ClassifySystemError(int code)
{
    using enum SystemErrorKind;
    // Tested first, so the layer's own code never meets the Win32 cases.
    if (code == notRegularFileError)
        return NotRegularFile;
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return InUse;
    case ERROR_ACCESS_DENIED:
        return NoPermission;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return NotFound;
    case ERROR_DIRECTORY:
        return IsFolder;
    case ERROR_FILENAME_EXCED_RANGE:
        return NameTooLong;
    case ERROR_WRITE_PROTECT:
        return WriteProtected;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return DiskFull;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
        return DiskError;
    default:
        return Other;
    }
}

} // namespace velmar
