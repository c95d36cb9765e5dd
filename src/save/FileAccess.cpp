#include "save/FileAccess.h"

#include <cstring>
#include <string>
#include <locale.h>

namespace velmar {

FileError::FileError(std::string path, std::string reason, int systemError)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason)
    , path_(std::move(path))
    , reason_(std::move(reason))
    , systemError_(systemError)
{
}

std::string FileError::systemText() const
{
    return systemError_ > 0 ? SystemErrorText(systemError_) : std::string();
}

std::string SystemErrorText(int error)
{
    // The program may run in any locale (the window sets the user's), and
    // plain strerror would follow it.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale == locale_t{})
        return "error " + std::to_string(error);
    return ::strerror_l(error, cLocale);
}

} // namespace velmar
