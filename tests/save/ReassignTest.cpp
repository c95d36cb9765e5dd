#include "save/DemoSave.h"
#include "save/GeneralRecord.h"
#include "save/Reassign.h"
#include "save/SaveLayout.h"
#include "save/Edits.h"
#include "save/Links.h"
#include "support/Consistent.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using test::ByteVector;
using test::Patch;
using test::Patched;
using test::PutI32;
using test::SameBytes;
using test::SaveFixture;

using test::FirstOf;
using test::CityOf;
using test::NextInCity;
using test::ServiceOf;
using test::RulerOf;
using test::NextInRuler;

// Makes a city's general list: firstGeneral, the links, and each member's
// cityIndex; the last member links to end.
void SetCityList(ByteVector& bytes, int city, const std::vector<int>& slots, std::int32_t end)
{
    std::int64_t link = FirstOf(city);
    for (const int slot : slots) {
        PutI32(bytes, link, slot);
        PutI32(bytes, CityOf(slot), city);
        link = NextInCity(slot);
    }
    PutI32(bytes, link, end);
}

// Hand-made city lists over the demo's records:
//   city 40: 11 -> 12 -> 13 -> 14 -> 0
//   city 41: 21 -> 22 -> 0
//   city 42: firstGeneral -1, no general
//   city 43: 31 -> 0
// and general 60 in no city (cityIndex -1).
constexpr int A = 40, B = 41, Empty = 42, Single = 43;

// The demo's generals in those cities move to city 0 first.
void EmptyCities(ByteVector& bytes, const std::vector<int>& cities)
{
    for (int slot = 1; slot <= 160; ++slot)
        if (std::find(cities.begin(), cities.end(), test::GetI32(bytes, CityOf(slot))) != cities.end())
            PutI32(bytes, CityOf(slot), 0);
}

ByteVector CityListFixture()
{
    ByteVector bytes = BuildDemoSave();
    EmptyCities(bytes, {A, B, Empty, Single});
    SetCityList(bytes, A, {11, 12, 13, 14}, 0);
    SetCityList(bytes, B, {21, 22}, 0);
    SetCityList(bytes, Empty, {}, -1);
    SetCityList(bytes, Single, {31}, 0);
    PutI32(bytes, CityOf(60), -1);
    PutI32(bytes, NextInCity(60), 0);
    test::MakeConsistent(bytes); // out of the demo's own lists
    EXPECT_TRUE(IsConsistent(bytes));
    return bytes;
}

struct MoveCase {
    const char* what;
    std::vector<Patch> setup; // on top of CityListFixture
    int slot;
    int city;
    std::vector<Patch> changes; // everything the move writes that differs
};

