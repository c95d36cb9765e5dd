/*
 * Reads the linked lists of generals in a save image and reports their broken links. SaveLinks
 * takes the roster (the run of slots whose general id decodes) and the ruler count from the bytes.
 * It walks each city's list and each ruler's chain by following a link field from slot to slot,
 * stopping at a slot outside the roster or at a repeat. ProblemsOf turns those walks into cycles,
 * generals missing from the list their index names, and generals held by another list.
 * AddsNoLinkProblemWithin compares the problems before and after an edit, over only the lists that
 * the changed link bytes, located by LinkByteAt, can reach.
 */
#include "save/Links.h"

#include "save/Encoding.h"
#include "save/SaveLayout.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace velmar {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using SaveLayout::Offset;

namespace {

// The ruler records that start before the city area: 0 to 31 (record 31
// runs 8 bytes into it, but its rulerSlot lies before).
constexpr int maxRulerRecords
    = static_cast<int>((City::areaStart - Ruler::areaStart + Ruler::recordSize - 1) / Ruler::recordSize);
static_assert(maxRulerRecords == 32);

// True when [start, start + size) lies wholly within bytes; a negative start is out of range.
bool Holds(std::span<const std::uint8_t> bytes, Offset start, Offset size)
{
    return start >= 0 && start + size <= static_cast<Offset>(bytes.size());
}

std::int32_t I32At(std::span<const std::uint8_t> bytes, Offset at)
{
    // Returns 0 when the four bytes run past the end, so a short image reads as 0 instead of
    // overrunning.
    if (!Holds(bytes, at, SaveLayout::i32Width))
        return 0;
    return DecodeI32(bytes.subspan(static_cast<std::size_t>(at)).first<4>());
}

} // namespace

bool SaveLinks::Walk::holds(int slot) const
{
    return std::find(members.begin(), members.end(), slot) != members.end();
}

SaveLinks::SaveLinks(std::span<const std::uint8_t> bytes)
    : bytes_(bytes)
{
    // The roster runs from firstSlot to the last slot before the first id that fails to decode;
    // digits past the end stay zero. For example, if the ids at F, F+1 and F+2 decode but the one
    // at F+3 does not, rosterCount_ becomes F+2.
    for (int slot = General::firstSlot; slot <= General::lastSlot; ++slot) {
        const Offset id = General::Record(slot) + General::generalId;
        std::array<std::uint8_t, General::generalIdDigits> digits{};
        for (std::size_t k = 0; k < digits.size(); ++k)
            if (Holds(bytes, id + static_cast<Offset>(k), 1))
                digits[k] = bytes[static_cast<std::size_t>(id) + k];
        if (DecodeGeneralId(digits) < 0)
            break;
        rosterCount_ = slot;
    }
    // The count byte is capped at 32, the number of records that start before the city area; with
    // no such byte the count is left unchanged.
    if (Holds(bytes, SaveLayout::rulerCountByte, 1))
        rulerRecords_ = std::min<int>(bytes[SaveLayout::rulerCountByte], maxRulerRecords);
}

bool SaveLinks::isMember(std::int64_t slot) const
{
    // A slot counts only inside the roster and only when its whole record lies in the image, so a
    // walk never reads a record past the end.
    return slot >= General::firstSlot && slot <= rosterCount_
        && Holds(bytes_, General::Record(static_cast<int>(slot)), General::recordSize);
}

int SaveLinks::rulerSlot(int ruler) const
{
    const Offset at = Ruler::Record(ruler) + Ruler::rulerSlot;
    // Reads 0 when the byte lies past the end.
    return Holds(bytes_, at, 1) ? bytes_[static_cast<std::size_t>(at)] : 0;
}

bool SaveLinks::hasChain(int ruler) const
{
    // A chain exists only for a ruler under the capped count whose head slot is a roster member.
    return ruler >= 0 && ruler < rulerRecords_ && isMember(rulerSlot(ruler));
}

std::int32_t SaveLinks::fieldOf(int slot, std::int64_t field) const
{
    return I32At(bytes_, General::Record(slot) + field);
}

std::int32_t SaveLinks::cityIndex(int slot) const
{
    return fieldOf(slot, General::cityIndex);
}

std::int32_t SaveLinks::rulerIndex(int slot) const
{
    return fieldOf(slot, General::rulerIndex);
}

