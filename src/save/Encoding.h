#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// How numbers become bytes in a save file and back. Every value the editor
// writes is a signed 32-bit integer; the game's fields are little-endian.
namespace velmar {

using Bytes2 = std::array<std::uint8_t, 2>;
using Bytes4 = std::array<std::uint8_t, 4>;

// Byte k is the quotient of v by 256^k, truncated toward zero, cut to its low
// eight bits. Plain little-endian for v >= 0; for negative v it differs from
// two's complement (-1 gives FF 00 as two bytes). The edited u16 and u32
// fields are written this way.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> EncodeByteWise(std::int32_t v)
{
    std::array<std::uint8_t, N> out{};
    std::int64_t divisor = 1;
    for (std::size_t k = 0; k < N; ++k) {
        out[k] = static_cast<std::uint8_t>((v / divisor) & 0xFF);
        divisor *= 256;
    }
    return out;
}

// The two's-complement little-endian bytes of v (the low N of them).
template <std::size_t N>
constexpr std::array<std::uint8_t, N> EncodeRaw(std::int32_t v)
{
    std::array<std::uint8_t, N> out{};
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t k = 0; k < N; ++k)
        out[k] = static_cast<std::uint8_t>((u >> (8 * k)) & 0xFF);
    return out;
}

// b0 + 256 * b1: 0 to 65535.
constexpr std::int32_t DecodeU16(std::span<const std::uint8_t, 2> b)
{
    return b[0] + 256 * b[1];
}

// The four bytes as an unsigned number held in a signed integer, so that a
// top byte of 0x80 or more gives a negative value; the same bits as DecodeI32.
constexpr std::int32_t DecodeU32(std::span<const std::uint8_t, 4> b)
{
    const std::uint32_t u
        = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
    return static_cast<std::int32_t>(u);
}

constexpr std::int32_t DecodeI32(std::span<const std::uint8_t, 4> b)
{
    return DecodeU32(b);
}

// 100 * b0 + 10 * b1 + b2 - 5328: the number for three ASCII digits, and
// negative (the end of the roster) for three zero bytes.
constexpr int DecodeGeneralId(std::span<const std::uint8_t, 3> b)
{
    return 100 * b[0] + 10 * b[1] + b[2] - 111 * '0';
}

} // namespace velmar
