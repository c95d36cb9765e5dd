#include "save/FileAccess.h"

namespace velmar {

FileError::FileError(std::string path, std::string reason, int systemError)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason)
    , path_(std::move(path))
    , reason_(std::move(reason))
    , systemError_(systemError)
{
}

} // namespace velmar
