#pragma once

// Field writes and expectations that the save, command-line and window
// tests share: a general's ID bytes, and what filling a ruler's domestic
// stock leaves in the file.

#include "save/Encoding.h"
#include "save/SaveLayout.h"
#include "support/SaveFixture.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace velmar::test {

// The three ID characters of slot's record, as they are (not only digits).
inline void PutGeneralId(ByteVector& bytes, int slot, std::string_view characters)
{
    const auto at = static_cast<std::size_t>(SaveLayout::General::Record(slot) + SaveLayout::General::generalId);
    for (std::size_t k = 0; k < 3; ++k)
        bytes[at + k] = static_cast<std::uint8_t>(characters.at(k));
}

// The general ID that slot's record holds.
inline int GeneralIdAt(const ByteVector& bytes, int slot)
{
    const auto at = static_cast<std::size_t>(SaveLayout::General::Record(slot) + SaveLayout::General::generalId);
    return DecodeGeneralId(std::span<const std::uint8_t, 3>(bytes.data() + at, 3));
}

// The bytes after filling ruler record r's stock, written out from the
// layout's own numbers so that a wrong constant shows: 245 bytes from
// 520 + 340 r, five of each item 1 to 49, and the count 245 at 776 + 340 r;
// the bytes in between stay.
inline ByteVector WithFilledStock(ByteVector bytes, int ruler)
{
    const std::int64_t stock = 520 + 340 * ruler;
    for (int i = 0; i < 245; ++i)
        bytes[static_cast<std::size_t>(stock + i)] = static_cast<std::uint8_t>(i / 5 + 1);
    bytes[static_cast<std::size_t>(776 + 340 * ruler)] = 245;
    return bytes;
}

} // namespace velmar::test
