#pragma once

#include "save/FileAccess.h"

namespace velmar {

// A regular file opened for reading and writing and held with an exclusive
// flock for as long as it is open, so that a second holder cannot open it.
// It never creates a file and refuses anything that is not a regular file
// (a FIFO or a device would hang or misbehave).
class LockedFile final : public FileAccess {
public:
    // Throws FileError naming the path and the reason.
    explicit LockedFile(const std::string& path);
    ~LockedFile() override;

    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    const std::string& path() const override { return path_; }
    void seekTo(std::int64_t offset) override;
    void seekBy(std::int64_t delta) override;
    std::size_t read(std::span<std::uint8_t> out) override;
    void write(std::span<const std::uint8_t> data) override;
    std::int64_t length() override;
    void close() override;

private:
    int handle() const; // the descriptor, or FileError once closed
    [[noreturn]] void fail(const std::string& what, int error) const;
    void seek(std::int64_t offset, int whence);

    std::string path_;
    int fd_ = -1;
};

} // namespace velmar
