/*
 * Looks for two combinations in the general and city records: a general whose ruler is not the
 * ruler of the city he is in, and one item held by several generals. FindSenseWarnings scans one
 * save image. AddedSenseWarnings runs it over the images before and after an edit and keeps only
 * the warnings the edit brought in.
 */
#include "save/GameSense.h"

#include "save/Encoding.h"
#include "save/SaveLayout.h"

#include <algorithm>
#include <map>

namespace velmar {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
using SaveLayout::Offset;

namespace {

// A field of a record that the image may not hold whole: none then.
std::int32_t FieldAt(std::span<const std::uint8_t> bytes, Offset at, int width)
{
    // A field the image does not hold whole reads as 0 instead of being read past the span's end.
    // Any width other than u16 is read as a signed 32-bit value.
    if (at < 0 || at + width > static_cast<Offset>(bytes.size()))
        return 0;
    const auto from = bytes.subspan(static_cast<std::size_t>(at));
    return width == SaveLayout::u16Width ? DecodeU16(from.first<2>()) : DecodeI32(from.first<4>());
}

} // namespace

std::vector<SenseWarning> FindSenseWarnings(std::span<const std::uint8_t> bytes, int rosterCount)
{
    std::vector<SenseWarning> warnings;
    std::map<int, std::vector<int>> holders;
    // Slots run from firstSlot up to whichever is smaller, rosterCount or lastSlot.
    const int last = std::min(rosterCount, General::lastSlot);
    for (int slot = General::firstSlot; slot <= last; ++slot) {
        const Offset record = General::Record(slot);
        const int ruler = FieldAt(bytes, record + General::rulerIndex, SaveLayout::i32Width);
        const int city = FieldAt(bytes, record + General::cityIndex, SaveLayout::i32Width);
        // A negative ruler or city index raises no warning. A city index of City::count or more is
        // skipped, so no city record past the table is read.
        if (ruler >= 0 && city >= 0 && city < City::count) {
            const int cityRuler = FieldAt(bytes, City::Record(city) + City::rulerIndex, SaveLayout::i32Width);
            // A city whose ruler index is negative raises no warning.
            if (cityRuler >= 0 && cityRuler != ruler)
                warnings.push_back({.kind = SenseWarning::Kind::InAnotherRulersCity,
                                    .slots = {slot},
                                    .generalRuler = ruler,
                                    .city = city,
                                    .cityRuler = cityRuler});
        }
        // Item 0 counts as holding nothing.
        if (const int item = FieldAt(bytes, record + General::heldItem, SaveLayout::u16Width); item != 0)
            holders[item].push_back(slot);
    }
    // Slots are pushed in ascending order, so each item's list is sorted, which std::includes
    // below relies on.
    for (const auto& [item, slots] : holders)
        if (slots.size() > 1)
            warnings.push_back({.kind = SenseWarning::Kind::ItemHeldTwice, .slots = slots, .item = item});
    return warnings;
}

std::vector<SenseWarning> AddedSenseWarnings(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                                             int rosterCount)
{
    const std::vector<SenseWarning> known = FindSenseWarnings(before, rosterCount);
    // Known already: the same warning, or for an item one whose holders
    // include every holder now (a holder that let the item go adds nothing).
    const auto isKnown = [&](const SenseWarning& warning) {
        return std::any_of(known.begin(), known.end(), [&](const SenseWarning& old) {
            // If slots 3, 5 and 9 held item 7 before and 3 and 9 hold it now, the warning is
            // known. If 3, 5 and 12 hold it now, slot 12 is new and the warning is added.
            if (warning.kind == SenseWarning::Kind::ItemHeldTwice)
                return old.kind == warning.kind && old.item == warning.item
                    && std::includes(old.slots.begin(), old.slots.end(), warning.slots.begin(), warning.slots.end());
            return old == warning;
        });
    };
    std::vector<SenseWarning> added;
    for (SenseWarning& warning : FindSenseWarnings(after, rosterCount))
        if (!isKnown(warning))
            added.push_back(std::move(warning));
    return added;
}

} // namespace velmar
