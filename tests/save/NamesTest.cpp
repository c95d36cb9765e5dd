#include "data/ReferenceTables.h"
#include "save/Names.h"
#include "save/SaveLayout.h"
#include "support/GeneralFields.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

namespace Ruler = SaveLayout::Ruler;
using test::ByteVector;
using test::SaveFixture;

std::string_view NameOfId(int id)
{
    return GeneralNames[static_cast<std::size_t>(id)];
}

// A general's name gives the slots that hold it; a ruler's, the rulers
// whose own general it is; a name the save does not hold gives none.
TEST(Names, GiveTheSlotsAndRulersThatHoldAName)
{
    ByteVector bytes = SaveFixture().original();
    test::PutGeneralId(bytes, 7, "135");
    test::PutGeneralId(bytes, 9, "135");
    const int rulerSlot = bytes[static_cast<std::size_t>(Ruler::Record(1) + Ruler::rulerSlot)];
    test::PutGeneralId(bytes, rulerSlot, "001"); // 丁奉, no other ruler
    bytes[static_cast<std::size_t>(Ruler::Record(3) + Ruler::rulerSlot)] = static_cast<std::uint8_t>(rulerSlot);
    bytes[static_cast<std::size_t>(Ruler::Record(4) + Ruler::rulerSlot)] = 0; // shown as "NULL"
    for (int slot = 1; slot <= 160; ++slot)
        if (slot != 7 && slot != 9 && test::GeneralIdAt(bytes, slot) == 135)
            test::PutGeneralId(bytes, slot, "001");
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    const SaveContext& save = fixture.save();

    EXPECT_EQ(SlotsNamed(save, NameOfId(135)), (std::vector<int>{7, 9}));
    EXPECT_EQ(SlotsNamed(save, std::string(NameOfId(135)) + "  "), (std::vector<int>{7, 9}));
    EXPECT_EQ(RulersNamed(save, NameOfId(1)), (std::vector<int>{1, 3}));
    EXPECT_EQ(RulerGeneralId(save, 1), 1);
    EXPECT_EQ(RulerGeneralId(save, 4), -1);
    EXPECT_EQ(RulerGeneralId(save, save.rulerList.count), -1);
    EXPECT_TRUE(RulersNamed(save, "NULL").empty());
    EXPECT_TRUE(SlotsNamed(save, "nobody").empty());
}

} // namespace
} // namespace velmar
