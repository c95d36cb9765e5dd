#include "platform/LockedFile.h"

#include "platform/DurableFilePosix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace velmar {

namespace {

std::string SystemReason(int error)
{
    return SystemErrorText(error);
}

// Characters, not bytes: a UTF-8 continuation byte does not start one.
std::size_t CountCharacters(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Whether an open for writing was refused because the file may not be
// written, rather than because it cannot be opened at all.
bool IsWriteRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

std::unique_ptr<FileAccess> OpenExistingFile(const std::string& path)
{
    return std::make_unique<LockedFile>(path);
}

void WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        throw FileError(path, "cannot create: " + SystemReason(error), error);
    }
    int error = durable::WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(path.c_str()); // the file is ours and incomplete
        throw FileError(path, "cannot write: " + SystemReason(error), error);
    }
}

FileError PathTooLong(const std::string& path)
{
    return FileError(path, SystemReason(ENAMETOOLONG), ENAMETOOLONG);
}

LockedFile::LockedFile(const std::string& path)
    : path_(path)
{
    if (path.empty())
        fail("cannot open", ENOENT);
    if (CountCharacters(path) > maxPathCharacters)
        throw PathTooLong(path);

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
    readOnly_ = (before.st_mode & 0222) == 0;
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
    if (::fsync(handle()) != 0)
        fail("cannot flush to disk", errno);
}

void LockedFile::reserve(std::int64_t offset, std::int64_t size)
{
    const int fd = handle();
    if (readOnly_)
        throw FileError(path_, "the file is read-only", EBADF);
    int result;
    do
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, size);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return;
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS)
        fail("cannot reserve disk space", error);

    // A file system that cannot reserve: write the range's own bytes back,
    // which gives it blocks and changes nothing.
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
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool LockedFile::stillAtPath()
{
    const FileIdentity open = identity();
    struct stat named { };
    if (::stat(path_.c_str(), &named) != 0)
        return false;
    return FileIdentity{static_cast<std::uint64_t>(named.st_dev), static_cast<std::uint64_t>(named.st_ino)} == open;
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
