#include "platform/DurableFilePosix.h"

#include "save/FileAccess.h"

#include <atomic>
#include <optional>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar::durable {

namespace {

class FileCloser {
public:
    explicit FileCloser(int fd)
        : fd_(fd)
    {
    }
    ~FileCloser()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    // Closes now, reporting what close() says.
    int close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_;
};

} // namespace

int WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

void Fail(const std::string& path, const std::string& what, int error)
{
    throw FileError(path, what + ": " + SystemErrorText(error), error);
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::int64_t offset)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        Fail(path, "cannot open", errno);
    }
    FileCloser closer(fd);
    if (offset > 0 && ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0)
        Fail(path, "cannot read", errno);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(path, "cannot read", errno);
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

namespace {

// Opens path with the flags, writes all of bytes and makes them durable
// with their length (fdatasync: the times need not be). False, with
// nothing written, when O_EXCL is given and the file exists.
bool WriteData(const std::filesystem::path& path, int flags, std::span<const std::uint8_t> bytes, int mode)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (fd < 0) {
        if ((flags & O_EXCL) && errno == EEXIST)
            return false;
        Fail(path.string(), "cannot create", errno);
    }
    FileCloser closer(fd);
    if (const int error = WriteAll(fd, bytes); error != 0)
        Fail(path.string(), "cannot write", error);
    if (::fdatasync(fd) != 0)
        Fail(path.string(), "cannot flush to disk", errno);
    if (closer.close() != 0)
        Fail(path.string(), "cannot write", errno);
    return true;
}

} // namespace

bool WriteFile(const std::filesystem::path& path, int flags, std::span<const std::uint8_t> bytes, int mode)
{
    if (!WriteData(path, flags, bytes, mode))
        return false;
    // Also when the file was there: an append cannot tell whether the run
    // that made the file lived to flush its entry (killed in between, the
    // entry is only in the cache), and the bytes just made durable are
    // lost with the name if it never reaches the disk. It also keeps a
    // run's flushes the same whatever it finds.
    SyncFolder(path.parent_path());
    return true;
}

namespace {

constexpr std::string_view temporaryPrefix = ".tmp-";

// Moves from into to unless to exists: 0, EEXIST or the errno value.
int MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a second name, then the first one goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // Nor hard links (FAT): only this program names files in its folders.
    struct stat there { };
    if (::lstat(to.c_str(), &there) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

bool IsTemporaryName(const std::string& name)
{
    return name.starts_with(temporaryPrefix);
}

bool CreateWhole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, int mode)
{
    struct stat there { };
    if (::lstat(path.c_str(), &there) == 0)
        return false;
    static std::atomic<unsigned> made{0};
    const std::filesystem::path temporary = path.parent_path()
        / (std::string(temporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(made++) + "-"
           + path.filename().string());
    struct Remover {
        const std::filesystem::path& path;
        bool armed = true;
        ~Remover()
        {
            if (armed)
                ::unlink(path.c_str()); // ours and incomplete
        }
    } remover{temporary};
    // The temporary name need not last: the folder is flushed once, after the move.
    if (!WriteData(temporary, O_WRONLY | O_CREAT | O_EXCL, bytes, mode))
        Fail(temporary.string(), "cannot create", EEXIST);
    const int error = MoveIntoPlace(temporary, path);
    if (error == EEXIST)
        return false;
    if (error != 0)
        Fail(path.string(), "cannot move into place", error);
    remover.armed = false;
    SyncFolder(path.parent_path());
    return true;
}

void ReplaceWhole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, int mode)
{
    std::filesystem::path temporary = path;
    temporary += ".new";
    WriteData(temporary, O_WRONLY | O_CREAT | O_TRUNC, bytes, mode);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail(path.string(), "cannot move into place", error);
    }
    SyncFolder(path.parent_path());
}

void RemoveFile(const std::filesystem::path& path)
{
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT)
            return;
        Fail(path.string(), "cannot remove", errno);
    }
    SyncFolder(path.parent_path());
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR)
            return found;
        Fail(folder.string(), "cannot list", errno);
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            found.push_back(name);
    }
    ::closedir(dir);
    return found;
}

void CreateFolders(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw FileError(folder.string(), "cannot create the folder: " + error.message(), error.value());
}

void SyncFolder(const std::filesystem::path& folder)
{
    // A bare file name's folder is the current one.
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        Fail(where.string(), "cannot open the folder", errno);
    FileCloser closer(fd);
    if (::fsync(fd) != 0)
        Fail(where.string(), "cannot flush the folder to disk", errno);
}

} // namespace velmar::durable
