#include "save/Names.h"

#include "data/ReferenceTables.h"

namespace velmar {

namespace {

bool IsNamed(int id, std::string_view name)
{
    return id >= 0 && id < generalNameCount
        && WithoutTrailingBlanks(GeneralNames[static_cast<std::size_t>(id)]) == WithoutTrailingBlanks(name);
}

} // namespace

std::vector<int> SlotsNamed(const SaveContext& save, std::string_view name)
{
    std::vector<int> slots;
    for (int slot = SaveLayout::General::firstSlot; slot <= save.roster.count; ++slot)
        if (IsNamed(save.roster.ids[static_cast<std::size_t>(slot)], name))
            slots.push_back(slot);
    return slots;
}

std::vector<int> RulersNamed(const SaveContext& save, std::string_view name)
{
    std::vector<int> rulers;
    for (int ruler = 0; ruler < save.rulerList.count; ++ruler)
        if (IsNamed(RulerGeneralId(save, ruler), name))
            rulers.push_back(ruler);
    return rulers;
}

int RulerGeneralId(const SaveContext& save, int ruler)
{
    if (!IsListedRuler(save, ruler))
        return -1;
    const int slot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
    return IsRosterSlot(save, slot) ? save.roster.ids[static_cast<std::size_t>(slot)] : -1;
}

} // namespace velmar