// A move writes the general's cityIndex, takes it out of the list that holds
// it and puts it first in the new city's list, carrying along whatever value
// a list ends with. The whole file is compared.
TEST(MoveGeneralToCity, RelinksBothCitiesLists)
{
    // clang-format off
    const std::vector<MoveCase> cases = {
        {"the first general of a list", {}, 11, B,
         {{CityOf(11), B}, {FirstOf(A), 12}, {FirstOf(B), 11}, {NextInCity(11), 21}}},
        {"the third general of a list", {}, 13, B,
         {{CityOf(13), B}, {NextInCity(12), 14}, {FirstOf(B), 13}, {NextInCity(13), 21}}},
        {"the last general of a list", {}, 14, B,
         {{CityOf(14), B}, {NextInCity(13), 0}, {FirstOf(B), 14}, {NextInCity(14), 21}}},
        {"the only general of a list", {}, 31, B,
         {{CityOf(31), B}, {FirstOf(Single), 0}, {FirstOf(B), 31}, {NextInCity(31), 21}}},
        {"into a city whose list holds no general", {}, 12, Empty,
         {{CityOf(12), Empty}, {NextInCity(11), 13}, {FirstOf(Empty), 12}, {NextInCity(12), -1}}},
        {"to its own city, third in its list: no link changes", {}, 13, A, {}},
        {"to its own city when it is first already", {}, 11, A, {}},
        {"with cityIndex -1, in no list: no list is unlinked", {}, 60, B,
         {{CityOf(60), B}, {FirstOf(B), 60}, {NextInCity(60), 21}}},
        {"a cityIndex above 47: the list that holds it is unlinked", {{CityOf(13), 48}}, 13, B,
         {{CityOf(13), B}, {NextInCity(12), 14}, {FirstOf(B), 13}, {NextInCity(13), 21}}},
        {"a stale cityIndex: unlinked where it is, not where it says", {{CityOf(13), 22}}, 13, B,
         {{CityOf(13), B}, {NextInCity(12), 14}, {FirstOf(B), 13}, {NextInCity(13), 21}}},
        {"a stale cityIndex, moved to the list that holds it: not linked again", {{CityOf(13), 22}}, 13, A,
         {{CityOf(13), A}}},
        {"the end value -1 after the general passes to its predecessor", {{NextInCity(12), -1}}, 12, B,
         {{CityOf(12), B}, {NextInCity(11), -1}, {FirstOf(B), 12}, {NextInCity(12), 21}}},
    };
    // clang-format on
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFixture fixture(Patched(CityListFixture(), c.setup));
        ASSERT_TRUE(fixture.load());
        SaveContext& save = fixture.save();

        EXPECT_EQ(MoveGeneralToCity(save, c.slot, c.city), EditResult::Done);
        EXPECT_TRUE(SameBytes(Patched(fixture.original(), c.changes), fixture.current()));
        if (IsConsistent(fixture.original())) {
            EXPECT_TRUE(IsConsistent(fixture.current())) << "a consistent save stays so";
        }
    }
}

