/*
 * Maps a general's four tactic codes to the list entries the main window shows, applies a pick to
 * that list, and maps the list back to codes for a Save. ShownTactics keeps each entry's slot so
 * that GatherTacticCodes can put an unpicked list back where it came from. PickIntoSlots drops
 * those slots, so a list after a pick is written from slot 0.
 */
#include "window/TacticPicks.h"

#include "data/ReferenceTables.h"

#include <algorithm>
#include <array>

namespace velmar::window {

namespace {
// Marks a slot that no entry fills, so the slot is left out when the list is rebuilt.
constexpr int emptySlot = -1;
} // namespace

std::vector<TacticEntry> ShownTactics(const TacticCodes& codes)
{
    std::vector<TacticEntry> entries;
    for (int slot = 0; slot < tacticSlotCount; ++slot) {
        // A code with no tactic gives no entry, so the list can be shorter than the slots and its
        // entries' slots can have gaps.
        const int record = FindTacticByCode(codes[static_cast<std::size_t>(slot)]);
        if (record >= 0)
            entries.push_back({record, slot});
    }
    return entries;
}

TacticPick PickIntoSlots(std::span<const TacticEntry> listed, std::optional<std::int8_t>& cursor, int pick)
{
    TacticPick result;
    std::array<int, tacticSlotCount> slots;
    slots.fill(emptySlot);
    const int count = static_cast<int>(listed.size());
    result.overfull = count > tacticSlotCount;
    // Only the first four entries have slots.
    const int held = std::min(count, tacticSlotCount);
    for (int i = 0; i < held; ++i)
        slots[static_cast<std::size_t>(i)] = listed[static_cast<std::size_t>(i)].record;

    // With no cursor yet, it starts at the last filled slot so that the pick lands right after it:
    // three entries put the pick in slot 3, four wrap it to slot 0 over the first entry, and an
    // empty list takes it in slot 0.
    if (!cursor)
        cursor = static_cast<std::int8_t>(held - 1);
    const int next = (*cursor + 1) % tacticSlotCount;
    cursor = static_cast<std::int8_t>(next);
    slots[static_cast<std::size_t>(next)] = pick;

    for (const int record : slots)
        if (record != emptySlot)
            result.entries.push_back({record, std::nullopt});
    return result;
}

void GatherTacticCodes(std::span<const TacticEntry> entries, TacticCodes& codes)
{
    const std::size_t count = std::min(entries.size(), static_cast<std::size_t>(tacticSlotCount));
    const auto shown = entries.first(count);
    // The list counts as read only when every entry shown still carries its slot; after any pick
    // the entries have none and go out from slot 0 in list order.
    const bool asRead
        = std::all_of(shown.begin(), shown.end(), [](const TacticEntry& entry) { return entry.slot.has_value(); });
    for (std::size_t i = 0; i < count; ++i) {
        const int slot = asRead ? *shown[i].slot : static_cast<int>(i);
        codes[static_cast<std::size_t>(slot)] = TacticTable[static_cast<std::size_t>(shown[i].record)].code;
    }
}

} // namespace velmar::window
