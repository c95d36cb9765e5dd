#pragma once

// Checks shared by the save model's tests: hand-made patches and the
// offsets they touch.

#include "save/SaveLayout.h"
#include "support/FaultyFile.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::test {

using SaveLayout::Offset;

// The offsets [from, to], both included.
inline std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to)
{
    std::vector<std::int64_t> offsets;
    for (std::int64_t at = from; at <= to; ++at)
        offsets.push_back(at);
    return offsets;
}

inline std::vector<std::int64_t> Join(std::initializer_list<std::vector<std::int64_t>> parts)
{
    std::vector<std::int64_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline void PutBytes(ByteVector& bytes, std::int64_t at, std::initializer_list<std::uint8_t> values)
{
    for (const std::uint8_t value : values)
        bytes[static_cast<std::size_t>(at++)] = value;
}

// The three ID characters of a slot's general record.
// The i32 fields that the links run through.
// clang-format off
inline std::int64_t FirstOf(int city) { return 11352 + 166 * city + 28; }
inline std::int64_t CityOf(int slot) { return 35284 + 206 * slot + 170; }
inline std::int64_t NextInCity(int slot) { return 35284 + 206 * slot + 182; }
inline std::int64_t ServiceOf(int slot) { return 35284 + 206 * slot + 124; }
inline std::int64_t RulerOf(int slot) { return 35284 + 206 * slot + 158; }
inline std::int64_t NextInRuler(int slot) { return 35284 + 206 * slot + 174; }
// clang-format on

// An i32 patch: the four bytes at offset get value.
struct Patch {
    std::int64_t offset;
    std::int32_t value;
};

inline ByteVector Patched(ByteVector bytes, const std::vector<Patch>& patches)
{
    for (const Patch& patch : patches)
        PutI32(bytes, patch.offset, patch.value);
    return bytes;
}

} // namespace velmar::test
