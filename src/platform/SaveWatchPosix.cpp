#include "platform/SaveWatch.h"

#include "save/PathText.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velmar {

namespace {

// What makes the file at a name in the folder another or different. A write
// in place gives IN_MODIFY (a truncation too) and IN_CLOSE_WRITE; a rename
// onto the name IN_MOVED_TO, one away IN_MOVED_FROM. The folder's own
// removal or rename ends the watch (IN_IGNORED follows it).
constexpr std::uint32_t watchedEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// Notices that concern every name of the folder at once.
constexpr std::uint32_t folderEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW | IN_UNMOUNT;

} // namespace

SaveWatch::SaveWatch(const std::string& savePath)
{
    const std::filesystem::path path = PathFromText(savePath);
    name_ = path.filename().native();
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    folderWatch_ = inotify_add_watch(fd_, folder.c_str(), watchedEvents | IN_ONLYDIR);
    if (folderWatch_ < 0) {
        close(fd_);
        fd_ = -1;
    }
}

SaveWatch::~SaveWatch()
{
    if (fd_ >= 0)
        close(fd_);
}

bool SaveWatch::active() const
{
    return fd_ >= 0 && folderWatch_ >= 0;
}

bool SaveWatch::takeChanges()
{
    if (fd_ < 0)
        return false;
    bool changed = false;
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    for (;;) {
        const ssize_t got = read(fd_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // EAGAIN: nothing more waits
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            if ((event.mask & folderEvents) != 0)
                changed = true;
            // A folder removed or moved away no longer holds the save's path:
            // nothing more that happens there would be told.
            if ((event.mask & (IN_IGNORED | IN_MOVE_SELF | IN_UNMOUNT)) != 0)
                folderWatch_ = -1;
            else if (event.len != 0 && name_ == name)
                changed = true;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return changed;
}

} // namespace velmar
