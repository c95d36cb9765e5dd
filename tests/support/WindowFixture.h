#pragma once

// What the window tests of both toolkits know of a save: the main window's
// number edits and flag boxes in their order, a general's fields, and the
// demo save's ordinary general.

#include "window/MainWindowId.h"
#include "save/DemoSave.h"
#include "save/Encoding.h"
#include "save/SaveLayout.h"
#include "support/GeneralFields.h"
#include "support/SaveFixture.h"

#include <array>
#include <cstdint>

namespace velmar::test {

namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;

// The number edits in the order the panel shows them, and the check boxes
// of the two flag words in their reading order.
inline constexpr std::array<int, 12> numberEdits
    = {MainWindowId::bodyTotal,     MainWindowId::bodyCurrent,   MainWindowId::skillTotal,  MainWindowId::skillCurrent,
       MainWindowId::experience,    MainWindowId::level,         MainWindowId::force,       MainWindowId::intellect,
       MainWindowId::smallSoldier1, MainWindowId::smallSoldier2, MainWindowId::bigSoldier1, MainWindowId::bigSoldier2};
inline constexpr std::array<int, 11> troopTypeBoxes
    = {MainWindowId::podaoBox,        MainWindowId::spearBox,       MainWindowId::daoBox,
       MainWindowId::bowBox,          MainWindowId::chainHammerBox, MainWindowId::flyingKnifeBox,
       MainWindowId::fighterBox,      MainWindowId::barbarianBox,   MainWindowId::ironHammerBox,
       MainWindowId::rattanArmourBox, MainWindowId::yellowTurbanBox};
inline constexpr std::array<int, 7> formationBoxes
    = {MainWindowId::squareBox,   MainWindowId::circleBox,    MainWindowId::wedgeBox, MainWindowId::wildGooseBox,
       MainWindowId::xuannangBox, MainWindowId::fishScaleBox, MainWindowId::hookBox};

inline std::int64_t FieldOf(int slot, SaveLayout::Offset field)
{
    return General::Record(slot) + field;
}

inline int IdOf(const ByteVector& bytes, int slot)
{
    return DecodeGeneralId(std::span<const std::uint8_t, 3>(bytes.data() + FieldOf(slot, General::generalId), 3));
}

inline void SetId(ByteVector& bytes, int slot, int id)
{
    const char digits[]
        = {static_cast<char>('0' + id / 100), static_cast<char>('0' + id / 10 % 10), static_cast<char>('0' + id % 10)};
    test::PutGeneralId(bytes, slot, std::string_view(digits, 3));
}

inline int RulerSlotOf(const ByteVector& bytes, int ruler)
{
    return bytes[static_cast<std::size_t>(Ruler::Record(ruler) + Ruler::rulerSlot)];
}

inline int RulerCount(const ByteVector& bytes)
{
    return bytes[SaveLayout::rulerCountByte] - 1;
}

inline bool IsRulersOwn(const ByteVector& bytes, int slot)
{
    for (int ruler = 0; ruler < RulerCount(bytes); ++ruler)
        if (RulerSlotOf(bytes, ruler) == slot)
            return true;
    return false;
}

inline void SetTactics(ByteVector& bytes, int slot, std::array<int, 4> codes)
{
    for (int i = 0; i < 4; ++i)
        PutU16(bytes, FieldOf(slot, General::tactics) + 2 * i, codes[static_cast<std::size_t>(i)]);
}

inline std::array<int, 4> TacticsOf(const ByteVector& bytes, int slot)
{
    std::array<int, 4> codes{};
    for (int i = 0; i < 4; ++i)
        codes[static_cast<std::size_t>(i)] = GetU16(bytes, FieldOf(slot, General::tactics) + 2 * i);
    return codes;
}

// The demo save, in which the general of ordinarySlot serves a ruler, lives
// in a city, and is no ruler's own general.
struct Fixture {
    ByteVector bytes = BuildDemoSave();
    int ordinarySlot = 0;

    Fixture()
    {
        for (int slot = 1; slot <= 160 && ordinarySlot == 0; ++slot)
            if (!IsRulersOwn(bytes, slot) && GetI32(bytes, FieldOf(slot, General::rulerIndex)) >= 0)
                ordinarySlot = slot;
    }
};

} // namespace velmar::test
