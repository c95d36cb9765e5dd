/*
 * Edit ranges are read and written through FileAccess, and an edit is checked by reading its
 * ranges back through a fresh open of the path and comparing each with its before or after bytes.
 */
#include "save/Ranges.h"

#include <algorithm>

namespace velmar {

std::vector<ByteRun> RunsOf(const std::vector<RangeImage>& ranges)
{
    std::vector<ByteRun> runs;
    for (const RangeImage& range : ranges)
        runs.push_back({range.offset, static_cast<std::int64_t>(range.after.size())});
    return runs;
}

void ReadRangeInto(FileAccess& file, std::int64_t offset, std::size_t size, std::vector<std::uint8_t>& bytes)
{
    bytes.resize(size);
    file.seekTo(offset);
    // A read cut short at the end of the file shrinks the vector to what was supplied.
    bytes.resize(file.read(bytes));
}

std::vector<std::uint8_t> ReadRange(FileAccess& file, std::int64_t offset, std::size_t size)
{
    std::vector<std::uint8_t> bytes;
    ReadRangeInto(file, offset, size, bytes);
    return bytes;
}

void WriteRange(FileAccess& file, std::int64_t offset, std::span<const std::uint8_t> bytes)
{
    file.seekTo(offset);
    file.write(bytes);
}

bool RangesHold(FileAccess& file, const std::vector<RangeImage>& ranges, bool after)
{
    const PathImage image = file.readThroughPath(RunsOf(ranges));
    // When the path no longer leads to the same file, nothing is compared and the ranges do not
    // hold.
    if (!image.sameFile)
        return false;
    for (const RangeImage& range : ranges) {
        const std::vector<std::uint8_t>& wanted = after ? range.after : range.before;
        // The image is indexed by file offset, so a range that runs past its end fails rather than
        // being compared short.
        const auto at = static_cast<std::size_t>(range.offset);
        if (at + wanted.size() > image.bytes.size()
            || !std::equal(wanted.begin(), wanted.end(), image.bytes.begin() + static_cast<std::ptrdiff_t>(at)))
            return false;
    }
    return true;
}

} // namespace velmar
