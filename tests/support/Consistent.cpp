/*
 * Rewrites a save's general lists so that each city list and each ruler chain links exactly the
 * generals whose cityIndex or rulerIndex names it. A first pass gives each ruler record with a
 * chain its own general, zeroing rulerSlot on later records that name the same one. It then
 * rebuilds SaveLinks and runs two passes, city lists and then ruler chains. Each pass keeps, in
 * walk order, the walked members that belong to the list, adds the other members by slot, and
 * relinks through Relink. OrdinarySlot and SlotServing pick generals from the links for tests to
 * edit.
 */
#include "support/Consistent.h"

#include "save/Encoding.h"
#include "save/Links.h"
#include "save/SaveLayout.h"

#include <algorithm>
#include <optional>

namespace velmar::test {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using SaveLayout::Offset;

namespace {

// Decodes the four bytes at at; subspan and first<4> need at + 4 to lie within bytes.
std::int32_t Get(const std::vector<std::uint8_t>& bytes, Offset at)
{
    return DecodeI32(std::span<const std::uint8_t>(bytes).subspan(static_cast<std::size_t>(at)).first<4>());
}

// Overwrites four bytes in place with no size check, so at + 4 must lie within bytes.
void Put(std::vector<std::uint8_t>& bytes, Offset at, std::int32_t value)
{
    const auto raw = EncodeRaw<4>(value);
    std::copy(raw.begin(), raw.end(), bytes.begin() + at);
}

// The value a walk ended on: the link after its last member, or the head
// field when it has none. A walk ended by a cycle ends on 0.
std::int32_t EndOf(const std::vector<std::uint8_t>& bytes, const SaveLinks::Walk& walk, Offset head, Offset link)
{
    if (walk.cycles)
        return 0;
    if (walk.members.empty())
        return Get(bytes, head);
    return Get(bytes, General::Record(walk.members.back()) + link);
}

// Rewrites one list: head field (or, for a chain, the fixed first member)
// and the links of members, ending on end.
void Relink(std::vector<std::uint8_t>& bytes, std::optional<Offset> head, const std::vector<int>& members, Offset link,
            std::int32_t end)
{
    // Example: members {5, 8} and end 0 put 5 in the head, 8 in record 5's link and 0 in record
    // 8's link; with no members the head takes end and no link is written.
    if (head)
        Put(bytes, *head, members.empty() ? end : members.front());
    for (std::size_t i = 0; i < members.size(); ++i)
        Put(bytes, General::Record(members[i]) + link, i + 1 < members.size() ? members[i + 1] : end);
}

} // namespace

void MakeConsistent(std::vector<std::uint8_t>& bytes)
{
    if (static_cast<Offset>(bytes.size()) < SaveLayout::minSaveLength)
        return; // no save: nothing of it is read as lists
    {
        // One chain per own general, and the own general names its record.
        const SaveLinks links(bytes);
        // Indexed directly by slot, so every rulerSlot of a record with a chain must lie within
        // 0..lastSlot.
        std::vector<bool> ownGeneral(General::lastSlot + 1, false);
        for (int ruler = 0; ruler < links.rulerRecords(); ++ruler) {
            if (!links.hasChain(ruler))
                continue;
            const int slot = links.rulerSlot(ruler);
            if (ownGeneral[static_cast<std::size_t>(slot)]) {
                // Rulers are scanned in ascending order, so the lowest-numbered record keeps the
                // general and every later one loses its chain.
                bytes[static_cast<std::size_t>(Ruler::Record(ruler) + Ruler::rulerSlot)] = 0;
                continue;
            }
            ownGeneral[static_cast<std::size_t>(slot)] = true;
            Put(bytes, General::Record(slot) + General::rulerIndex, ruler);
        }
    }
    // Built again from the edited bytes so that chains and rulerIndex values reflect the first
    // pass.
    const SaveLinks links(bytes);
    // Gives the list the general's own field names, or -1 for a city index outside 0..count-1 or a
    // ruler with no chain; callers compare the result with a list number.
    const auto own = [&](int slot, bool city) -> int {
        if (city) {
            const std::int32_t c = links.cityIndex(slot);
            return c >= 0 && c < City::count ? c : -1;
        }
        const std::int32_t r = links.rulerIndex(slot);
        return links.hasChain(r) ? r : -1;
    };
    for (const bool city : {true, false}) {
        const int lists = city ? City::count : links.rulerRecords();
        const Offset link = city ? General::nextInCity : General::nextInRuler;
        // One flag per slot for each pass, so a general walked by two lists stays in the first
        // that claims it.
        std::vector<bool> placed(General::lastSlot + 1, false);
        std::vector<std::vector<int>> members(static_cast<std::size_t>(lists));
        std::vector<std::int32_t> ends(static_cast<std::size_t>(lists), 0);
        for (int list = 0; list < lists; ++list) {
            if (!city && !links.hasChain(list))
                continue;
            const SaveLinks::Walk walk = city ? links.cityList(list) : links.rulerChain(list);
            // Chains have no head field, so 0 is only a placeholder; EndOf reads the head only
            // when a walk has no members.
            const Offset head = city ? City::Record(list) + City::firstGeneral : 0;
            // An empty chain ends on 0 and never reads its placeholder head at offset 0.
            ends[static_cast<std::size_t>(list)] = city || !walk.members.empty() ? EndOf(bytes, walk, head, link) : 0;
            // A walked general that belongs to another list, or that was already placed, is left
            // out and keeps no link to this list.
            for (const int slot : walk.members)
                if (own(slot, city) == list && !placed[static_cast<std::size_t>(slot)]) {
                    placed[static_cast<std::size_t>(slot)] = true;
                    members[static_cast<std::size_t>(list)].push_back(slot);
                }
        }
        // Members no walk reached are appended in ascending slot order; slots that isMember
        // rejects are never placed.
        for (int slot = General::firstSlot; slot <= links.rosterCount(); ++slot) {
            const int list = links.isMember(slot) ? own(slot, city) : -1;
            if (list >= 0 && !placed[static_cast<std::size_t>(slot)]) {
                placed[static_cast<std::size_t>(slot)] = true;
                members[static_cast<std::size_t>(list)].push_back(slot);
            }
        }
        for (int list = 0; list < lists; ++list) {
            if (!city && !links.hasChain(list))
                continue;
            auto& held = members[static_cast<std::size_t>(list)];
            std::int32_t end = ends[static_cast<std::size_t>(list)];
            // An end that is a member would link the list on into it.
            if (links.isMember(end))
                end = 0;
            if (city)
                Relink(bytes, City::Record(list) + City::firstGeneral, held, link, end);
            else
                Relink(bytes, std::nullopt, held, link, end);
        }
    }
}

namespace {

// Linear scan over every ruler record, called once for each slot tested.
bool IsRulersOwn(const SaveLinks& links, int slot)
{
    for (int ruler = 0; ruler < links.rulerRecords(); ++ruler)
        if (links.rulerSlot(ruler) == slot)
            return true;
    return false;
}

} // namespace

int OrdinarySlot(const std::vector<std::uint8_t>& bytes)
{
    const SaveLinks links(bytes);
    // Scans from the highest slot downward, so it returns the last general that qualifies; slots
    // start at 1, so 0 means none.
    for (int slot = links.rosterCount(); slot >= 1; --slot) {
        const int city = links.cityIndex(slot);
        if (!IsRulersOwn(links, slot) && links.rulerIndex(slot) >= 2 && city != 9 && city != 22)
            return slot;
    }
    return 0;
}

int SlotServing(const std::vector<std::uint8_t>& bytes, int ruler)
{
    const SaveLinks links(bytes);
    // Scans from slot 1 up, so it returns the lowest-numbered general serving the ruler.
    for (int slot = 1; slot <= links.rosterCount(); ++slot)
        if (!IsRulersOwn(links, slot) && links.rulerIndex(slot) == ruler)
            return slot;
    return 0;
}

} // namespace velmar::test