SaveLinks::Walk SaveLinks::walk(std::int64_t head, std::int64_t linkField) const
{
    // Follows linkField from head while the slot is a member; a link to any slot outside the
    // roster ends the walk with no problem. The bitset, one bit per slot, stops the walk at the
    // first slot seen twice and flags it as cycling, so a looping list still ends.
    Walk result;
    std::bitset<General::lastSlot + 1> seen;
    for (std::int64_t slot = head; isMember(slot); slot = fieldOf(static_cast<int>(slot), linkField)) {
        if (seen[static_cast<std::size_t>(slot)]) {
            result.cycles = true;
            break;
        }
        seen[static_cast<std::size_t>(slot)] = true;
        result.members.push_back(static_cast<int>(slot));
    }
    return result;
}

SaveLinks::Walk SaveLinks::cityList(int city) const
{
    return walk(I32At(bytes_, City::Record(city) + City::firstGeneral), General::nextInCity);
}

SaveLinks::Walk SaveLinks::rulerChain(int ruler) const
{
    if (!hasChain(ruler))
        return {};
    return walk(rulerSlot(ruler), General::nextInRuler);
}

std::vector<int> SaveLinks::citiesHolding(int slot) const
{
    std::vector<int> cities;
    // Walks every city's list, so a slot held by several lists appears once for each of them.
    for (int city = 0; city < City::count; ++city)
        if (cityList(city).holds(slot))
            cities.push_back(city);
    return cities;
}

std::vector<int> SaveLinks::chainsHolding(int slot) const
{
    std::vector<int> rulers;
    for (int ruler = 0; ruler < rulerRecords_; ++ruler)
        if (rulerChain(ruler).holds(slot))
            rulers.push_back(ruler);
    return rulers;
}

namespace {

using Kind = LinkProblem::Kind;

// The problems of one kind of list, of the wanted lists only: lists[i] is
// list i's walk (empty for a list not wanted), own(slot) the list the
// general's index names (or -1 for none).
template <typename OwnList>
void AddProblems(std::vector<LinkProblem>& problems, const SaveLinks& links, const std::vector<SaveLinks::Walk>& lists,
                 const std::vector<bool>& wanted, OwnList own, Kind cycles, Kind missing, Kind foreign)
{
    // holders[slot] collects every walked list that passes the slot; an unwanted list has an empty
    // walk and so holds nobody.
    std::vector<std::vector<int>> holders(General::lastSlot + 1);
    for (std::size_t list = 0; list < lists.size(); ++list) {
        // One cycle problem per list, with slot 0 standing for no particular general.
        if (lists[list].cycles)
            problems.push_back({cycles, 0, static_cast<int>(list)});
        for (const int slot : lists[list].members)
            holders[static_cast<std::size_t>(slot)].push_back(static_cast<int>(list));
    }
    for (int slot = General::firstSlot; slot <= links.rosterCount(); ++slot) {
        if (!links.isMember(slot))
            continue;
        const int list = own(slot);
        const auto& held = holders[static_cast<std::size_t>(slot)];
        // Missing: the general's own list is wanted, but its walk never reaches the general.
        if (list >= 0 && wanted[static_cast<std::size_t>(list)]
            && std::find(held.begin(), held.end(), list) == held.end())
            problems.push_back({missing, slot, list});
        // Foreign: each other list that passes the general; with no own list (-1), every list
        // passing it counts.
        for (const int other : held)
            if (other != list)
                problems.push_back({foreign, slot, other});
    }
}

int OwnCity(const SaveLinks& links, int slot)
{
    const std::int32_t city = links.cityIndex(slot);
    // An index outside the city range names no list, so such a general is never reported missing.
    return city >= 0 && city < City::count ? city : -1;
}

int OwnChain(const SaveLinks& links, int slot)
{
    const std::int32_t ruler = links.rulerIndex(slot);
    // A ruler index counts only when that ruler has a chain; a general whose ruler's head slot is
    // not a member has no own list.
    return ruler >= 0 && ruler < links.rulerRecords() && links.hasChain(ruler) ? ruler : -1;
}

// Which lists of each kind to look at: every one, or those marked.
struct WantedLists {
    // Every list is wanted by default; chains has room for 32 entries, so any ruler under the
    // capped count can be indexed.
    std::vector<bool> cities = std::vector<bool>(City::count, true);
    std::vector<bool> chains = std::vector<bool>(maxRulerRecords, true);
};

std::vector<LinkProblem> ProblemsOf(const SaveLinks& links, const WantedLists& wanted)
{
    std::vector<LinkProblem> problems;

    std::vector<SaveLinks::Walk> cities(City::count);
    for (int city = 0; city < City::count; ++city)
        if (wanted.cities[static_cast<std::size_t>(city)])
            cities[static_cast<std::size_t>(city)] = links.cityList(city);
    AddProblems(
        problems, links, cities, wanted.cities, [&](int slot) { return OwnCity(links, slot); }, Kind::CityListCycles,
        Kind::MissingFromCityList, Kind::InForeignCityList);

    // Only rulerRecords chains are walked; wanted flags beyond that number are never read.
    std::vector<SaveLinks::Walk> chains(static_cast<std::size_t>(links.rulerRecords()));
    for (int ruler = 0; ruler < links.rulerRecords(); ++ruler)
        if (wanted.chains[static_cast<std::size_t>(ruler)])
            chains[static_cast<std::size_t>(ruler)] = links.rulerChain(ruler);
    AddProblems(
        problems, links, chains, wanted.chains, [&](int slot) { return OwnChain(links, slot); }, Kind::RulerChainCycles,
        Kind::MissingFromRulerChain, Kind::InForeignRulerChain);
    return problems;
}

bool Includes(std::vector<LinkProblem> old, std::vector<LinkProblem> now)
{
    // Sorts the copies and tests multiset inclusion, so order does not matter. For example, old
    // {A, B} with now {B} gives true, while now {C} gives false.
    std::sort(old.begin(), old.end());
    std::sort(now.begin(), now.end());
    return std::includes(old.begin(), old.end(), now.begin(), now.end());
}

} // namespace

