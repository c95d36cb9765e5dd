#pragma once

#include "save/EditResult.h"
#include "save/SaveContext.h"

#include <array>
#include <cstdint>

namespace velmar {

// The editable values of one general. The first 19 members (tactics counts
// four) are written back by WriteGeneral; rulerIndex and cityIndex are only
// read, since changing them relinks other records (see Reassign.h).
struct GeneralEdit {
    std::int32_t bodyTotal = 0;
    std::int32_t bodyCurrent = 0;
    std::int32_t skillTotal = 0;
    std::int32_t skillCurrent = 0;
    std::int32_t experience = 0;
    std::int32_t level = 0;
    std::int32_t force = 0;
    std::int32_t intellect = 0;
    std::int32_t smallSoldier1 = 0;
    std::int32_t smallSoldier2 = 0;
    std::int32_t bigSoldier1 = 0;
    std::int32_t bigSoldier2 = 0;
    std::array<std::int32_t, SaveLayout::General::tacticSlots> tactics{};
    std::int32_t troopTypes = 0;
    std::int32_t heldItem = 0;
    std::int32_t formations = 0;
    std::int32_t rulerIndex = 0;
    std::int32_t cityIndex = 0;

    bool operator==(const GeneralEdit&) const = default;
};

// Reads the general of a roster slot into out and makes it the current
// general (currentGeneralBase). Refused, with nothing changed, for a slot
// outside the roster or a record that the end of the file cuts short.
EditResult ReadGeneral(SaveContext& save, int slot, GeneralEdit& out);

// Writes the 19 written members of edit into the current general's record,
// byte-wise encoded, as one edit (see Transaction.h). An experience equal to
// the value stored keeps its stored bytes (FF FF FF FF stays as it is, where
// the byte-wise encoding of -1 would give FF 00 00 00).
EditResult WriteGeneral(SaveContext& save, const GeneralEdit& edit);

} // namespace velmar
