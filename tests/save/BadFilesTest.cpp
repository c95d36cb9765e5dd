// Strange and damaged files: each runs through the whole save model (every
// read, write, fill, move and ruler change, with the checks of the fuzz
// harness), and shows what the model makes of it.

#include "data/ReferenceTables.h"
#include "fuzz/WholeModel.h"
#include "save/CityRecord.h"
#include "save/DemoSave.h"
#include "save/GeneralRecord.h"
#include "save/Reassign.h"
#include "support/GeneralFields.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using test::ByteVector;
using test::GetI32;
using test::PutGeneralId;
using test::PutI32;
using test::SaveFixture;

// The whole model over the bytes, then a fresh load for the case's own checks.
void RunBadFile(const ByteVector& bytes, const std::function<void(SaveFixture&)>& check)
{
    EXPECT_NO_THROW(test::RunWholeModel(bytes.data(), bytes.size()));
    SaveFixture fixture(bytes);
    if (bytes.empty()) // SaveFixture makes the demo for no bytes
        test::WriteWholeFile(fixture.path(), bytes);
    check(fixture);
    EXPECT_EQ(fixture.current().size(), bytes.size());
}

TEST(BadFiles, EmptyAndShortFilesAreNoSaves)
{
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{65535}}) {
        SCOPED_TRACE(length);
        ByteVector bytes = BuildDemoSave();
        bytes.resize(length);
        RunBadFile(bytes, [&](SaveFixture& f) {
            EXPECT_FALSE(f.load());
            EXPECT_TRUE(test::SameBytes(bytes, f.current()));
        });
    }
}

TEST(BadFiles, GeneralIdsWithOtherBytesThanDigits)
{
    ByteVector bytes = BuildDemoSave();
    PutGeneralId(bytes, 1, "a9z"); // 5064: no ID, so no save
    RunBadFile(bytes, [](SaveFixture& f) { EXPECT_FALSE(f.load()); });

    bytes = BuildDemoSave();
    PutGeneralId(bytes, 5, "\xff\xff\xff"); // 22977, kept with a placeholder name
    PutGeneralId(bytes, 6, "9:9");          // 1009
    PutGeneralId(bytes, 7, "/00");          // -1 ends the roster
    RunBadFile(bytes, [](SaveFixture& f) {
        ASSERT_TRUE(f.load());
        EXPECT_EQ(f.save().roster.count, 6);
        EXPECT_EQ(f.save().roster.ids[5], 22977);
        EXPECT_EQ(GeneralNameOf(f.save().roster.ids[6]), "#1009");
        GeneralEdit g;
        EXPECT_EQ(ReadGeneral(f.save(), 5, g), EditResult::Done);
    });
}

TEST(BadFiles, ARosterThatRunsToTheEndOfTheFile)
{
    ByteVector bytes = BuildDemoSave();
    for (int slot = 1; slot <= General::lastSlot; ++slot)
        PutGeneralId(bytes, slot, "042");
    // The file ends inside slot 149's record, past its ID.
    bytes.resize(static_cast<std::size_t>(General::Record(149) + 100));
    RunBadFile(bytes, [](SaveFixture& f) {
        ASSERT_TRUE(f.load());
        EXPECT_EQ(f.save().roster.count, 149);
        GeneralEdit g;
        EXPECT_EQ(ReadGeneral(f.save(), 148, g), EditResult::Done);
        EXPECT_EQ(ReadGeneral(f.save(), 149, g), EditResult::RecordCutShort);
    });
}

TEST(BadFiles, ARecordCutByTheEndOfTheFile)
{
    ByteVector bytes = BuildDemoSave();
    const int slot = 150;
    bytes.resize(static_cast<std::size_t>(General::Record(slot) + General::nextInCity));
    RunBadFile(bytes, [&](SaveFixture& f) {
        ASSERT_TRUE(f.load());
        GeneralEdit g;
        EXPECT_EQ(ReadGeneral(f.save(), slot, g), EditResult::RecordCutShort);
        EXPECT_EQ(MoveGeneralToCity(f.save(), slot, 3), EditResult::RecordCutShort);
        EXPECT_TRUE(test::SameBytes(bytes, f.current()));
    });
}

