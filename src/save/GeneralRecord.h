#pragma once

#include "save/EditResult.h"
#include "save/SaveContext.h"

#include <array>
#include <cstdint>
#include <span>

namespace velmar {

// The editable values of one general. Which members WriteGeneral writes
// back, and how, is the field table's (writtenGeneralFields in Fields.h):
// all but rulerIndex and cityIndex, which are only read, since changing
// them relinks other records (see Reassign.h).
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

// Reads the general of a roster slot into out; nothing else changes.
// Refused, with out as it was, for a slot outside the roster or a record
// that the end of the file cuts short.
EditResult ReadGeneral(SaveContext& save, int slot, GeneralEdit& out);

// The same from image, the save's bytes as read from its file, with the
// save's roster: many generals from one read of the file.
EditResult ReadGeneral(const SaveContext& save, std::span<const std::uint8_t> image, int slot, GeneralEdit& out);

// Writes the written members of edit into the record of the general of a
// roster slot, as one edit (see Transaction.h), each as its row in the
// field table says.
EditResult WriteGeneral(SaveContext& save, int slot, const GeneralEdit& edit);

} // namespace velmar
