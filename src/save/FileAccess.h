#pragma once

#include "save/FieldChanges.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmar {

// What became of the save when an edit met a file error.
enum class SaveOutcome {
    NotAnEdit,      // the error was not met by an edit (opening, reading)
    Unchanged,      // nothing was written, or what was written was put back
    RestorePending, // the save may be half written; its journal stays, and
                    // the next open puts the save back as it was
};

// An access to a file that the operating system (or this layer) refused.
// It names the file and says why; the operation that met it stops at once.
class FileError : public std::runtime_error {
public:
    // systemError is the system's code behind the refusal (an errno value
    // on POSIX, a Win32 error code on Windows), or 0 when the
    // refusal is this layer's own (a write that would grow the file, ...);
    // an own refusal that the window names apart has a negative code below.
    FileError(std::string path, std::string reason, int systemError = 0);

    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    int systemError() const { return systemError_; }
    // The system's text for systemError as the C locale gives it, whatever
    // locale the program runs in; empty when the refusal is this layer's own.
    std::string systemText() const;

    SaveOutcome outcome() const { return outcome_; }
    void setOutcome(SaveOutcome outcome) { outcome_ = outcome; }

private:
    std::string path_;
    std::string reason_;
    int systemError_;
    SaveOutcome outcome_ = SaveOutcome::NotAnEdit;
};

// Which file an open handle or a path stands for: the device and the file's
// number on it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The system's text for its code in English (on POSIX as the C locale
// gives it), whatever language the program runs in, so that it reads the
// same on every machine.
std::string SystemErrorText(int error);

// The code of this layer's refusal to open anything but a regular file
// (a FIFO or a device); errno values are all positive.
inline constexpr int notRegularFileError = -1;
// The code of an edit that another program's write overtook: the save holds
// what that program wrote (see WrittenMeanwhile).
inline constexpr int writtenMeanwhileError = -2;
// The code of an edit whose bytes the file did not hold once flushed: the
// file system lost a write. The save was put back as it was.
inline constexpr int writeLostError = -3;

// The reason of an edit refused because another program kept the save open.
inline constexpr const char* otherProgramHasItOpen = "another program has the save open";

// The file as a fresh open of its path reads it.
struct PathImage {
    bool sameFile = false; // the path names the file this handle has open
    std::vector<std::uint8_t> bytes;
};

// The save file as the model sees it: an open file with a current position.
// Every refused access throws FileError. Reading at or past the end of the
// file is not an error: read() returns fewer bytes than asked, and the model
// treats each byte the file does not supply as a zero byte.
class FileAccess {
public:
    virtual ~FileAccess() = default;

    virtual const std::string& path() const = 0;
    virtual void seekTo(std::int64_t offset) = 0; // from the start of the file
    virtual void seekBy(std::int64_t delta) = 0;  // from the current position
    virtual std::size_t read(std::span<std::uint8_t> out) = 0;
    // Writes all of data at the current position. A write that would reach
    // past the end of the file is refused before anything is written: the
    // editor never changes a file's length.
    virtual void write(std::span<const std::uint8_t> data) = 0;
    virtual std::int64_t length() = 0;
    virtual void close() = 0;

    // Makes everything written so far durable: the bytes (the length never
    // changes; the times need not last).
    virtual void sync() = 0;
    // Gives [offset, offset + size) disk blocks without changing the file's
    // length, so that writing there later cannot fail for want of space.
    // Where the range has its blocks already, it neither writes nor asks.
    virtual void reserve(std::int64_t offset, std::int64_t size) = 0;
    virtual FileIdentity identity() = 0;
    // Whether the path it was opened by still names this same file: false
    // once another program has renamed or copied a new file over it.
    virtual bool stillAtPath() = 0;
    // Opened for reading only (read-only media, or a file the player marked
    // read-only): every write is refused.
    virtual bool readOnly() const = 0;

    // The whole file read through a fresh open of its path, not through this
    // handle: a file system's cache can hand back through the handle bytes
    // that it then loses. The runs just written and flushed are read from
    // the medium where the system can be told to let go of their cached
    // pages; the rest is what the file system holds now, another program's
    // writes included. Where the path cannot be opened a second time (the
    // Windows share mode), it is read through this handle. The second form
    // reads into image, in the room its bytes have from an earlier read.
    PathImage readThroughPath(std::span<const ByteRun> written);
    virtual void readThroughPathInto(PathImage& image, std::span<const ByteRun> written);
    // Keeps other programs from opening the file until letOthersIn(): a
    // write lease on Linux, where another program's open then waits; on
    // Windows the open itself shares nothing. While the system tells that
    // another program has the file open (the lease refused), it tries again
    // for up to `wait`, then throws FileError (otherProgramHasItOpen). Not
    // held where the system cannot tell (a file system without leases, a
    // file of another owner): the edit then goes on with its own checks.
    struct Hold {
        bool held = false;
        bool waited = false; // another program had the file open at first
    };
    virtual Hold holdOthersOut(std::chrono::milliseconds wait)
    {
        static_cast<void>(wait);
        return {};
    }
    virtual void letOthersIn() { }
    // Whether the file system that holds the file finds names whatever
    // their case (FAT, exFAT, NTFS), so that two spellings of a path can
    // name one file.
    virtual bool namesIgnoreCase() { return false; }
    // The path of the file as the system knows it from the open handle,
    // where it can tell (Windows: the final path, which puts \\?\ prefixes,
    // case and short names right); none elsewhere.
    virtual std::optional<std::string> finalPath() { return std::nullopt; }
};

// Whether two canonical paths name one file by their spelling: equal, or
// equal but for the case of ASCII letters where names ignore case.
bool SamePath(const std::string& a, const std::string& b, bool ignoreCase);

// Opens an existing file, for reading and writing where it may be written
// and for reading only otherwise; throws FileError when it cannot.
using FileOpener = std::function<std::unique_ptr<FileAccess>(const std::string& path)>;

// On Windows, paths longer than this (in UTF-16 units) are refused, as the
// game's platform cannot hold them: 260 is the first length refused. On
// Linux the system's own limit (PATH_MAX) holds.
inline constexpr std::size_t maxPathCharacters = 259;

// The refusal of a path for its length, as the system words it.
FileError PathTooLong(const std::string& path);

// The real file layer.
std::unique_ptr<FileAccess> OpenExistingFile(const std::string& path);
// The identity of the file a path names, without opening it for reading or
// writing; none when it names none.
std::optional<FileIdentity> IdentityAt(const std::string& path);

// Writes a new file with the given bytes, whole or not at all: under a
// temporary name beside it, flushed, then moved into place without
// replacing a file that appeared meanwhile, so that a crash leaves no file
// at path. Throws FileError, writing nothing, when the path already exists.
// Only the demo builder creates files.
void WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes);

// An existing file opened to be read and no more, for the moment a reading
// takes, in no other program's way (see LockedFile's Access::Look).
std::unique_ptr<FileAccess> OpenForReading(const std::string& path);

// open that, while the file is in use (an edit of another copy of this
// program holds it; on Windows, another program has it open), tries again
// for up to `wait` before it lets the refusal through.
std::unique_ptr<FileAccess> OpenWaiting(const FileOpener& open, const std::string& path,
                                        std::chrono::milliseconds wait);

} // namespace velmar
