#pragma once

// The ranges of the save that an edit rewrites, and their reads and writes
// on the file.

#include "save/FieldChanges.h"
#include "save/FileAccess.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velmar {

// One range of the save that an edit rewrites, as it was and as it becomes.
struct RangeImage {
    std::int64_t offset = 0;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    bool operator==(const RangeImage&) const = default;
};
// Where the ranges lie.
std::vector<ByteRun> RunsOf(const std::vector<RangeImage>& ranges);

// Into the room the bytes have, which an earlier read of this size left.
void ReadRangeInto(FileAccess& file, std::int64_t offset, std::size_t size, std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadRange(FileAccess& file, std::int64_t offset, std::size_t size);
void WriteRange(FileAccess& file, std::int64_t offset, std::span<const std::uint8_t> bytes);

// Whether every range of the file, read back through a fresh open of its
// path, holds the given side of the edit.
bool RangesHold(FileAccess& file, const std::vector<RangeImage>& ranges, bool after);

} // namespace velmar
