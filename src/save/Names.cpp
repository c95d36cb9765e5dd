/*
 * Names and matching text are looked up against the general IDs the save holds, through two
 * routes. The exact-name functions compare the GBK name table with trailing blanks trimmed. The
 * matching functions build one MatchableName per roster slot or listed ruler and let BestMatching
 * rank them. Ruler look-ups go through RulerGeneralId, which resolves a ruler index to the roster
 * ID of its own general, or -1.
 */
#include "save/Names.h"

#include "data/NameMatch.h"
#include "data/Pinyin.h"
#include "data/ReferenceTables.h"

namespace velmar {

namespace {

// Any ID outside the name table, -1 from RulerGeneralId included, names nothing, while ID 0 can
// still match here, unlike in MatchableGeneral.
bool IsNamed(int id, std::string_view name)
{
    return id >= 0 && id < generalNameCount
        && WithoutTrailingBlanks(GeneralNames[static_cast<std::size_t>(id)]) == WithoutTrailingBlanks(name);
}

// The name and reading of a general ID, or nothing to match for ID 0 and
// an ID no table holds.
MatchableName MatchableGeneral(int id)
{
    if (id <= 0 || id >= generalNameCount)
        return {};
    return {GeneralNames[static_cast<std::size_t>(id)], GeneralPinyin[static_cast<std::size_t>(id)]};
}

} // namespace

std::vector<int> SlotsMatching(const SaveContext& save, std::string_view text)
{
    std::vector<MatchableName> names;
    // Slots run from firstSlot to the roster count inclusive, and each slot pushes exactly one
    // entry (an empty one for ID 0), so position and slot stay aligned.
    for (int slot = SaveLayout::General::firstSlot; slot <= save.roster.count; ++slot)
        names.push_back(MatchableGeneral(save.roster.ids[static_cast<std::size_t>(slot)]));
    std::vector<int> slots;
    for (const std::size_t i : BestMatching(names, text))
        slots.push_back(static_cast<int>(i) + SaveLayout::General::firstSlot);
    return slots;
}

std::vector<int> RulersMatching(const SaveContext& save, std::string_view text)
{
    std::vector<MatchableName> names;
    // One entry per listed ruler, so a position is the ruler index itself.
    for (int ruler = 0; ruler < save.rulerList.count; ++ruler)
        names.push_back(MatchableGeneral(RulerGeneralId(save, ruler)));
    std::vector<int> rulers;
    for (const std::size_t i : BestMatching(names, text))
        rulers.push_back(static_cast<int>(i));
    return rulers;
}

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
    // An unlisted ruler gives -1 before its entry is read.
    if (!IsListedRuler(save, ruler))
        return -1;
    const int slot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
    return IsRosterSlot(save, slot) ? save.roster.ids[static_cast<std::size_t>(slot)] : -1;
}

} // namespace velmar
