#pragma once

#include "save/FileAccess.h"

namespace velmar {

// A regular file held for as long as it is open. POSIX: an flock, exclusive
// when opened for writing, shared when opened for reading only; the lock is
// advisory: it stops a second copy of the editor or velmar-sav, not a
// program that takes no lock, which is why every edit also checks that the
// file is still what it read. Windows: the share mode, 0 when opened for
// writing (no other program, the game included, can open it at all) and
// reading shared with readers otherwise. A look (Access::Look) only reads,
// for the moment a reading takes, and stops no one: on POSIX a shared flock
// (it waits out an edit of this program's), on Windows reading, writing and
// deleting shared, so that the game can open, write and replace the save. It never creates a file and
// refuses anything that is not a regular (disk) file: a FIFO, a pipe or a
// device would hang or misbehave.
//
// A file is opened for reading only when the player marked it so (no write
// bit in its mode, whoever runs the program; the read-only attribute on
// Windows), when the user may not write it, or when it lies on read-only
// media.
//
// Reads and writes go to the position the object keeps, one system call
// each, at an explicit offset; seeking makes none. Reserving disk space
// does nothing where the range already has its blocks.
class LockedFile final : public FileAccess {
public:
    enum class Access { Edit, Look };
    // Throws FileError naming the path and the reason.
    explicit LockedFile(const std::string& path, Access access = Access::Edit);
    ~LockedFile() override;

    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    const std::string& path() const override { return path_; }
    void seekTo(std::int64_t offset) override;
    void seekBy(std::int64_t delta) override { seekTo(position_ + delta); }
    std::size_t read(std::span<std::uint8_t> out) override;
    void write(std::span<const std::uint8_t> data) override;
    std::int64_t length() override;
    void close() override;
    void sync() override;
    void reserve(std::int64_t offset, std::int64_t size) override;
    FileIdentity identity() override;
    bool stillAtPath() override;
    bool readOnly() const override { return readOnly_; }
#ifndef _WIN32
    void readThroughPathInto(PathImage& image, std::span<const ByteRun> written) override;
    Hold holdOthersOut(std::chrono::milliseconds wait) override;
    void letOthersIn() override;
    bool namesIgnoreCase() override;
#else
    Hold holdOthersOut(std::chrono::milliseconds) override
    {
        return {true, false}; // opened for writing, the file is shared with no one
    }
    bool namesIgnoreCase() override
    {
        return true;
    }
    std::optional<std::string> finalPath() override;
#endif

private:
    [[noreturn]] void fail(const std::string& what, int error) const;

    std::string path_;
#ifdef _WIN32
    void* handle() const; // the HANDLE, or FileError once closed
    std::wstring widePath_;
    void* handle_ = nullptr; // the HANDLE; none while null
#else
    int handle() const; // the descriptor, or FileError once closed
    int fd_ = -1;
    bool leaseHeld_ = false;
#endif
    bool readOnly_ = false;
    std::int64_t position_ = 0;
};

} // namespace velmar
