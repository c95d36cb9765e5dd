#pragma once

// Field access shared by the record operations. Internal to the save model.

#include "save/Encoding.h"
#include "save/FileAccess.h"
#include "save/SaveLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace velmar::recordio {

using SaveLayout::Offset;

// The open file of an operation that cannot do without one.
inline FileAccess& RequireFile(std::unique_ptr<FileAccess>& file)
{
    if (!file)
        throw FileError({}, "no save file is open");
    return *file;
}

// N bytes from the current position; bytes the file does not supply (at its
// end) are zero.
template <std::size_t N>
std::array<std::uint8_t, N> ReadBytes(FileAccess& file)
{
    std::array<std::uint8_t, N> bytes{};
    file.read(bytes);
    return bytes;
}

inline std::int32_t ReadU8(FileAccess& file)
{
    return ReadBytes<1>(file)[0];
}

inline std::int32_t ReadU32(FileAccess& file)
{
    const auto bytes = ReadBytes<4>(file);
    return DecodeU32(bytes);
}

// [offset, offset + out.size()) in one read, so that a record or an area
// costs one access; bytes the file does not supply are zero. Returns how many
// bytes the file supplied.
inline std::size_t ReadArea(FileAccess& file, Offset offset, std::span<std::uint8_t> out)
{
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    file.seekTo(offset);
    return file.read(out);
}

// Fields of bytes read whole, at their offset in those bytes.
inline std::int32_t U8At(std::span<const std::uint8_t> bytes, Offset at)
{
    return bytes[static_cast<std::size_t>(at)];
}

inline std::int32_t U16At(std::span<const std::uint8_t> bytes, Offset at)
{
    return DecodeU16(bytes.subspan(static_cast<std::size_t>(at)).first<2>());
}

inline std::int32_t U32At(std::span<const std::uint8_t> bytes, Offset at)
{
    return DecodeU32(bytes.subspan(static_cast<std::size_t>(at)).first<4>());
}

inline std::int32_t I32At(std::span<const std::uint8_t> bytes, Offset at)
{
    return DecodeI32(bytes.subspan(static_cast<std::size_t>(at)).first<4>());
}

// Whether the file holds all of [start, start + size).
inline bool Holds(std::int64_t length, Offset start, Offset size)
{
    return start >= 0 && start + size <= length;
}

// Whether slot is a slot of the general area whose record the file holds.
inline bool HoldsGeneral(std::int64_t length, std::int64_t slot)
{
    return slot >= SaveLayout::General::firstSlot && slot <= SaveLayout::General::lastSlot
        && Holds(length, SaveLayout::General::Record(static_cast<int>(slot)), SaveLayout::General::recordSize);
}

inline bool HoldsCity(std::int64_t length, int city)
{
    return city >= 0 && city < SaveLayout::City::count
        && Holds(length, SaveLayout::City::Record(city), SaveLayout::City::recordSize);
}

} // namespace velmar::recordio
