#include "platform/LockedFile.h"

#include "platform/DurableFilePosix.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace velmar {

namespace {

std::string SystemReason(int error)
{
    return SystemErrorText(error);
}

// Whether an open for writing was refused because the file may not be
// written, rather than because it cannot be opened at all.
bool IsWriteRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

FileIdentity IdentityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// A lease that another program's open breaks is told by SIGIO, whose
// default action ends the process. The break needs no action of ours (the
// edit lets others in as soon as it has flushed), so the signal is ignored,
// unless the program has a handler of its own.
void IgnoreLeaseBreaks()
{
    struct sigaction now { };
    if (::sigaction(SIGIO, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) {
        struct sigaction ignore { };
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGIO, &ignore, nullptr);
    }
}

} // namespace

std::unique_ptr<FileAccess> OpenExistingFile(const std::string& path)
{
    return std::make_unique<LockedFile>(path);
}

std::optional<FileIdentity> IdentityAt(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

void WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::filesystem::path target(path);
    if (!durable::CreateWhole(target, bytes, 0644))
        throw FileError(path, "cannot create: " + SystemReason(EEXIST), EEXIST);
}

std::unique_ptr<FileAccess> OpenForReading(const std::string& path)
{
    return std::make_unique<LockedFile>(path, LockedFile::Access::Look);
}

FileError PathTooLong(const std::string& path)
{
    return FileError(path, SystemReason(ENAMETOOLONG), ENAMETOOLONG);
}

LockedFile::LockedFile(const std::string& path, Access access)
    : path_(path)
{
    if (path.empty())
        fail("cannot open", ENOENT);
    // The length of a path is the system's to refuse (ENAMETOOLONG past PATH_MAX).

    // Asked before opening, since opening a FIFO or a device can wake its
    // peer or set the device going; asked again of the open file below, in
    // case the path changed in between.
    struct stat before { };
    if (::stat(path.c_str(), &before) != 0)
        fail("cannot open", errno);
    if (S_ISDIR(before.st_mode))
        fail("cannot open", EISDIR);
    if (!S_ISREG(before.st_mode))
        throw FileError(path_, "not a regular file", notRegularFileError);

    // A file with no write bit at all was marked read-only on purpose: it
    // is not written even by a user whom the system would let write it.
    readOnly_ = access == Access::Look || (before.st_mode & 0222) == 0;
    // O_NONBLOCK so that opening a FIFO cannot wait for a peer; cleared
    // again once the file is known to be regular.
    const int common = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    if (!readOnly_) {
        fd_ = ::open(path.c_str(), O_RDWR | common);
        if (fd_ < 0 && IsWriteRefusal(errno))
            readOnly_ = true;
    }
    if (readOnly_)
        fd_ = ::open(path.c_str(), O_RDONLY | common);
    if (fd_ < 0)
        fail("cannot open", errno);

    struct stat info { };
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        close();
        fail("cannot open", error);
    }
    if (!S_ISREG(info.st_mode)) {
        close();
        throw FileError(path_, "not a regular file", notRegularFileError);
    }
    // A reader shares the file with other readers; a writer holds it alone.
    if (::flock(fd_, (readOnly_ ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int error = errno;
        close();
        if (error == EWOULDBLOCK)
            throw FileError(path_, "the file is in use by another program", error);
        fail("cannot lock", error);
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close();
        fail("cannot open", error);
    }
}

LockedFile::~LockedFile()
{
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

void LockedFile::fail(const std::string& what, int error) const
{
    throw FileError(path_, what + ": " + SystemReason(error), error);
}

int LockedFile::handle() const
{
    if (fd_ < 0)
        throw FileError(path_, "the file is not open", EBADF);
    return fd_;
}

void LockedFile::seekTo(std::int64_t offset)
{
    handle();
    if (offset < 0)
        fail("cannot seek", EINVAL);
    position_ = offset;
}

std::size_t LockedFile::read(std::span<std::uint8_t> out)
{
    const int fd = handle();
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, position_ + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot read", errno);
        }
        if (n == 0)
            break; // end of file
        done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
}

void LockedFile::write(std::span<const std::uint8_t> data)
{
    const int fd = handle();
    if (readOnly_)
        throw FileError(path_, "the file is read-only", EBADF);
    if (position_ + static_cast<std::int64_t>(data.size()) > length())
        throw FileError(path_, "refused a write past the end of the file");

    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, position_ + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot write", errno);
        done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(done);
}

std::int64_t LockedFile::length()
{
    struct stat info { };
    if (::fstat(handle(), &info) != 0)
        fail("cannot take the length", errno);
    return info.st_size;
}

void LockedFile::sync()
{
    // The bytes only: an edit never changes the file's length, and its
    // times need not survive a crash.
    if (::fdatasync(handle()) != 0)
        fail("cannot flush to disk", errno);
}

void LockedFile::reserve(std::int64_t offset, std::int64_t size)
{
    const int fd = handle();
    if (readOnly_)
        throw FileError(path_, "the file is read-only", EBADF);
    // Only a range over a hole lacks blocks. A file system that cannot tell
    // holes reports none (the whole file as data), as FUSE's do.
    const off_t hole = ::lseek(fd, static_cast<off_t>(offset), SEEK_HOLE);
    if (hole >= 0 && hole >= offset + size)
        return;
    int result;
    do
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, size);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return;
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS)
        fail("cannot reserve disk space", error);

    // A file system that cannot reserve, over a hole: write the range's own
    // bytes back, which gives it blocks and changes nothing.
    std::vector<std::uint8_t> same(static_cast<std::size_t>(size));
    const std::int64_t position = position_;
    seekTo(offset);
    const std::size_t got = read(same);
    same.resize(got);
    seekTo(offset);
    write(same);
    position_ = position;
}

