#pragma once

// Where two save files part: the first differing offset named by the field
// it falls in, so that a failed comparison of whole files reads in one line
// instead of two dumps of 90 KB.

#include <cstdint>
#include <span>
#include <string>

namespace velmar::test {

// The field of the save layout an offset falls in, e.g. "general slot 7's
// force, byte 1 of 2" or "city 5, byte 40 of its record".
std::string FieldAt(std::int64_t offset);

// Empty for equal files; otherwise their lengths when they differ, how many
// bytes differ, and the first few runs of differing bytes with their fields.
std::string ByteDifference(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> actual);

} // namespace velmar::test
