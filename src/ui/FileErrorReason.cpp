#include "ui/FileErrorReason.h"

#include "save/FileAccess.h"

#include <cerrno>

namespace velmar::ui {

namespace {

struct Reason {
    int code;
    const char16_t* text;
};

// The codes are errno values and the file layer's own negative codes; a build
// on a system with other codes gives its codes their rows here.
constexpr Reason reasons[] = {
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
};

constexpr const char16_t* otherReason = u"文件读写未能完成";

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
    const std::string detail = error.systemError() > 0 ? error.systemText() : error.reason();
    const QString text = ReasonText(error.systemError());
    if (detail.empty())
        return text;
    return text + u'（' + QString::fromStdString(detail) + u'）';
}

} // namespace velmar::ui
