// On Windows a save that the model holds for writing cannot be opened by
// anyone else (its share mode is 0), the test reading it back included. The
// test programs are linked with the linker's --wrap for OpenExistingFile, so
// that every file the model opens passes through here and is registered;
// ReadWholeFile reads a file that is held that way through its holder.

#include "support/HeldFiles.h"

#include <algorithm>
#include <mutex>
#include <vector>

// The real opener and its stand-in, by the linker's names for them (see
// tests/CMakeLists.txt, which must name the same symbol).
std::unique_ptr<velmar::FileAccess> RealOpenExistingFile(const std::string& path) __asm__(
    "__real__ZN6velmar16OpenExistingFileERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE");
std::unique_ptr<velmar::FileAccess> TrackedOpenExistingFile(const std::string& path) __asm__(
    "__wrap__ZN6velmar16OpenExistingFileERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE");

namespace velmar::test {

namespace {

class TrackedFile;

std::mutex registryLock;
std::vector<TrackedFile*> registry;

// Passes every access on to the real file, keeping its position so that a
// read through the holder leaves the model's next access where it was.
class TrackedFile final : public FileAccess {
public:
    explicit TrackedFile(std::unique_ptr<FileAccess> inner)
        : inner_(std::move(inner))
    {
        const std::lock_guard held(registryLock);
        registry.push_back(this);
    }
    ~TrackedFile() override { forget(); }

    const std::string& path() const override { return inner_->path(); }
    void seekTo(std::int64_t offset) override
    {
        inner_->seekTo(offset);
        position_ = offset;
    }
    void seekBy(std::int64_t delta) override
    {
        inner_->seekBy(delta);
        position_ += delta;
    }
    std::size_t read(std::span<std::uint8_t> out) override
    {
        const std::size_t got = inner_->read(out);
        position_ += static_cast<std::int64_t>(got);
        return got;
    }
    void write(std::span<const std::uint8_t> data) override
    {
        inner_->write(data);
        position_ += static_cast<std::int64_t>(data.size());
    }
    std::int64_t length() override { return inner_->length(); }
    void close() override
    {
        forget();
        inner_->close();
    }
    void sync() override { inner_->sync(); }
    void reserve(std::int64_t offset, std::int64_t size) override { inner_->reserve(offset, size); }
    FileIdentity identity() override { return inner_->identity(); }
    bool stillAtPath() override { return inner_->stillAtPath(); }
    bool readOnly() const override { return inner_->readOnly(); }

    ByteVector wholeFile()
    {
        ByteVector bytes(static_cast<std::size_t>(inner_->length()));
        inner_->seekTo(0);
        bytes.resize(inner_->read(bytes));
        inner_->seekTo(position_);
        return bytes;
    }

private:
    void forget()
    {
        const std::lock_guard held(registryLock);
        registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    }

    std::unique_ptr<FileAccess> inner_;
    std::int64_t position_ = 0;
};

} // namespace

std::optional<ByteVector> ReadThroughHolder(const std::string& path)
{
    const std::lock_guard held(registryLock);
    for (TrackedFile* file : registry)
        if (file->path() == path && !file->readOnly())
            return file->wholeFile();
    return std::nullopt;
}

} // namespace velmar::test

std::unique_ptr<velmar::FileAccess> TrackedOpenExistingFile(const std::string& path)
{
    return std::make_unique<velmar::test::TrackedFile>(RealOpenExistingFile(path));
}
