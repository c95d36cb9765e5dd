#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace velmar {

// An access to the save file that the operating system (or this layer) refused.
// It names the file and says why; the operation that met it stops at once,
// and whatever it wrote before stays written.
class FileError : public std::runtime_error {
public:
    // systemError is the errno value behind the refusal, or 0 when the
    // refusal is this layer's own (a write that would grow the file, ...);
    // an own refusal that the window names apart has a negative code below.
    FileError(std::string path, std::string reason, int systemError = 0);

    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    int systemError() const { return systemError_; }
    // The system's text for systemError as the C locale gives it, whatever
    // locale the program runs in; empty when the refusal is this layer's own.
    std::string systemText() const;

private:
    std::string path_;
    std::string reason_;
    int systemError_;
};

// The system's text for an errno value as the C locale gives it, whatever
// locale the program runs in, so that it reads the same on every machine.
std::string SystemErrorText(int error);

// The code of this layer's refusal to open anything but a regular file
// (a FIFO or a device); errno values are all positive.
inline constexpr int notRegularFileError = -1;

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
};

// Opens an existing file for reading and writing, held exclusively; throws
// FileError when it cannot.
using FileOpener = std::function<std::unique_ptr<FileAccess>(const std::string& path)>;

// Paths this long or longer (in characters) are refused, as the game's
// platform cannot hold them.
inline constexpr std::size_t maxPathCharacters = 259;

// The real file layer, see LockedFile.
std::unique_ptr<FileAccess> OpenExistingFile(const std::string& path);

} // namespace velmar

namespace velmar {

// Writes a new file with the given bytes; throws FileError, writing nothing,
// when the path already exists. Only the demo builder creates files.
void WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace velmar