std::vector<LinkProblem> FindLinkProblems(std::span<const std::uint8_t> bytes)
{
    return ProblemsOf(SaveLinks(bytes), WantedLists{});
}

bool IsConsistent(std::span<const std::uint8_t> bytes)
{
    return FindLinkProblems(bytes).empty();
}

std::optional<LinkByte> LinkByteAt(std::int64_t offset)
{
    using Field = LinkByte::Field;
    // Maps an offset to the link field it falls in and that field's record index; other bytes of
    // the same records give none. For example, Ruler::areaStart + 2 * Ruler::recordSize +
    // Ruler::rulerSlot gives RulerSlot of ruler 2.
    const auto within = [offset](Offset start, Offset size) { return offset >= start && offset < start + size; };
    if (within(SaveLayout::rulerCountByte, SaveLayout::u8Width))
        return LinkByte{Field::RulerCount, 0};
    // The ruler range is tested before the city range and spans all 32 possible records, whatever
    // the count byte holds.
    if (within(Ruler::areaStart, Ruler::recordSize * maxRulerRecords)) {
        if ((offset - Ruler::areaStart) % Ruler::recordSize != Ruler::rulerSlot)
            return std::nullopt;
        return LinkByte{Field::RulerSlot, static_cast<int>((offset - Ruler::areaStart) / Ruler::recordSize)};
    }
    if (within(City::areaStart, City::recordSize * City::count)) {
        const Offset inRecord = (offset - City::areaStart) % City::recordSize;
        // Only the four bytes of firstGeneral link a city.
        if (inRecord < City::firstGeneral || inRecord >= City::firstGeneral + SaveLayout::i32Width)
            return std::nullopt;
        return LinkByte{Field::FirstGeneral, static_cast<int>((offset - City::areaStart) / City::recordSize)};
    }
    // The range starts at the first slot's record, but the slot number and the offset within the
    // record are measured from General::areaStart.
    if (within(General::Record(General::firstSlot), General::recordSize * General::lastSlot)) {
        const Offset inRecord = (offset - General::areaStart) % General::recordSize;
        const int slot = static_cast<int>((offset - General::areaStart) / General::recordSize);
        const auto field
            = [inRecord](Offset start, Offset size) { return inRecord >= start && inRecord < start + size; };
        // Id digits count as link bytes because the roster is taken from them.
        if (field(General::generalId, General::generalIdDigits))
            return LinkByte{Field::GeneralId, slot};
        if (field(General::rulerIndex, SaveLayout::i32Width))
            return LinkByte{Field::RulerIndex, slot};
        if (field(General::cityIndex, SaveLayout::i32Width))
            return LinkByte{Field::CityIndex, slot};
        if (field(General::nextInRuler, SaveLayout::i32Width))
            return LinkByte{Field::NextInRuler, slot};
        if (field(General::nextInCity, SaveLayout::i32Width))
            return LinkByte{Field::NextInCity, slot};
    }
    return std::nullopt;
}

