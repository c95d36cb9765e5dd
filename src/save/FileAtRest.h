#pragma once

#include "save/FileAccess.h"
#include "save/ImageFile.h"

#include <optional>
#include <string>
#include <vector>

namespace velmar {

// The save between two edits of a window, where nothing of the file is
// open: the game must be able to load it, write it and replace it while
// the window shows it. Reads give the bytes the program last read or wrote
// (what the window shows); the file keeps the facts of the open it stands
// for, and whether its path still names that file is asked of the path.
// Nothing is written through it: an edit opens the file again for its own
// duration (see Transact).
class FileAtRest final : public FileAccess {
public:
    FileAtRest(FileAccess& open, std::vector<std::uint8_t>& known)
        : known_(open.path(), known)
        , identity_(open.identity())
        , readOnly_(open.readOnly())
        , ignoresCase_(open.namesIgnoreCase())
        , finalPath_(open.finalPath())
    {
    }

    const std::string& path() const override { return known_.path(); }
    void seekTo(std::int64_t offset) override { known_.seekTo(offset); }
    void seekBy(std::int64_t delta) override { known_.seekBy(delta); }
    std::size_t read(std::span<std::uint8_t> out) override { return known_.read(out); }
    void write(std::span<const std::uint8_t>) override { notHeld(); }
    std::int64_t length() override { return known_.length(); }
    void close() override { known_.close(); }
    void sync() override { notHeld(); }
    void reserve(std::int64_t, std::int64_t) override { notHeld(); }
    FileIdentity identity() override { return identity_; }
    bool stillAtPath() override { return IdentityAt(path()) == identity_; }
    bool readOnly() const override { return readOnly_; }
    bool namesIgnoreCase() override { return ignoresCase_; }
    std::optional<std::string> finalPath() override { return finalPath_; }

private:
    [[noreturn]] void notHeld() const { throw FileError(path(), "no edit holds the file"); }

    ImageFile known_;
    FileIdentity identity_;
    bool readOnly_;
    bool ignoresCase_;
    std::optional<std::string> finalPath_;
};

} // namespace velmar
