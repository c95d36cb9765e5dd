/*
 * Builds FileError's message from the path and the reason, and compares path spellings with or
 * without ASCII case. It reads a whole file through an open handle and retries an open while the
 * file is in use.
 */
#include "save/FileAccess.h"

#include "platform/SystemErrors.h"

#include <algorithm>
#include <string>
#include <thread>

namespace velmar {

FileError::FileError(std::string path, std::string reason, int systemError)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason)
    , path_(std::move(path))
    , reason_(std::move(reason))
    , systemError_(systemError)
{
}

std::string FileError::systemText() const
{
    // Only positive codes come from the system. Zero and the negative codes are this layer's own
    // refusals and give no text.
    return systemError_ > 0 ? SystemErrorText(systemError_) : std::string();
}

bool SamePath(const std::string& a, const std::string& b, bool ignoreCase)
{
    if (a == b)
        return true;
    // Only ASCII letters are folded. Every other byte, including each byte of a UTF-8 character,
    // must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return ignoreCase && a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

PathImage FileAccess::readThroughPath(std::span<const ByteRun> written)
{
    PathImage image;
    readThroughPathInto(image, written);
    return image;
}

// This base form ignores the written runs and reads through this handle. It sizes the buffer to
// the length, reads from the start, then shrinks it to the bytes actually read.
void FileAccess::readThroughPathInto(PathImage& image, std::span<const ByteRun>)
{
    image.sameFile = stillAtPath();
    image.bytes.resize(static_cast<std::size_t>(length()));
    seekTo(0);
    image.bytes.resize(read(image.bytes));
}

std::unique_ptr<FileAccess> OpenWaiting(const FileOpener& open, const std::string& path, std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        try {
            return open(path);
        } catch (const FileError& error) {
            // Only an InUse refusal is retried, and only until the deadline passes. Any other
            // error, or one met after `wait`, goes on to the caller unchanged.
            if (ClassifySystemError(error.systemError()) != SystemErrorKind::InUse
                || std::chrono::steady_clock::now() >= until)
                throw;
        }
        // With a wait of zero there is one attempt; otherwise attempts come about 20 ms apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace velmar
