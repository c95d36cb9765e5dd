#pragma once

#include "save/FileAccess.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace velmar {

// A file layer over bytes in memory, with the real layer's rules: reads at
// the end return fewer bytes, a write past the end is refused before it
// writes, a negative position is refused. An edit runs its steps on one of
// these before anything goes to the file.
class ImageFile final : public FileAccess {
public:
    ImageFile(std::string path, std::vector<std::uint8_t>& bytes)
        : path_(std::move(path))
        , bytes_(bytes)
    {
    }

    const std::string& path() const override { return path_; }
    void seekTo(std::int64_t offset) override { moveTo(offset); }
    void seekBy(std::int64_t delta) override { moveTo(position_ + delta); }
    std::size_t read(std::span<std::uint8_t> out) override
    {
        requireOpen();
        const std::int64_t size = static_cast<std::int64_t>(bytes_.size());
        const std::int64_t available
            = std::clamp<std::int64_t>(size - position_, 0, static_cast<std::int64_t>(out.size()));
        if (available == 0)
            return 0;
        std::copy_n(bytes_.begin() + position_, available, out.begin());
        position_ += available;
        return static_cast<std::size_t>(available);
    }
    void write(std::span<const std::uint8_t> data) override
    {
        requireOpen();
        if (position_ + static_cast<std::int64_t>(data.size()) > static_cast<std::int64_t>(bytes_.size()))
            throw FileError(path_, "refused a write past the end of the file");
        std::copy(data.begin(), data.end(), bytes_.begin() + position_);
        position_ += static_cast<std::int64_t>(data.size());
    }
    std::int64_t length() override
    {
        requireOpen();
        return static_cast<std::int64_t>(bytes_.size());
    }
    void close() override { open_ = false; }
    void sync() override { requireOpen(); }
    void reserve(std::int64_t, std::int64_t) override { requireOpen(); }
    FileIdentity identity() override { return {}; }
    bool stillAtPath() override { return open_; }
    bool readOnly() const override { return false; }

private:
    void requireOpen() const
    {
        if (!open_)
            throw FileError(path_, "the file is not open");
    }
    void moveTo(std::int64_t position)
    {
        requireOpen();
        if (position < 0)
            throw FileError(path_, "cannot seek before the start of the file");
        position_ = position;
    }

    std::string path_;
    std::vector<std::uint8_t>& bytes_;
    std::int64_t position_ = 0;
    bool open_ = true;
};

} // namespace velmar
