#pragma once

// Checks shared by the save model's tests: whole-file comparison with a
// readable report, and hand-made patches.

#include "save/FileAccess.h"
#include "save/SaveContext.h"
#include "save/SaveLayout.h"
#include "support/FaultyFile.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::test {

using SaveLayout::Offset;

// Equal length and equal bytes; on a difference, the first offsets that
// differ with both bytes.
inline ::testing::AssertionResult SameBytes(const ByteVector& expected, const ByteVector& actual)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
            << "the file is " << actual.size() << " bytes long, expected " << expected.size();
    std::ostringstream report;
    int differences = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == actual[i])
            continue;
        if (++differences <= 24) {
            char line[64];
            std::snprintf(line, sizeof line, "\n  offset %zu: %02X, expected %02X", i, actual[i], expected[i]);
            report << line;
        }
    }
    if (differences == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " bytes differ:" << report.str();
}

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
inline std::int64_t FirstOf(int city) { return 11352 + 166 * city + 28; }
inline std::int64_t CityOf(int slot) { return 35284 + 206 * slot + 170; }
inline std::int64_t NextInCity(int slot) { return 35284 + 206 * slot + 182; }
inline std::int64_t ServiceOf(int slot) { return 35284 + 206 * slot + 124; }
inline std::int64_t RulerOf(int slot) { return 35284 + 206 * slot + 158; }
inline std::int64_t NextInRuler(int slot) { return 35284 + 206 * slot + 174; }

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

// Opens and loads a save the way the editor does, through the given opener.
inline bool LoadWith(SaveContext& save, const std::string& path, const FileOpener& open)
{
    return OpenAndLoad(save, PathOf(path), open);
}

} // namespace velmar::test
