#pragma once

#include "save/GeneralRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// What the main window's tactic list does with the picks and the record's
// slots, apart from the list control that shows it.
namespace velmar::window {

inline constexpr int tacticSlotCount = SaveLayout::General::tacticSlots;
using TacticCodes = decltype(GeneralEdit::tactics);

// One entry of the tactic list: a TacticTable record, and for an entry that
// shows the general as read, the slot of the record it came from.
struct TacticEntry {
    int record = 0;
    std::optional<int> slot;
    bool operator==(const TacticEntry&) const = default;
};

// The entries that show a general's tactic slots: the slots whose code has a
// tactic, in slot order, each with its slot.
std::vector<TacticEntry> ShownTactics(const TacticCodes& codes);

struct TacticPick {
    std::vector<TacticEntry> entries; // the list after the pick, without slots
    bool overfull = false;            // the list held more entries than there are slots
};

// A pick into the list: the first four entries fill the slots, the pick
// overwrites the slot after the cursor's (the first pick of a run the slot
// after the list's last entry), and the list is rebuilt from the slots it
// fills. The cursor keeps the slot that took the pick.
TacticPick PickIntoSlots(std::span<const TacticEntry> listed, std::optional<std::int8_t>& cursor, int pick);

// The codes a Save writes for the list: a list as the general was shown goes
// back to the slots its entries came from (so that a slot whose code has no
// tactic keeps its place), any other list entry by entry from slot 0. The
// slots past the list keep what `codes` holds.
void GatherTacticCodes(std::span<const TacticEntry> entries, TacticCodes& codes);

} // namespace velmar::window
