/*
 * Checks that BuildDemoSave yields a consistent save: its loaded roster holds distinct general
 * ids, its rulers are roster slots, and the city lists and ruler chains stored in the bytes agree
 * with each general's own record. The tests walk those linked lists straight from the built bytes
 * with GetI32 and compare them with what the fixture's load reports. The limits of the size
 * argument and the repeatability of the build are checked last.
 */
#include "data/ReferenceTables.h"
#include "save/DemoSave.h"
#include "save/GeneralRecord.h"
#include "save/Links.h"
#include "save/SaveLayout.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
using test::GetI32;
using test::ByteVector;
using test::SaveFixture;

TEST(DemoSave, IsASaveWithDistinctGeneralsAndRulers)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    const SaveContext& save = fixture.save();
    EXPECT_GT(save.roster.count, 100);
    std::set<int> ids;
    // Roster slots are numbered from 1, so ids is read from index 1 through count.
    for (int slot = 1; slot <= save.roster.count; ++slot) {
        const int id = save.roster.ids[static_cast<std::size_t>(slot)];
        EXPECT_GE(id, 1);
        EXPECT_LT(id, generalNameCount);
        ids.insert(id);
    }
    // An equal set size and count means no id repeats.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(save.roster.count));
    EXPECT_GE(save.rulerList.count, 3);
    for (int ruler = 0; ruler < save.rulerList.count; ++ruler)
        EXPECT_TRUE(IsRosterSlot(save, save.rulerList.entries[static_cast<std::size_t>(ruler)]));
}

// Every general is in exactly the list of the city its record names, and in
// the chain of its ruler when it has one; every list ends within the roster.
TEST(DemoSave, CityListsAndRulerChainsAgreeWithTheRecords)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();
    const auto& bytes = fixture.original();

    // Indexed by slot, with one extra entry for slot 0, which ends each list.
    std::vector<int> seenInCity(static_cast<std::size_t>(save.roster.count) + 1, 0);
    for (int city = 0; city < City::count; ++city) {
        int slot = GetI32(bytes, City::Record(city) + City::firstGeneral);
        for (int steps = 0; slot != 0; ++steps) {
            ASSERT_TRUE(IsRosterSlot(save, slot));
            // A list with more steps than roster slots must loop, so this stops a cyclic list
            // instead of walking it forever.
            ASSERT_LE(steps, save.roster.count);
            EXPECT_EQ(GetI32(bytes, General::Record(slot) + General::cityIndex), city);
            ++seenInCity[static_cast<std::size_t>(slot)];
            slot = GetI32(bytes, General::Record(slot) + General::nextInCity);
        }
    }
    std::vector<int> seenInChain(seenInCity.size(), 0);
    for (int ruler = 0; ruler < save.rulerList.count; ++ruler) {
        // A ruler's chain starts at its own roster slot and follows nextInRuler; each general on
        // it must record this ruler's position in the list.
        int slot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
        for (int steps = 0; slot != 0; ++steps) {
            ASSERT_TRUE(IsRosterSlot(save, slot));
            ASSERT_LE(steps, save.roster.count);
            EXPECT_EQ(GetI32(bytes, General::Record(slot) + General::rulerIndex), ruler);
            ++seenInChain[static_cast<std::size_t>(slot)];
            slot = GetI32(bytes, General::Record(slot) + General::nextInRuler);
        }
    }
    for (int slot = 1; slot <= save.roster.count; ++slot) {
        EXPECT_EQ(seenInCity[static_cast<std::size_t>(slot)], 1) << "slot " << slot;
        // A negative rulerIndex means the general serves no ruler, so it must appear in no chain.
        const bool serves = GetI32(bytes, General::Record(slot) + General::rulerIndex) >= 0;
        EXPECT_EQ(seenInChain[static_cast<std::size_t>(slot)], serves ? 1 : 0) << "slot " << slot;
    }
}

// The benchmarks' save: every slot filled, so the roster has no end marker.
TEST(DemoSave, OfEverySlotHoldsEveryGeneralIdOnceAndStaysConsistent)
{
    const ByteVector bytes = BuildDemoSave(General::lastSlot);
    EXPECT_TRUE(IsConsistent(bytes));
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    const SaveContext& save = fixture.save();
    ASSERT_EQ(save.roster.count, General::lastSlot);
    // Slot 0 is skipped; lastSlot distinct ids running from 1 to lastSlot are exactly the ids 1 to
    // lastSlot.
    std::set<int> ids(save.roster.ids.begin() + 1, save.roster.ids.end());
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(General::lastSlot));
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), General::lastSlot);
    // Eight generals is the smallest size accepted.
    EXPECT_THROW(BuildDemoSave(7), std::invalid_argument); // fewer than its rulers
    EXPECT_NO_THROW(BuildDemoSave(8));
    EXPECT_THROW(BuildDemoSave(General::lastSlot + 1), std::invalid_argument);
}

TEST(DemoSave, IsTheSameEveryTime)
{
    // Two independent builds give identical bytes.
    EXPECT_TRUE(test::SameBytes(SaveFixture().original(), SaveFixture().original()));
}

} // namespace
} // namespace velmar
