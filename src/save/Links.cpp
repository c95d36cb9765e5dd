#include "save/Links.h"

#include "save/Encoding.h"
#include "save/SaveLayout.h"

#include <algorithm>
#include <array>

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

bool Holds(std::span<const std::uint8_t> bytes, Offset start, Offset size)
{
    return start >= 0 && start + size <= static_cast<Offset>(bytes.size());
}

std::int32_t I32At(std::span<const std::uint8_t> bytes, Offset at)
{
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
    if (Holds(bytes, SaveLayout::rulerCountByte, 1))
        rulerRecords_ = std::min<int>(bytes[SaveLayout::rulerCountByte], maxRulerRecords);
}

bool SaveLinks::isMember(std::int64_t slot) const
{
    return slot >= General::firstSlot && slot <= rosterCount_
        && Holds(bytes_, General::Record(static_cast<int>(slot)), General::recordSize);
}

int SaveLinks::rulerSlot(int ruler) const
{
    const Offset at = Ruler::Record(ruler) + Ruler::rulerSlot;
    return Holds(bytes_, at, 1) ? bytes_[static_cast<std::size_t>(at)] : 0;
}

bool SaveLinks::hasChain(int ruler) const
{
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
    Walk result;
    std::vector<bool> seen(General::lastSlot + 1, false);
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

// The problems of one kind of list: lists[i] is list i's walk, own(slot)
// the list the general's index names (or -1 for none).
template <typename OwnList>
void AddProblems(std::vector<LinkProblem>& problems, const SaveLinks& links, const std::vector<SaveLinks::Walk>& lists,
                 OwnList own, Kind cycles, Kind missing, Kind foreign)
{
    std::vector<std::vector<int>> holders(General::lastSlot + 1);
    for (std::size_t list = 0; list < lists.size(); ++list) {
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
        if (list >= 0 && std::find(held.begin(), held.end(), list) == held.end())
            problems.push_back({missing, slot, list});
        for (const int other : held)
            if (other != list)
                problems.push_back({foreign, slot, other});
    }
}

} // namespace

std::vector<LinkProblem> FindLinkProblems(std::span<const std::uint8_t> bytes)
{
    const SaveLinks links(bytes);
    std::vector<LinkProblem> problems;

    std::vector<SaveLinks::Walk> cities;
    for (int city = 0; city < City::count; ++city)
        cities.push_back(links.cityList(city));
    AddProblems(
        problems, links, cities,
        [&](int slot) {
            const std::int32_t city = links.cityIndex(slot);
            return city >= 0 && city < City::count ? city : -1;
        },
        Kind::CityListCycles, Kind::MissingFromCityList, Kind::InForeignCityList);

    std::vector<SaveLinks::Walk> chains;
    for (int ruler = 0; ruler < links.rulerRecords(); ++ruler)
        chains.push_back(links.rulerChain(ruler));
    AddProblems(
        problems, links, chains,
        [&](int slot) {
            const std::int32_t ruler = links.rulerIndex(slot);
            return ruler >= 0 && ruler < links.rulerRecords() && links.hasChain(ruler) ? ruler : -1;
        },
        Kind::RulerChainCycles, Kind::MissingFromRulerChain, Kind::InForeignRulerChain);
    return problems;
}

bool IsConsistent(std::span<const std::uint8_t> bytes)
{
    return FindLinkProblems(bytes).empty();
}

bool IsLinkByte(std::int64_t offset)
{
    const auto within = [offset](Offset start, Offset size) { return offset >= start && offset < start + size; };
    if (within(SaveLayout::rulerCountByte, SaveLayout::u8Width))
        return true;
    if (within(Ruler::areaStart, Ruler::recordSize * maxRulerRecords))
        return (offset - Ruler::areaStart) % Ruler::recordSize == Ruler::rulerSlot;
    if (within(City::areaStart, City::recordSize * City::count)) {
        const Offset inRecord = (offset - City::areaStart) % City::recordSize;
        return inRecord >= City::firstGeneral && inRecord < City::firstGeneral + SaveLayout::i32Width;
    }
    if (within(General::Record(General::firstSlot), General::recordSize * General::lastSlot)) {
        const Offset inRecord = (offset - General::areaStart) % General::recordSize;
        const auto field
            = [inRecord](Offset start, Offset size) { return inRecord >= start && inRecord < start + size; };
        return field(General::generalId, General::generalIdDigits) || field(General::rulerIndex, SaveLayout::i32Width)
            || field(General::cityIndex, SaveLayout::i32Width) || field(General::nextInRuler, SaveLayout::i32Width)
            || field(General::nextInCity, SaveLayout::i32Width);
    }
    return false;
}

bool AddsNoLinkProblem(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after)
{
    std::vector<LinkProblem> old = FindLinkProblems(before);
    std::vector<LinkProblem> now = FindLinkProblems(after);
    std::sort(old.begin(), old.end());
    std::sort(now.begin(), now.end());
    return std::includes(old.begin(), old.end(), now.begin(), now.end());
}

} // namespace velmar
