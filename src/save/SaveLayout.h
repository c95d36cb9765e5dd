#pragma once

#include <cstdint>

// Where everything the editor touches lies in a save file. This is the only
// place that knows offsets, record sizes and counts; every other file names
// fields through these constants. Offsets are bytes from the start of the
// file, or from the start of a record for the fields of a record.
namespace velmar::SaveLayout {

using Offset = std::int64_t;

// A file shorter than this is not a save file.
inline constexpr Offset minSaveLength = 65536;

// Header bytes.
inline constexpr Offset currentRuler = 80;    // u8: ruler whose domestic stock the fill rewrites
inline constexpr Offset rulerCountByte = 116; // u8: ruler records present; one fewer are listed

namespace Ruler {
inline constexpr Offset areaStart = 480;
inline constexpr Offset recordSize = 340;
inline constexpr int maxListed = 50; // capacity of the ruler list

inline constexpr Offset rulerSlot = 0;      // u8: roster slot of the ruler's own general
inline constexpr Offset domesticStock = 40; // item numbers, one byte each
inline constexpr Offset stockCount = 296;   // u8

// What the fill writes: each of the items 1 to 49, five times in a row.
inline constexpr int stockItems = 49;
inline constexpr int stockRepeats = 5;
inline constexpr int stockBytes = stockItems * stockRepeats; // 245

constexpr Offset Record(int ruler)
{
    return areaStart + recordSize * ruler;
}
} // namespace Ruler

namespace City {
inline constexpr Offset areaStart = 11352;
inline constexpr Offset recordSize = 166;
inline constexpr int count = 48;

inline constexpr Offset rulerIndex = 12;   // i32, read only
inline constexpr Offset firstGeneral = 28; // i32: first slot of the city's general list
inline constexpr Offset reserveCap = 118;  // u16
inline constexpr Offset reserve = 122;     // u16
inline constexpr Offset population = 126;  // i32
inline constexpr Offset defense = 130;     // u16
inline constexpr Offset money = 134;       // u32

constexpr Offset Record(int city)
{
    return areaStart + recordSize * city;
}
} // namespace City

namespace General {
// Slot s's record starts at areaStart + recordSize * s; slot 0 has none.
inline constexpr Offset areaStart = 35284;
inline constexpr Offset recordSize = 206;
inline constexpr int firstSlot = 1;
inline constexpr int lastSlot = 255;

inline constexpr Offset generalId = 27; // three ASCII digits, hundreds first
inline constexpr int generalIdDigits = 3;
inline constexpr Offset bodyTotal = 44;
inline constexpr Offset bodyCurrent = 46;
inline constexpr Offset skillTotal = 48;
inline constexpr Offset skillCurrent = 50;
inline constexpr Offset experience = 60; // u32
inline constexpr Offset level = 64;
inline constexpr Offset force = 70;
inline constexpr Offset intellect = 72;
inline constexpr Offset smallSoldier1 = 74;
inline constexpr Offset smallSoldier2 = 76;
inline constexpr Offset bigSoldier1 = 78;
inline constexpr Offset bigSoldier2 = 80;
inline constexpr Offset tactics = 92; // four u16 codes
inline constexpr int tacticSlots = 4;
inline constexpr Offset troopTypes = 112;
inline constexpr Offset serviceFlag = 124; // i32
inline constexpr Offset heldItem = 132;
inline constexpr Offset formations = 140;
inline constexpr Offset rulerIndex = 158;  // i32
inline constexpr Offset cityIndex = 170;   // i32
inline constexpr Offset nextInRuler = 174; // i32
inline constexpr Offset nextInCity = 182;  // i32

constexpr Offset Record(int slot)
{
    return areaStart + recordSize * slot;
}
} // namespace General

// Field widths in bytes.
inline constexpr int u8Width = 1;
inline constexpr int u16Width = 2;
inline constexpr int u32Width = 4;
inline constexpr int i32Width = 4;

} // namespace velmar::SaveLayout
