#pragma once

#include <cstdint>
#include <span>

namespace velmar {

// A 64-bit FNV-1a digest: enough to tell whether bytes changed by accident
// (another program wrote the save, a journal was cut short), not a defence
// against someone who wants to forge one.
constexpr std::uint64_t Digest(std::span<const std::uint8_t> bytes, std::uint64_t seed = 0xcbf29ce484222325ull)
{
    std::uint64_t hash = seed;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace velmar