// General 60 is in no list, whatever a list's first general (44's) says. The walk of a
// list stops at a link that is no roster slot, or where it comes back to a
// general it passed, and unlinks nothing there; the general goes first in
// the new city. Where a bad link would lead if it were followed as a slot,
// the fixture puts 60, so that following it would unlink there and show.
TEST(MoveGeneralToCity, StopsTheWalkOfAListThatDoesNotHoldTheGeneral)
{
    constexpr int E = 44;
    const std::vector<Patch> moved = {{CityOf(60), B}, {FirstOf(B), 60}, {NextInCity(60), 21}};
    struct Case {
        const char* what;
        std::vector<Patch> list;
    };
    const std::vector<Case> cases = {
        {"ending in 0", {{FirstOf(E), 51}, {NextInCity(51), 52}, {NextInCity(52), 0}, {NextInCity(0), 60}}},
        {"ending in -1", {{FirstOf(E), 51}, {NextInCity(51), 52}, {NextInCity(52), -1}, {NextInCity(-1), 60}}},
        {"ending in 256", {{FirstOf(E), 51}, {NextInCity(51), 52}, {NextInCity(52), 256}, {NextInCity(256), 60}}},
        {"ending in 2^31 - 1", {{FirstOf(E), 51}, {NextInCity(51), 52}, {NextInCity(52), INT32_MAX}}},
        {"ending in -2^31", {{FirstOf(E), 51}, {NextInCity(51), 52}, {NextInCity(52), INT32_MIN}}},
        {"empty, firstGeneral 0", {{FirstOf(E), 0}, {NextInCity(0), 60}}},
        {"a two-general cycle", {{FirstOf(E), 51}, {NextInCity(51), 52}, {NextInCity(52), 51}}},
        {"a general linked to itself", {{FirstOf(E), 51}, {NextInCity(51), 51}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFixture fixture(Patched(CityListFixture(), c.list));
        ASSERT_TRUE(fixture.load());
        SaveContext& save = fixture.save();
        EXPECT_EQ(MoveGeneralToCity(save, 60, B), EditResult::Done);
        EXPECT_TRUE(SameBytes(Patched(fixture.original(), moved), fixture.current()));
    }
}

// The walk is bounded by the list's room, not shorter: with all 255 slots in
// the roster, a general at the end of a list through every record is found
// after 254 links.
TEST(MoveGeneralToCity, FindsTheLastGeneralOfAListThroughAll255Records)
{
    constexpr int E = 44;
    ByteVector bytes = CityListFixture();
    for (int slot = 1; slot <= 255; ++slot) {
        const std::int64_t id = 35284 + 206 * slot + 27;
        bytes[static_cast<std::size_t>(id)] = '0';
        bytes[static_cast<std::size_t>(id + 1)] = static_cast<std::uint8_t>('0' + slot / 100 % 10);
        bytes[static_cast<std::size_t>(id + 2)] = static_cast<std::uint8_t>('1' + slot % 9);
        PutI32(bytes, CityOf(slot), E);
    }
    PutI32(bytes, FirstOf(E), 255);
    for (int slot = 255; slot >= 2; --slot)
        PutI32(bytes, NextInCity(slot), slot - 1);
    PutI32(bytes, NextInCity(1), -7);
    test::MakeConsistent(bytes); // every other list empty, ending as its walk did
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    ASSERT_EQ(fixture.save().roster.count, 255);
    ASSERT_EQ(SaveLinks(bytes).cityList(E).members.size(), 255u);

    EXPECT_EQ(MoveGeneralToCity(fixture.save(), 1, Single), EditResult::Done);
    const ByteVector expected = Patched(
        fixture.original(), {{CityOf(1), Single}, {NextInCity(2), -7}, {FirstOf(Single), 1}, {NextInCity(1), -7}});
    EXPECT_TRUE(SameBytes(expected, fixture.current()));
}

// Lists that cannot be mended by a move: refused, naming the lists, and
// nothing is written.
TEST(MoveGeneralToCity, RefusesListsItCannotRelinkSafely)
{
    struct Case {
        const char* what;
        std::vector<Patch> setup;
        int slot;
        int city;
        EditResult result;
        std::vector<int> lists;
    };
    const std::vector<Case> cases = {
        {"a general in two lists",
         {{FirstOf(Empty), 12}, {NextInCity(12), 13}},
         13,
         B,
         EditResult::InSeveralLists,
         {A, Empty}},
        {"the list that holds it cycles", {{NextInCity(14), 12}}, 13, B, EditResult::ListCycles, {A}},
        {"the target list cycles", {{NextInCity(22), 21}}, 13, B, EditResult::ListCycles, {B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFixture fixture(Patched(CityListFixture(), c.setup));
        ASSERT_TRUE(fixture.load());
        EXPECT_EQ(MoveGeneralToCity(fixture.save(), c.slot, c.city), c.result);
        EXPECT_EQ(fixture.save().refusedLists.lists, c.lists);
        EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
    }
}

TEST(MoveGeneralToCity, RefusesASlotOutsideTheRosterOrACityOutsideTheArea)
{
    SaveFixture fixture(CityListFixture());
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();
    struct Case {
        int slot;
        int city;
        EditResult result;
    };
    for (const Case& c : {Case{0, B, EditResult::SlotNotInRoster}, Case{-1, B, EditResult::SlotNotInRoster},
                          Case{161, B, EditResult::SlotNotInRoster}, Case{256, B, EditResult::SlotNotInRoster},
                          Case{11, -1, EditResult::CityOutOfRange}, Case{11, 48, EditResult::CityOutOfRange},
                          Case{11, INT_MAX, EditResult::CityOutOfRange}}) {
        EXPECT_EQ(MoveGeneralToCity(save, c.slot, c.city), c.result) << c.slot << " to " << c.city;
    }
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

// A write refused by the operating system ends the move with the file as it
// was: what was written is put back.
TEST(MoveGeneralToCity, AFailedWriteLeavesTheSaveAsItWas)
{
    SaveFixture fixture(CityListFixture());
    SaveContext& save = fixture.save();
    ASSERT_TRUE(test::LoadWith(save, fixture.path(), test::FailOnWrite(2)));
    try {
        (void)MoveGeneralToCity(save, 11, B);
        ADD_FAILURE() << "the write did not fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.outcome(), SaveOutcome::Unchanged);
    }
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

// Hand-made rulers and chains over the demo's records: ruler r's own
// general is slot r + 1 (eight rulers listed), and
//   ruler 0: 1 -> 20 -> 21 -> 22 -> 0
//   ruler 1: 2 -> 30 -> 0
//   ruler 2..7: own general -> 0
//   ruler record 8, present but not listed: 41 -> 42 -> 0
// general 40 serves no ruler (rulerIndex -1). serviceFlag is 0 in all of
// them, so that setting it shows.
ByteVector RulerChainFixture()
{
    ByteVector bytes = BuildDemoSave();
    EXPECT_EQ(bytes[116], 9);
    auto chain = [&bytes](int ruler, const std::vector<int>& slots) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            PutI32(bytes, RulerOf(slots[i]), ruler);
            PutI32(bytes, ServiceOf(slots[i]), 0);
            PutI32(bytes, NextInRuler(slots[i]), i + 1 < slots.size() ? slots[i + 1] : 0);
        }
    };
    for (int slot = 1; slot <= 160; ++slot)
        PutI32(bytes, RulerOf(slot), -1); // the demo's generals serve no ruler
    for (int ruler = 0; ruler < 8; ++ruler) {
        bytes[static_cast<std::size_t>(480 + 340 * ruler)] = static_cast<std::uint8_t>(ruler + 1);
        chain(ruler, {ruler + 1});
    }
    chain(0, {1, 20, 21, 22});
    chain(1, {2, 30});
    chain(-1, {40});
    bytes[480 + 340 * 8] = 41;
    chain(8, {41, 42});
    test::MakeConsistent(bytes); // out of the demo's own chains
    EXPECT_TRUE(IsConsistent(bytes));
    return bytes;
}

struct RulerCase {
    const char* what;
    std::vector<Patch> setup; // on top of RulerChainFixture
    int slot;
    int ruler;
    std::vector<Patch> changes;
};

// The general leaves the chain that holds it, gets
// serviceFlag 1 and the ruler's index, and is linked in behind the ruler's
// own general. The whole file is compared.
TEST(ChangeGeneralRuler, MovesTheGeneralFromItsChainToTheNewOne)
{
    // clang-format off
    const std::vector<RulerCase> cases = {
        {"from the middle of a chain", {}, 21, 1,
         {{NextInRuler(20), 22}, {ServiceOf(21), 1}, {RulerOf(21), 1}, {NextInRuler(2), 21}, {NextInRuler(21), 30}}},
        {"from the head of the chain, to a ruler with no other general", {}, 20, 2,
         {{NextInRuler(1), 21}, {ServiceOf(20), 1}, {RulerOf(20), 2}, {NextInRuler(3), 20}, {NextInRuler(20), 0}}},
        {"from the end of a chain", {}, 22, 1,
         {{NextInRuler(21), 0}, {ServiceOf(22), 1}, {RulerOf(22), 1}, {NextInRuler(2), 22}, {NextInRuler(22), 30}}},
        {"a general serving no ruler", {}, 40, 0,
         {{ServiceOf(40), 1}, {RulerOf(40), 0}, {NextInRuler(1), 40}, {NextInRuler(40), 20}}},
        {"a general whose ruler index is not listed", {{RulerOf(40), 8}}, 40, 0,
         {{ServiceOf(40), 1}, {RulerOf(40), 0}, {NextInRuler(1), 40}, {NextInRuler(40), 20}}},
        {"a general whose ruler index is beyond the list's room", {{RulerOf(40), 50}}, 40, 1,
         {{ServiceOf(40), 1}, {RulerOf(40), 1}, {NextInRuler(2), 40}, {NextInRuler(40), 30}}},
        {"from the chain of the ruler record that is not listed", {}, 42, 1,
         {{NextInRuler(41), 0}, {ServiceOf(42), 1}, {RulerOf(42), 1}, {NextInRuler(2), 42}, {NextInRuler(42), 30}}},
        {"a stale rulerIndex: unlinked where it is, not where it says", {{RulerOf(21), 5}}, 21, 1,
         {{NextInRuler(20), 22}, {ServiceOf(21), 1}, {RulerOf(21), 1}, {NextInRuler(2), 21}, {NextInRuler(21), 30}}},
        {"a general given the ruler whose chain holds it: not linked again", {}, 21, 0, {{ServiceOf(21), 1}}},
        {"the first of a chain given the ruler it has: the chain stays", {}, 20, 0, {{ServiceOf(20), 1}}},
        {"a ruler's own general given its own ruler: the chain stays", {}, 1, 0, {{ServiceOf(1), 1}}},
        {"a ruler's own general whose record names another ruler", {{RulerOf(2), 5}}, 2, 1,
         {{ServiceOf(2), 1}, {RulerOf(2), 1}}},
    };
    // clang-format on
    for (const RulerCase& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFixture fixture(Patched(RulerChainFixture(), c.setup));
        ASSERT_TRUE(fixture.load());
        SaveContext& save = fixture.save();
        ASSERT_EQ(save.rulerList.count, 8);

        EXPECT_EQ(ChangeGeneralRuler(save, c.slot, c.ruler), EditResult::Done);
        EXPECT_TRUE(SameBytes(Patched(fixture.original(), c.changes), fixture.current()));
    }
}

// General 30 names ruler 0 but is in ruler 1's chain: it is unlinked from
// there. Ruler 0's chain, whatever it ends in, is walked to its end and
// left alone. As for the city lists, 30 lies where a bad link would lead.
TEST(ChangeGeneralRuler, UnlinksFromTheChainThatHoldsTheGeneral)
{
    const std::vector<Patch> given
        = {{NextInRuler(2), 0}, {ServiceOf(30), 1}, {RulerOf(30), 2}, {NextInRuler(3), 30}, {NextInRuler(30), 0}};
    struct Case {
        const char* what;
        std::vector<Patch> chain;
    };
    const std::vector<Case> cases = {
        {"ending in 0", {{NextInRuler(0), 30}}},
        {"ending in -1", {{NextInRuler(22), -1}, {NextInRuler(-1), 30}}},
        {"ending in 256", {{NextInRuler(22), 256}, {NextInRuler(256), 30}}},
        {"ending in 2^31 - 1", {{NextInRuler(22), INT32_MAX}}},
        {"a cycle", {{NextInRuler(22), 20}}},
        {"a general linked to itself", {{NextInRuler(21), 21}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Patch> setup = c.chain;
        setup.push_back({RulerOf(30), 0});
        SaveFixture fixture(Patched(RulerChainFixture(), setup));
        ASSERT_TRUE(fixture.load());
        EXPECT_EQ(ChangeGeneralRuler(fixture.save(), 30, 2), EditResult::Done);
        EXPECT_TRUE(SameBytes(Patched(fixture.original(), given), fixture.current()));
    }
}

TEST(ChangeGeneralRuler, RefusesWhatItCannotLink)
{
    struct Case {
        const char* what;
        int rulerSlot2; // the entry of ruler 2
        int slot;
        int ruler;
        EditResult result;
    };
    const std::vector<Case> cases = {
        {"a ruler's own general given another ruler", 3, 1, 1, EditResult::RulersOwnGeneral},
        {"the last listed ruler's own general", 3, 8, 0, EditResult::RulersOwnGeneral},
        {"the own general of the ruler record that is not listed", 3, 41, 0, EditResult::RulersOwnGeneral},
        {"the ruler record that is present but not listed", 3, 40, 8, EditResult::RulerNotListed},
        {"ruler -1", 3, 40, -1, EditResult::RulerNotListed},
        {"ruler 50", 3, 40, 50, EditResult::RulerNotListed},
        {"a ruler whose entry is 0", 0, 40, 2, EditResult::RulerWithoutGeneral},
        {"a ruler whose entry is beyond the roster", 161, 40, 2, EditResult::RulerWithoutGeneral},
        {"slot 0", 3, 0, 1, EditResult::SlotNotInRoster},
        {"a slot beyond the roster", 3, 161, 1, EditResult::SlotNotInRoster},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteVector bytes = RulerChainFixture();
        bytes[480 + 340 * 2] = static_cast<std::uint8_t>(c.rulerSlot2);
        SaveFixture fixture(bytes);
        ASSERT_TRUE(fixture.load());
        SaveContext& save = fixture.save();
        EXPECT_EQ(ChangeGeneralRuler(save, c.slot, c.ruler), c.result);
        EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
    }
}

TEST(ChangeGeneralRuler, RefusesChainsItCannotRelinkSafely)
{
    struct Case {
        const char* what;
        std::vector<Patch> setup;
        int slot;
        int ruler;
        EditResult result;
        std::vector<int> chains;
    };
    const std::vector<Case> cases = {
        {"a general in two chains", {{NextInRuler(30), 21}}, 21, 2, EditResult::InSeveralLists, {0, 1}},
        {"the chain that holds it cycles", {{NextInRuler(22), 1}}, 21, 2, EditResult::ListCycles, {0}},
        {"the target chain cycles", {{NextInRuler(30), 2}}, 21, 1, EditResult::ListCycles, {1}},
        {"a ruler's own general in a chain that leads back to it",
         {{NextInRuler(22), 1}},
         1,
         0,
         EditResult::ListCycles,
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFixture fixture(Patched(RulerChainFixture(), c.setup));
        ASSERT_TRUE(fixture.load());
        EXPECT_EQ(ChangeGeneralRuler(fixture.save(), c.slot, c.ruler), c.result);
        EXPECT_EQ(fixture.save().refusedLists.lists, c.chains);
        EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
    }
}

// The Save command as one edit: the general's values, its move and its new
// ruler. Reading the general then shows the city and ruler given.
TEST(SaveGeneralChanges, LeavesTheGeneralWhereItWasSent)
{
    ByteVector bytes = RulerChainFixture();
    SetCityList(bytes, A, {11, 21, 12}, 0);
    SetCityList(bytes, B, {22}, 0);
    test::MakeConsistent(bytes);
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();

    GeneralEdit edit;
    ASSERT_EQ(ReadGeneral(save, 21, edit), EditResult::Done);
    ASSERT_EQ(edit.cityIndex, A);
    ASSERT_EQ(edit.rulerIndex, 0);

    edit.force = 99;
    ASSERT_EQ(SaveGeneralChanges(save, 21, {edit, B, 1}), EditResult::Done);

    const ByteVector expected = Patched(fixture.original(),
                                        {{CityOf(21), B},
                                         {NextInCity(11), 12},
                                         {FirstOf(B), 21},
                                         {NextInCity(21), 22},
                                         {NextInRuler(20), 22},
                                         {ServiceOf(21), 1},
                                         {RulerOf(21), 1},
                                         {NextInRuler(2), 21},
                                         {NextInRuler(21), 30}});
    ByteVector withForce = expected;
    test::PutU16(withForce, 35284 + 206 * 21 + 70, 99);
    EXPECT_TRUE(SameBytes(withForce, fixture.current()));
    EXPECT_TRUE(IsConsistent(fixture.current()));

    GeneralEdit again;
    ASSERT_EQ(ReadGeneral(save, 21, again), EditResult::Done);
    EXPECT_EQ(again.cityIndex, B);
    EXPECT_EQ(again.rulerIndex, 1);
    EXPECT_EQ(again.force, 99);
}

// A refusal of any step writes nothing of the others; a city or ruler equal
// to the general's own moves and relinks nothing.
TEST(SaveGeneralChanges, IsAllOrNothing)
{
    SaveFixture fixture(RulerChainFixture());
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();
    GeneralEdit edit;
    ASSERT_EQ(ReadGeneral(save, 1, edit), EditResult::Done);
    edit.force = 77;
    EXPECT_EQ(SaveGeneralChanges(save, 1, {edit, A, 2}), EditResult::RulersOwnGeneral);
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current())) << "neither the force nor the move";

    ASSERT_EQ(SaveGeneralChanges(save, 1, {edit, edit.cityIndex, edit.rulerIndex}), EditResult::Done);
    ByteVector onlyForce = fixture.original();
    test::PutU16(onlyForce, 35284 + 206 * 1 + 70, 77);
    EXPECT_TRUE(SameBytes(onlyForce, fixture.current()));
}

} // namespace
} // namespace velmar
