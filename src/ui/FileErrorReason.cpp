/*
 * Builds the reason shown for a FileError. A fixed phrase is looked up by the error's code in a
 * table built per platform, and a detail text follows in full-width parentheses. The table is
 * split by platform because Win32 codes and errno values share numbers with different meanings.
 */
#include "ui/FileErrorReason.h"

#include "save/FileAccess.h"

#ifdef _WIN32
#include <winerror.h>
#else
#include <cerrno>
#endif

namespace velmar::ui {

namespace {

// Pairs a code with its phrase. Several codes may share one phrase, as both disk-full codes do.
struct Reason {
    int code;
    const char16_t* text;
};

// The codes are the system's (errno values on POSIX, Win32 error codes on
// Windows, which overlap errno's numbers with other meanings) and the file
// layer's own negative codes.
constexpr Reason reasons[] = {
#ifdef _WIN32
    {ERROR_SHARING_VIOLATION, u"文件正被另一个程序使用"},
    {ERROR_LOCK_VIOLATION, u"文件正被另一个程序使用"},
    {ERROR_ACCESS_DENIED, u"没有读写这个文件的权限"},
    {ERROR_FILE_NOT_FOUND, u"找不到这个文件"},
    {ERROR_PATH_NOT_FOUND, u"找不到这个文件"},
    {ERROR_DIRECTORY, u"这是一个文件夹，不是文件"},
    {notRegularFileError, u"这不是一个普通文件"},
    {ERROR_FILENAME_EXCED_RANGE, u"文件名太长"},
    {ERROR_WRITE_PROTECT, u"文件所在的磁盘是写保护的"},
    {ERROR_DISK_FULL, u"磁盘空间已满"},
    {ERROR_HANDLE_DISK_FULL, u"磁盘空间已满"},
    {ERROR_CRC, u"读写磁盘时出错"},
    {ERROR_IO_DEVICE, u"读写磁盘时出错"},
#else
    {EWOULDBLOCK, u"文件正被另一个程序使用"},
    {EAGAIN, u"文件正被另一个程序使用"},
    {EACCES, u"没有读写这个文件的权限"},
    {EPERM, u"没有读写这个文件的权限"},
    {ENOENT, u"找不到这个文件"},
    {EISDIR, u"这是一个文件夹，不是文件"},
    {notRegularFileError, u"这不是一个普通文件"},
    {ENAMETOOLONG, u"文件名太长"},
    {EROFS, u"文件所在的文件系统是只读的"},
    {ENOSPC, u"磁盘空间已满"},
    {EDQUOT, u"磁盘空间已满"},
    {EIO, u"读写磁盘时出错"},
#endif
};

constexpr const char16_t* otherReason = u"文件读写未能完成";

// A linear search where the first match wins. A code that is in no entry gets otherReason.
QString ReasonText(int code)
{
    for (const Reason& reason : reasons)
        if (reason.code == code)
            return QString::fromUtf16(reason.text);
    return QString::fromUtf16(otherReason);
}

} // namespace

QString FileErrorReason(const FileError& error)
{
    // A positive systemError means the system reported the failure, so its own text is the detail.
    // Otherwise the file layer's reason string is used.
    const std::string detail = error.systemError() > 0 ? error.systemText() : error.reason();
    // The code is looked up either way, so the file layer's own codes, such as
    // notRegularFileError, also find their phrase.
    const QString text = ReasonText(error.systemError());
    // With no detail, the phrase stands alone, with no empty parentheses.
    if (detail.empty())
        return text;
    return text + u'（' + QString::fromStdString(detail) + u'）';
}

} // namespace velmar::ui
