/*
 * Checks the scan that finds generals at odds with the save's other records. FindSenseWarnings
 * reads the general slots up to a roster count and reports two things: a general whose ruler
 * differs from the ruler holding its city, and an item held by more than one general.
 * AddedSenseWarnings compares an image before and after an edit and keeps only the warnings the
 * edit brings. Each test starts from CalmSave, which gives nothing, then patches single generals
 * with Place and Give, so every warning traces to those patches.
 */
#include "save/GameSense.h"
#include "save/SaveLayout.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velmar {

// gtest prints a SenseWarning in failure messages through this overload. It finds the overload by
// argument-dependent lookup in velmar, which would miss it inside the anonymous namespace below.
void PrintTo(const SenseWarning& w, std::ostream* out)
{
    *out << (w.kind == SenseWarning::Kind::InAnotherRulersCity ? "in another ruler's city" : "item held twice")
         << " slots";
    for (const int slot : w.slots)
        *out << " " << slot;
    *out << " ruler " << w.generalRuler << " city " << w.city << " held by " << w.cityRuler << " item " << w.item;
}

namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
using Kind = SenseWarning::Kind;

// Slots above 20 are outside the scan; slot 21 in the second test gives no warning for that
// reason.
constexpr int rosterCount = 20;

// A save whose generals give no warning: ruler 0 holds every city, each
// general serves ruler 0 in city 0 and holds nothing.
test::ByteVector CalmSave()
{
    // Starts from the fixture's original bytes. Item 0, held by every general here, gives no
    // warning, as the assertion in the first test shows.
    test::ByteVector bytes = test::SaveFixture().original();
    for (int city = 0; city < City::count; ++city)
        test::PutI32(bytes, City::Record(city) + City::rulerIndex, 0);
    for (int slot = General::firstSlot; slot <= General::lastSlot; ++slot) {
        test::PutI32(bytes, General::Record(slot) + General::rulerIndex, 0);
        test::PutI32(bytes, General::Record(slot) + General::cityIndex, 0);
        test::PutU16(bytes, General::Record(slot) + General::heldItem, 0);
    }
    return bytes;
}

// Writes the general's ruler and city as four-byte values at their record offsets.
void Place(test::ByteVector& bytes, int slot, int ruler, int city)
{
    test::PutI32(bytes, General::Record(slot) + General::rulerIndex, ruler);
    test::PutI32(bytes, General::Record(slot) + General::cityIndex, city);
}

// The held item is a two-byte field.
void Give(test::ByteVector& bytes, int slot, int item)
{
    test::PutU16(bytes, General::Record(slot) + General::heldItem, item);
}

TEST(GameSense, AGeneralInACityAnotherRulerHoldsIsNamedWithBothRulers)
{
    test::ByteVector bytes = CalmSave();
    // The calm save gives nothing first, so the warning below comes from the two patches alone.
    ASSERT_TRUE(FindSenseWarnings(bytes, rosterCount).empty());
    test::PutI32(bytes, City::Record(5) + City::rulerIndex, 2);
    Place(bytes, 3, 1, 5);
    const std::vector<SenseWarning> expected{
        {.kind = Kind::InAnotherRulersCity, .slots = {3}, .generalRuler = 1, .city = 5, .cityRuler = 2}};
    EXPECT_EQ(FindSenseWarnings(bytes, rosterCount), expected);
}

// None of these is at odds with the save's records.
TEST(GameSense, GeneralsAndCitiesWithoutARulerOrOutsideTheCitiesGiveNoWarning)
{
    test::ByteVector bytes = CalmSave();
    test::PutI32(bytes, City::Record(5) + City::rulerIndex, 2);
    test::PutI32(bytes, City::Record(6) + City::rulerIndex, -1);
    Place(bytes, 3, -1, 5);              // a free general in a held city
    Place(bytes, 4, 1, 6);               // a general in a city no ruler holds
    Place(bytes, 7, 1, City::count);     // no city at all
    Place(bytes, 8, 2, 5);               // at home
    Place(bytes, rosterCount + 1, 1, 5); // past the roster
    Give(bytes, rosterCount + 1, 9);
    // Slot 9 holds item 9, like slot 21, but 21 lies past the roster, so the item has one holder
    // in the scan.
    Give(bytes, 9, 9);
    EXPECT_TRUE(FindSenseWarnings(bytes, rosterCount).empty());
}

TEST(GameSense, AnItemHeldByMoreThanOneGeneralNamesEveryHolder)
{
    test::ByteVector bytes = CalmSave();
    Give(bytes, 9, 7);
    Give(bytes, 2, 7);
    Give(bytes, 11, 7);
    Give(bytes, 4, 8);
    // The holders are listed in ascending slot order, not in the order they were given. Item 8 has
    // one holder and gives nothing.
    const std::vector<SenseWarning> expected{{.kind = Kind::ItemHeldTwice, .slots = {2, 9, 11}, .item = 7}};
    EXPECT_EQ(FindSenseWarnings(bytes, rosterCount), expected);
}

TEST(GameSense, AnEditAddsOnlyWhatTheSaveDidNotGiveBefore)
{
    test::ByteVector before = CalmSave();
    test::PutI32(before, City::Record(5) + City::rulerIndex, 2);
    Place(before, 3, 1, 5);
    Give(before, 2, 7);
    Give(before, 9, 7);
    // The image before the edit already has one warning of each kind.
    ASSERT_EQ(FindSenseWarnings(before, rosterCount).size(), 2u);

    test::ByteVector after = before;
    EXPECT_TRUE(AddedSenseWarnings(before, after, rosterCount).empty());
    Place(after, 4, 1, 5);
    Give(after, 12, 7);
    const std::vector<SenseWarning> expected{
        {.kind = Kind::InAnotherRulersCity, .slots = {4}, .generalRuler = 1, .city = 5, .cityRuler = 2},
        {.kind = Kind::ItemHeldTwice, .slots = {2, 9, 12}, .item = 7}};
    // Slot 3's unchanged warning is not repeated. The item warning returns because its holders
    // grew to include slot 12, and it lists all three holders. The city warning comes before the
    // item warning.
    EXPECT_EQ(AddedSenseWarnings(before, after, rosterCount), expected);

    // A holder letting the item go adds nothing, though two still hold it.
    test::ByteVector fewer = after;
    Give(fewer, 9, 0);
    // The holders shrink from 2, 9, 12 to 2 and 12, which counts as nothing new.
    EXPECT_TRUE(AddedSenseWarnings(after, fewer, rosterCount).empty());
}

TEST(GameSense, AnImageCutShortIsReadWithoutFaultAndGivesNoWarningForWhatIsMissing)
{
    const test::ByteVector bytes = CalmSave();
    // The span ends where slot 3's record begins, so the scan must stop at the image's end rather
    // than read slots 3 to 20 past it.
    const std::span<const std::uint8_t> cut(bytes.data(), static_cast<std::size_t>(General::Record(3)));
    EXPECT_TRUE(FindSenseWarnings(cut, rosterCount).empty());
}

} // namespace
} // namespace velmar
