// The report of a failed whole-file comparison: a wrong field name there
// would send the reader to the wrong record.

#include "save/SaveLayout.h"
#include "support/ByteDifference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;

// Each offset must be named by its area: the header, a ruler, city or general record, the gap
// between the city and general areas, or past the last general record. Where the offset falls
// inside a field, the name also gives the byte within that field and the field's size.
TEST(ByteDifference, NamesTheFieldAnOffsetFallsIn)
{
    const struct {
        SaveLayout::Offset offset;
        const char* field;
    } cases[] = {
        {SaveLayout::rulerCountByte, "the header's rulerCountByte"},
        {3, "the header, byte 3 of the header"},
        {Ruler::Record(2) + Ruler::domesticStock + 17, "ruler record 2's domesticStock, byte 17 of 245"},
        {Ruler::Record(0) + 1, "ruler record 0, byte 1 of its record (the ruler area)"},
        {City::Record(0), "city 0, byte 0 of its record"},
        {City::Record(47) + City::money + 3, "city 47's money, byte 3 of 4"},
        {City::Record(City::count), "between the city and general areas"},
        {General::Record(1) + General::generalId, "general slot 1's generalId (the roster), byte 0 of 3"},
        {General::Record(7) + General::force + 1, "general slot 7's force, byte 1 of 2"},
        {General::Record(255) + General::nextInCity + 3, "general slot 255's nextInCity, byte 3 of 4"},
        {General::Record(3) + 100, "general slot 3, byte 100 of its record"},
        {General::Record(256), "past the general records"},
    };
    // The offset is streamed into the failure so a wrong name shows which case produced it.
    for (const auto& c : cases)
        EXPECT_EQ(test::FieldAt(c.offset), c.field) << c.offset;
}

// Equal files give an empty report. Three changed bytes make two runs, the two adjacent force
// bytes and the single money byte. Runs are listed in offset order, and the first line names the
// first run.
TEST(ByteDifference, GivesTheFirstOffsetAndFieldOfEachRun)
{
    const std::vector<std::uint8_t> expected(General::Record(10), 0);
    EXPECT_EQ(test::ByteDifference(expected, expected), "");

    std::vector<std::uint8_t> actual = expected;
    const auto force = General::Record(4) + General::force;
    actual[static_cast<std::size_t>(force)] = 0x12;
    actual[static_cast<std::size_t>(force + 1)] = 0x34;
    actual[static_cast<std::size_t>(City::Record(5) + City::money)] = 0xFF;
    EXPECT_EQ(test::ByteDifference(expected, actual),
              "3 bytes differ in 2 runs, the first at offset " + std::to_string(City::Record(5) + City::money)
                  + " in city 5's money, byte 0 of 4:\n  offset " + std::to_string(City::Record(5) + City::money)
                  + " (city 5's money, byte 0 of 4): 0xFF, expected 0x00\n  offset " + std::to_string(force) + " to "
                  + std::to_string(force + 1) + " (general slot 4's force, byte 0 of 2): 0x12, expected 0x00");

    // Files of different lengths are reported by their lengths, with no byte runs.
    const std::vector<std::uint8_t> longer(expected.size() + 2, 0);
    EXPECT_EQ(test::ByteDifference(expected, longer),
              "the file is " + std::to_string(longer.size()) + " bytes long, expected "
                  + std::to_string(expected.size()) + "; the shorter one is the start of the other");
}

} // namespace
} // namespace velmar
