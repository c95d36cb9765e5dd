#include "platform/DurableFilePosix.h"
#include "platform/Folders.h"
#include "save/JournalStore.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar {

namespace {

constexpr std::string_view unfinishedSuffix = ".journal.new";

// A journal's file and the lock on it. The lock goes with the descriptor:
// a program that is killed lets go of its journals by ending.
struct LockedEntry {
    int fd = -1;
    int holds = 0;
};

// Whether fd is the file that path names now (a remover may have taken the
// name between the open and the lock).
bool StillNames(int fd, const std::filesystem::path& path)
{
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

// Opens the file that path names with its lock taken: -1 with errno
// ENOENT when there is none, EWOULDBLOCK when another program holds it
// (and wait is false).
int OpenLocked(const std::filesystem::path& path, int flags, bool wait)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return -1;
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (StillNames(fd, path))
            return fd;
        ::close(fd); // removed or replaced meanwhile: the name's file now
        if (!(flags & O_CREAT) && ::access(path.c_str(), F_OK) != 0) {
            errno = ENOENT;
            return -1;
        }
    }
    errno = EBUSY;
    return -1;
}

std::vector<std::uint8_t> ReadAll(int fd, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            durable::Fail(path, "cannot read", errno);
        if (n == 0)
            return bytes;
        bytes.insert(bytes.end(), buffer, buffer + n);
        at += n;
    }
}

// A journal folder on a POSIX file system. Durability needs the folder
// flushed as well as the file: a new or removed entry lives in the folder.
// A journal appears whole (written under name + ".new", flushed, then moved
// over the name), and its writer holds a lock on it from before its first
// byte until it is removed.
class JournalFolder final : public JournalStore {
public:
    explicit JournalFolder(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }
    ~JournalFolder() override
    {
        for (const auto& entry : held_)
            ::close(entry.second.fd);
    }
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;

    std::string pathOf(const std::string& name) const override { return (folder_ / name).string(); }

    HeldJournal hold(const std::string& name) override
    {
        const std::string path = pathOf(name);
        if (const auto found = held_.find(name); found != held_.end()) {
            HeldJournal journal{HeldJournal::State::Held, ReadAll(found->second.fd, path)};
            ++found->second.holds;
            return journal;
        }
        const int fd = OpenLocked(path, O_RDONLY, false);
        if (fd < 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return {};
            if (errno == EWOULDBLOCK)
                return {HeldJournal::State::Live, {}};
            durable::Fail(path, "cannot open", errno);
        }
        try {
            HeldJournal journal{HeldJournal::State::Held, ReadAll(fd, path)};
            held_[name] = {fd, 1};
            return journal;
        } catch (...) {
            ::close(fd);
            throw;
        }
    }

    void release(const std::string& name) noexcept override
    {
        const auto found = held_.find(name);
        if (found == held_.end() || --found->second.holds > 0)
            return;
        ::close(found->second.fd);
        held_.erase(found);
    }

    void write(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        durable::CreateFolders(folder_);
        const std::filesystem::path path = folder_ / name;
        std::filesystem::path temporary = path;
        temporary += ".new";
        // Locked before its first byte, so that no scan takes it for one a
        // stopped writer left.
        const int fd = OpenLocked(temporary, O_RDWR | O_CREAT, true);
        if (fd < 0)
            durable::Fail(temporary.string(), "cannot create", errno);
        const auto fail = [&](const std::string& what, int error) {
            ::unlink(temporary.c_str());
            ::close(fd);
            durable::Fail(temporary.string(), what, error);
        };
        if (::ftruncate(fd, 0) != 0)
            fail("cannot write", errno);
        if (const int error = durable::WriteAll(fd, bytes); error != 0)
            fail("cannot write", error);
        if (::fdatasync(fd) != 0)
            fail("cannot flush to disk", errno);
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            fail("cannot move into place", errno);
        LockedEntry& entry = held_[name];
        if (entry.fd >= 0)
            ::close(entry.fd); // the file it replaced
        entry.fd = fd;
        ++entry.holds;
        durable::SyncFolder(folder_);
    }

    void remove(const std::string& name) override
    {
        const std::filesystem::path path = folder_ / name;
        const auto found = held_.find(name);
        if (found == held_.end()) {
            durable::RemoveFile(path);
            return;
        }
        const int fd = found->second.fd;
        held_.erase(found);
        // Only the file held: a name that another edit's journal took since
        // is that edit's.
        const bool ours = StillNames(fd, path);
        const int removed = ours ? ::unlink(path.c_str()) : 0;
        const int error = errno;
        ::close(fd);
        if (removed != 0 && error != ENOENT)
            durable::Fail(path.string(), "cannot remove", error);
        if (ours)
            durable::SyncFolder(folder_);
    }

    std::vector<std::string> names() override { return durable::FolderEntries(folder_); }

    std::vector<std::string> removeUnfinished() override
    {
        std::vector<std::string> removed;
        for (const std::string& name : durable::FolderEntries(folder_)) {
            if (!name.ends_with(unfinishedSuffix))
                continue;
            const std::filesystem::path path = folder_ / name;
            const int fd = OpenLocked(path, O_RDONLY, false);
            if (fd < 0)
                continue; // gone, or its writer is at work
            if (::unlink(path.c_str()) == 0)
                removed.push_back(path.string());
            ::close(fd);
        }
        if (!removed.empty())
            durable::SyncFolder(folder_);
        return removed;
    }

private:
    std::filesystem::path folder_;
    std::map<std::string, LockedEntry> held_;
};

} // namespace

std::shared_ptr<JournalStore> UserJournalStore()
{
    return std::make_shared<JournalFolder>(UserStateFolder());
}

} // namespace velmar
