/*
 * Finds the general named by typed GBK text. It builds two name lists indexed by ID minus one:
 * every named general, and the same list with an empty name wherever the roster holds no such
 * general. It ranks both with BestMatching, then maps the best held match back to its lowest
 * roster slot.
 */
#include "window/NameSearch.h"

#include "data/NameMatch.h"
#include "data/Pinyin.h"
#include "data/ReferenceTables.h"

#include <array>
#include <vector>

namespace velmar::window {

NameSearchResult FindGeneralByName(std::string_view gbkText, const Roster& roster)
{
    std::array<int, generalNameCount> lowestSlot{}; // 0: in no slot
    // Walking slots downward leaves the lowest slot for an ID held twice; e.g. ID 7 in slots 5 and
    // 2 ends as 2.
    for (int slot = roster.count; slot >= 1; --slot) {
        const int id = roster.ids[static_cast<std::size_t>(slot)];
        if (id >= 0 && id < generalNameCount)
            lowestSlot[static_cast<std::size_t>(id)] = slot;
    }
    // By general ID, from 1: every name, and only those the roster holds.
    std::vector<MatchableName> every, held;
    for (std::size_t id = 1; id < GeneralNames.size(); ++id) {
        every.push_back({GeneralNames[id], GeneralPinyin[id]});
        held.push_back(lowestSlot[id] > 0 ? every.back() : MatchableName{});
    }
    NameSearchResult result;
    result.nameKnown = !BestMatching(every, gbkText).empty();
    // Position i in held is ID i + 1, since the loop began at ID 1.
    if (const std::vector<std::size_t> found = BestMatching(held, gbkText); !found.empty())
        result.slot = lowestSlot[found.front() + 1];
    return result;
}

} // namespace velmar::window
