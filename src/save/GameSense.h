#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmar {

// What the save's own records say the game does not expect, although the
// lists are consistent: an edit may make it so, and the game may then fail.
// Warnings only: nothing is refused for them.
struct SenseWarning {
    enum class Kind {
        // A general of one ruler stands in a city another ruler holds.
        InAnotherRulersCity,
        // One item is held by more than one general.
        ItemHeldTwice,
    };
    Kind kind = Kind::InAnotherRulersCity;
    // InAnotherRulersCity: the general; ItemHeldTwice: the holders, in slot order.
    std::vector<int> slots;
    int generalRuler = -1; // InAnotherRulersCity: the general's ruler index
    int city = -1;         // InAnotherRulersCity: the city and the ruler that holds it
    int cityRuler = -1;
    int item = 0; // ItemHeldTwice: the item code

    bool operator==(const SenseWarning&) const = default;
};

// Every warning the save's first rosterCount generals give: generals in
// slot order, then items by code. A general without a ruler (-1) or a
// city without one never counts, nor does a city index outside the 48.
std::vector<SenseWarning> FindSenseWarnings(std::span<const std::uint8_t> bytes, int rosterCount);

// The warnings of after that before does not give: what an edit would add.
// An item's warning counts as added when it has a holder it did not have.
std::vector<SenseWarning> AddedSenseWarnings(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                                             int rosterCount);

} // namespace velmar
