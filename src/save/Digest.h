#pragma once

#include <cstdint>
#include <span>

namespace velmar {

// A 64-bit digest, eight bytes a step: enough to tell whether bytes changed
// by accident (another program wrote the save, a journal was cut short), not
// a defence against someone who wants to forge one. Every state of the
// save is digested whole, so it has to be quick.
constexpr std::uint64_t Digest(std::span<const std::uint8_t> bytes, std::uint64_t seed = 0x9E3779B97F4A7C15ull)
{
    constexpr std::uint64_t prime1 = 0x9E3779B185EBCA87ull;
    constexpr std::uint64_t prime2 = 0xC2B2AE3D27D4EB4Full;
    const auto rotate = [](std::uint64_t v, int by) { return (v << by) | (v >> (64 - by)); };
    const auto step = [&](std::uint64_t hash, std::size_t at) {
        std::uint64_t word = 0;
        for (int k = 0; k < 8; ++k)
            word |= std::uint64_t{bytes[at + static_cast<std::size_t>(k)]} << (8 * k);
        return rotate(hash ^ (word * prime2), 31) * prime1;
    };
    std::uint64_t hash = seed ^ (bytes.size() * prime1);
    std::size_t at = 0;
    // Four words a turn of the loop, the same steps in the same order: a
    // quarter of the loop's tests, which instrumented builds pay for.
    for (; at + 32 <= bytes.size(); at += 32)
        hash = step(step(step(step(hash, at), at + 8), at + 16), at + 24);
    for (; at + 8 <= bytes.size(); at += 8)
        hash = step(hash, at);
    for (; at < bytes.size(); ++at)
        hash = rotate(hash ^ (bytes[at] * prime1), 11) * prime2;
    hash ^= hash >> 33;
    hash *= prime2;
    hash ^= hash >> 29;
    return hash;
}

} // namespace velmar