FileIdentity LockedFile::identity()
{
    struct stat info { };
    if (::fstat(handle(), &info) != 0)
        fail("cannot take the file's identity", errno);
    return IdentityOf(info);
}

bool LockedFile::stillAtPath()
{
    const FileIdentity open = identity();
    struct stat named { };
    if (::stat(path_.c_str(), &named) != 0)
        return false;
    return IdentityOf(named) == open;
}

void LockedFile::readThroughPathInto(PathImage& image, std::span<const ByteRun> written)
{
    const FileIdentity open = identity();
    letOthersIn(); // an open of our own would break the lease and wait for it
    image.sameFile = false;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        image.bytes.clear();
        if (error == ENOENT || error == ENOTDIR)
            return; // the path names no file now
        fail("cannot open again to read back", error);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        fail("cannot read back", errno);
    image.sameFile = S_ISREG(info.st_mode) && IdentityOf(info) == open;
    if (!image.sameFile) {
        image.bytes.clear();
        return;
    }
    // The flushed pages are clean: dropping them makes the read ask the
    // file system for what it really holds. The system drops only the pages
    // a range covers whole, so each run is widened to its pages, and runs
    // in the same or next pages (in the order the edit wrote them) go in one.
    static const std::int64_t page = ::sysconf(_SC_PAGESIZE);
    const auto drop = [fd](std::int64_t from, std::int64_t to) {
        if (to > from)
            ::posix_fadvise(fd, static_cast<off_t>(from), static_cast<off_t>(to - from), POSIX_FADV_DONTNEED);
    };
    std::int64_t from = 0, to = 0;
    for (const ByteRun& run : written) {
        const std::int64_t first = run.offset / page * page;
        const std::int64_t end = (run.offset + run.size + page - 1) / page * page;
        if (first > to || first < from) {
            drop(from, to);
            from = first;
        }
        to = std::max(to, end);
    }
    drop(from, to);
    image.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < image.bytes.size()) {
        const ssize_t n = ::pread(fd, image.bytes.data() + done, image.bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot read back", errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    image.bytes.resize(done);
}

FileAccess::Hold LockedFile::holdOthersOut(std::chrono::milliseconds wait)
{
    const int fd = handle();
    if (leaseHeld_)
        return {true, false};
    IgnoreLeaseBreaks();
    // Refused with EAGAIN exactly while any other descriptor has the file
    // open (the game saving); refused otherwise for a file of another owner
    // without CAP_LEASE and where the file system has no leases (FUSE, NFS):
    // then the checks around the writes stand alone.
    const auto until = std::chrono::steady_clock::now() + wait;
    bool waited = false;
    for (;;) {
        if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
            leaseHeld_ = true;
            return {true, waited};
        }
        const int error = errno;
        if (error != EAGAIN && error != EWOULDBLOCK)
            return {false, false};
        if (std::chrono::steady_clock::now() >= until)
            throw FileError(path_, otherProgramHasItOpen, error);
        waited = true;
        ::usleep(10000);
    }
}

bool LockedFile::namesIgnoreCase()
{
    // The kernel's own drivers that compare names without case. A FUSE
    // file system (exfat-fuse, fusefat) is out of reach: its type is FUSE's.
    constexpr long msdos = 0x4d44, exfat = 0x2011BAB0, ntfs3 = 0x7366746e, ntfs = 0x5346544e;
    struct statfs info { };
    if (::fstatfs(handle(), &info) != 0)
        return false;
    const long type = static_cast<long>(info.f_type);
    return type == msdos || type == exfat || type == ntfs3 || type == ntfs;
}

void LockedFile::letOthersIn()
{
    if (leaseHeld_ && fd_ >= 0)
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    leaseHeld_ = false;
}

void LockedFile::close()
{
    if (fd_ >= 0) {
        const int fd = fd_;
        fd_ = -1;
        ::close(fd);
    }
}

} // namespace velmar
