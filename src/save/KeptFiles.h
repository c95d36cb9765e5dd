#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar {

// Where what is kept of the saves lives: one folder a save (its backups and
// its history) under one root. Names are relative to the root, parts
// separated by '/'; folders are made as files go into them. Every refusal
// throws FileError naming the file.
class KeptFiles {
public:
    virtual ~KeptFiles() = default;

    // The full path of a name, for messages and for the user to find.
    virtual std::string pathOf(const std::string& name) const = 0;
    // The file's bytes; none when there is no such file.
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& name) = 0;
    // Its bytes from offset on, for a reader that needs only the end of a
    // long file.
    virtual std::optional<std::vector<std::uint8_t>> readFrom(const std::string& name, std::int64_t offset)
    {
        auto bytes = read(name);
        if (bytes && offset > 0)
            bytes->erase(bytes->begin(), bytes->begin() + std::min<std::int64_t>(offset, std::ssize(*bytes)));
        return bytes;
    }
    // Makes a new file with the bytes, durably (its entry too), whole or not
    // at all: a failure or a crash on the way leaves no file of that name.
    // False, with nothing written, when a file of that name is there already.
    virtual bool create(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
    // Appends the bytes to the file (made when missing) and makes them durable.
    virtual void append(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
    // Removes the file; none is no error.
    virtual void remove(const std::string& name) = 0;
    // The names of the files in a folder (without the folder); none when
    // there is no such folder.
    virtual std::vector<std::string> names(const std::string& folder) = 0;
    // The file's length; none when there is no such file.
    virtual std::optional<std::int64_t> size(const std::string& name) = 0;
};

// The user's: UserDataFolder(), made when the first file goes in.
std::shared_ptr<KeptFiles> UserKeptFiles();
// Kept files under another root (tests, and callers that keep elsewhere).
std::shared_ptr<KeptFiles> KeptFilesIn(const std::filesystem::path& root);

// What an open save keeps of its edits, and how.
struct SaveKeeping {
    std::shared_ptr<KeptFiles> files;    // none: the user's (UserKeptFiles())
    std::string program;                 // which program edits, for the history
    bool backup = true;                  // false: the next write goes without a backup
    bool firstWriteDone = false;         // this open has written (after its backup, or without one)
    std::function<std::int64_t()> clock; // seconds since the epoch; none: the system's clock
    // The history file as this open last read or wrote it: while it has
    // that length, the next record's number needs no read of it.
    struct KnownHistory {
        std::string folder;
        std::int64_t length = -1;  // -1: not known
        std::uint64_t highest = 0; // the highest number it gave
    } knownHistory;
    // What the last edit, once written, could not keep (its history record,
    // an old backup that would not go), for the caller to show.
    std::vector<std::string> warnings;
};

} // namespace velmar
