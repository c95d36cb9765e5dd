/*
 * Sorts errno values and the file layer's notRegularFileError into the kinds the player's messages
 * use; any code not listed is Other.
 */
#include "platform/SystemErrors.h"

#include "save/FileAccess.h"

#include <cerrno>

namespace velmar {

SystemErrorKind ClassifySystemError(int code)
{
    using enum SystemErrorKind;
    if (code == notRegularFileError)
        return NotRegularFile;
    // EWOULDBLOCK and EAGAIN are one value on Linux, two on some systems.
    if (code == EWOULDBLOCK || code == EAGAIN)
        return InUse;
    switch (code) {
    case EACCES:
    case EPERM:
        return NoPermission;
    case ENOENT:
        return NotFound;
    case EISDIR:
        return IsFolder;
    case ENAMETOOLONG:
        return NameTooLong;
    case EROFS:
        return ReadOnlyFileSystem;
    case ENOSPC:
    // A full disk and an exhausted quota read the same to the player.
    case EDQUOT:
        return DiskFull;
    case EIO:
        return DiskError;
    default:
        return Other;
    }
}

} // namespace velmar