bool IsLinkByte(std::int64_t offset)
{
    return LinkByteAt(offset).has_value();
}

bool AddsNoLinkProblem(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after)
{
    // True when the edited image has no problem the original lacked; existing problems may stay or
    // go.
    return Includes(FindLinkProblems(before), FindLinkProblems(after));
}

bool AddsNoLinkProblemWithin(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                             const std::vector<ByteRun>& differing)
{
    using Field = LinkByte::Field;
    // A list not wanted keeps its problems: its walk is the same in both
    // images (neither its head nor the link of a general it passes
    // changed), and so is which generals' index names it.
    WantedLists wanted;
    // No list is wanted at first; each changed link byte marks the lists it can reach.
    wanted.cities.assign(wanted.cities.size(), false);
    wanted.chains.assign(wanted.chains.size(), false);
    std::vector<int> relinked[2], reindexed[2]; // slots: [0] the cities' fields, [1] the rulers'
    bool anyChange = false;
    // Only bytes inside the differing runs are compared, and they are indexed unchecked. The runs
    // must therefore cover every changed byte and lie within both images.
    for (const ByteRun& run : differing) {
        for (std::int64_t at = run.offset; at < run.offset + run.size; ++at) {
            const auto i = static_cast<std::size_t>(at);
            if (before[i] == after[i])
                continue;
            const std::optional<LinkByte> link = LinkByteAt(at);
            if (!link)
                continue;
            anyChange = true;
            const auto index = static_cast<std::size_t>(link->index);
            switch (link->field) {
            case Field::RulerCount:
            case Field::GeneralId:
                return AddsNoLinkProblem(before, after); // every list's members may change
            case Field::RulerSlot:
                wanted.chains[index] = true;
                break;
            case Field::FirstGeneral:
                wanted.cities[index] = true;
                break;
            case Field::CityIndex:
                // A changed index moves which list the general belongs to; both the old and the
                // new list are found below.
                reindexed[0].push_back(link->index);
                break;
            case Field::RulerIndex:
                reindexed[1].push_back(link->index);
                break;
            case Field::NextInCity:
                relinked[0].push_back(link->index);
                break;
            case Field::NextInRuler:
                relinked[1].push_back(link->index);
                break;
            }
        }
    }
    // With no link byte changed the problems cannot differ, so no SaveLinks is built.
    if (!anyChange)
        return true;

    const SaveLinks was(before), now(after);
    // Both images are read, so the general's old list, which may lose a missing problem, and its
    // new one, which may gain one, are both wanted.
    for (const SaveLinks* links : {&was, &now}) {
        for (const int slot : reindexed[0])
            if (const int city = OwnCity(*links, slot); city >= 0)
                wanted.cities[static_cast<std::size_t>(city)] = true;
        for (const int slot : reindexed[1])
            if (const int ruler = OwnChain(*links, slot); ruler >= 0)
                wanted.chains[static_cast<std::size_t>(ruler)] = true;
    }
    // A walk that changed passes, before the edit, the general whose link changed.
    const auto passes = [](const SaveLinks::Walk& walk, const std::vector<int>& slots) {
        return std::any_of(slots.begin(), slots.end(), [&](int slot) { return walk.holds(slot); });
    };
    // Up to its first changed link, a walk is the same in both images, so only a walk that passed
    // a relinked general before the edit can differ.
    if (!relinked[0].empty())
        for (int city = 0; city < City::count; ++city)
            if (!wanted.cities[static_cast<std::size_t>(city)] && passes(was.cityList(city), relinked[0]))
                wanted.cities[static_cast<std::size_t>(city)] = true;
    // The ruler count is the same in both images here, since a changed count byte returned above.
    if (!relinked[1].empty())
        for (int ruler = 0; ruler < was.rulerRecords(); ++ruler)
            if (!wanted.chains[static_cast<std::size_t>(ruler)] && passes(was.rulerChain(ruler), relinked[1]))
                wanted.chains[static_cast<std::size_t>(ruler)] = true;
    // Both sides use the same wanted lists, so the problems of unwanted lists are left out of each
    // alike.
    return Includes(ProblemsOf(was, wanted), ProblemsOf(now, wanted));
}

} // namespace velmar
