#include "save/Links.h"
#include "save/SaveLayout.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;

// An edit whose bytes are no link bytes skips the check of the lists, so
// every byte whose change can change a list must be one. Each byte of the
// header, of the first and last ruler record before the city area, of the
// first and last city and of the first and last general is changed in turn
// on a consistent save.
TEST(Links, EveryByteTheListsAreMadeOfIsALinkByte)
{
    const test::ByteVector save = test::SaveFixture().original();
    ASSERT_TRUE(IsConsistent(save));
    const std::pair<std::int64_t, std::int64_t> areas[] = {
        {0, Ruler::areaStart},
        {Ruler::Record(0), Ruler::recordSize},
        {Ruler::Record(31), Ruler::recordSize},
        {City::Record(0), City::recordSize},
        {City::Record(47), City::recordSize},
        {General::Record(1), General::recordSize},
        {General::Record(160), General::recordSize},
    };
    int linkBytes = 0;
    for (const auto& [start, size] : areas)
        for (std::int64_t at = start; at < start + size; ++at) {
            test::ByteVector changed = save;
            for (const std::uint8_t value : std::initializer_list<std::uint8_t>{0x00, 0x01, 0x07, 0xFF}) {
                changed[static_cast<std::size_t>(at)] = value;
                if (!IsConsistent(changed)) {
                    EXPECT_TRUE(IsLinkByte(at)) << "offset " << at;
                    break;
                }
            }
            linkBytes += IsLinkByte(at);
        }
    // The fields themselves: rulerCountByte, two rulerSlots, two firstGenerals,
    // and two generals' ID, rulerIndex, cityIndex, nextInRuler, nextInCity.
    EXPECT_EQ(linkBytes, 1 + 2 + 2 * 4 + 2 * (3 + 4 * 4));
}

} // namespace
} // namespace velmar