// A city list and a ruler chain that end, or go on, in every odd way: the
// walks stop, the general that they do not reach is moved all the same.
TEST(BadFiles, EveryLinkValueInCityListsAndRulerChains)
{
    const std::vector<std::pair<const char*, std::function<void(ByteVector&, std::int64_t link, int slot)>>> ends = {
        {"0", [](ByteVector& b, std::int64_t at, int) { PutI32(b, at, 0); }},
        {"-1", [](ByteVector& b, std::int64_t at, int) { PutI32(b, at, -1); }},
        {"256", [](ByteVector& b, std::int64_t at, int) { PutI32(b, at, 256); }},
        {"2^31-1", [](ByteVector& b, std::int64_t at, int) { PutI32(b, at, INT_MAX); }},
        {"a self-link", [](ByteVector& b, std::int64_t at, int slot) { PutI32(b, at, slot); }},
        {"a cycle of two",
         [](ByteVector& b, std::int64_t at, int slot) {
             PutI32(b, at, 21);
             PutI32(b, General::Record(21) + General::nextInCity, slot);
             PutI32(b, General::Record(21) + General::nextInRuler, slot);
         }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        ByteVector bytes = BuildDemoSave();
        // City 40 holds slot 11 alone, then the odd end; slot 60 says it is
        // in city 40 but the list does not reach it.
        PutI32(bytes, City::Record(40) + City::firstGeneral, 11);
        end(bytes, General::Record(11) + General::nextInCity, 11);
        PutI32(bytes, General::Record(60) + General::cityIndex, 40);
        // Ruler 0's chain: its own general, then slot 11, then the odd end.
        const int own = bytes[static_cast<std::size_t>(Ruler::Record(0) + Ruler::rulerSlot)];
        PutI32(bytes, General::Record(own) + General::nextInRuler, 11);
        end(bytes, General::Record(11) + General::nextInRuler, 11);
        PutI32(bytes, General::Record(60) + General::rulerIndex, 0);

        RunBadFile(bytes, [&](SaveFixture& f) {
            ASSERT_TRUE(f.load());
            SaveContext& save = f.save();
            ASSERT_EQ(MoveGeneralToCity(save, 60, 7), EditResult::Done);
            ByteVector after = f.current();
            EXPECT_EQ(GetI32(after, City::Record(40) + City::firstGeneral), 11);
            EXPECT_EQ(GetI32(after, City::Record(7) + City::firstGeneral), 60);
            EXPECT_EQ(GetI32(after, General::Record(60) + General::cityIndex), 7);

            ASSERT_EQ(ChangeGeneralRuler(save, 60, 1), EditResult::Done);
            after = f.current();
            EXPECT_EQ(GetI32(after, General::Record(own) + General::nextInRuler), 11);
            EXPECT_EQ(GetI32(after, General::Record(60) + General::rulerIndex), 1);
        });
    }
}

TEST(BadFiles, RulerCountBytes)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {50, 49}, {51, 50}, {255, 50}};
    for (const auto& [countByte, listed] : cases) {
        SCOPED_TRACE(countByte);
        ByteVector bytes = BuildDemoSave();
        bytes[SaveLayout::rulerCountByte] = static_cast<std::uint8_t>(countByte);
        RunBadFile(bytes, [&](SaveFixture& f) {
            ASSERT_TRUE(f.load());
            EXPECT_EQ(f.save().rulerList.count, listed);
        });
    }
}

TEST(BadFiles, CurrentRulers)
{
    const std::pair<int, EditResult> cases[]
        = {{31, EditResult::Done}, {32, EditResult::NoStockRecord}, {255, EditResult::NoStockRecord}};
    for (const auto& [ruler, result] : cases) {
        SCOPED_TRACE(ruler);
        ByteVector bytes = BuildDemoSave();
        bytes[SaveLayout::rulerCountByte] = 255;
        bytes[SaveLayout::currentRuler] = static_cast<std::uint8_t>(ruler);
        RunBadFile(bytes, [&](SaveFixture& f) {
            ASSERT_TRUE(f.load());
            EXPECT_EQ(FillDomesticStock(f.save()), result);
            ByteVector expected = bytes;
            if (result == EditResult::Done) {
                // Ruler 31's stock ends at 11316, short of the city area.
                const std::int64_t stock = 480 + 340 * 31 + 40;
                for (int i = 0; i < 245; ++i)
                    expected[static_cast<std::size_t>(stock + i)] = static_cast<std::uint8_t>(i / 5 + 1);
                expected[static_cast<std::size_t>(stock + 256)] = 245;
            }
            EXPECT_TRUE(test::SameBytes(expected, f.current()));
        });
    }
}

} // namespace
} // namespace velmar
