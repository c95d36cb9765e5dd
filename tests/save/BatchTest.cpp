/*
 * Checks the batch edits of generals and cities against the one-at-a-time edit path and against
 * the rules of a transaction. Each test loads a SaveFixture on the demo save and runs EditGenerals
 * or EditCities in dry-run or write mode. It then compares the file's bytes, the reported changes
 * and refusals, and the history and backup lists. OneByOne replays a batch through ReadGeneral and
 * SaveGeneralChanges on a separate fixture, so that the batch's file can be compared byte for byte
 * with that replay.
 */
#include "save/Backups.h"
#include "save/Batch.h"
#include "save/Edits.h"
#include "save/GeneralRecord.h"
#include "save/History.h"
#include "save/Links.h"
#include "save/SaveLayout.h"
#include "save/Undo.h"
#include "support/Consistent.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

namespace General = SaveLayout::General;
using test::ByteVector;
using test::GetI32;
using test::GetU16;
using test::SameBytes;
using test::SaveFixture;

// Roster slots, from 1 to the roster count that SaveLinks reads, whose 32-bit field at the given
// record offset equals the value.
std::vector<int> SlotsWhere(const ByteVector& bytes, std::int64_t field, std::int32_t value)
{
    std::vector<int> slots;
    const SaveLinks links(bytes);
    for (int slot = 1; slot <= links.rosterCount(); ++slot)
        if (GetI32(bytes, General::Record(slot) + field) == value)
            slots.push_back(slot);
    return slots;
}

// Every roster slot from 1 to the roster count, in order.
std::vector<int> EverySlot(const ByteVector& bytes)
{
    std::vector<int> slots;
    for (int slot = 1; slot <= SaveLinks(bytes).rosterCount(); ++slot)
        slots.push_back(slot);
    return slots;
}

// The batch's changes made one general at a time, as the general command
// makes them: one edit each, in slot order.
ByteVector OneByOne(const ByteVector& start, const BatchEdit& edit)
{
    // A fixture of its own, so the replay never touches the fixture the batch wrote.
    SaveFixture fixture(start);
    fixture.load();
    SaveContext& save = fixture.save();
    for (const int slot : edit.slots) {
        GeneralEdit values;
        EXPECT_EQ(ReadGeneral(save, slot, values), EditResult::Done);
        for (const BatchValue& given : edit.values) {
            // Each value replaces only the bits outside keptBits; e.g. a member 0x1000 with value
            // 9 and keptBits 0xF800 becomes 0x1000|9.
            std::int32_t& member = GeneralFieldRow(given.field).of(values);
            member = (member & given.keptBits) | (given.value & ~given.keptBits);
        }
        // The batch's optional city and ruler go with each general's changes, as the general
        // command passes them.
        GeneralChanges changes{values, edit.city, edit.ruler};
        EXPECT_EQ(SaveGeneralChanges(save, slot, changes), EditResult::Done) << slot;
    }
    return fixture.current();
}

// A batch over a ruler's generals, a city's and every general is the same
// file as the single edits in slot order, one transaction: one backup, one
// history record, and one undo takes it all back.
TEST(Batch, IsTheSingleEditsInSlotOrderAsOneTransaction)
{
    const ByteVector demo = SaveFixture().original();
    struct Case {
        const char* what;
        std::vector<int> slots;
        std::optional<int> city, ruler;
    };
    // The four cases cover ruler 1's generals moved to city 9, one city's generals moved to city
    // 22, the whole roster with no move, and three generals moved to city 12 and ruler 1.
    const Case cases[] = {
        {"a ruler's generals", SlotsWhere(demo, General::rulerIndex, 1), 9, std::nullopt},
        {"a city's generals", SlotsWhere(demo, General::cityIndex, test::GetI32(demo, test::CityOf(5))), 22,
         std::nullopt},
        {"every general", EverySlot(demo), std::nullopt, std::nullopt},
        {"movers to a new ruler",
         {test::SlotServing(demo, 2), test::SlotServing(demo, 3), test::OrdinarySlot(demo)},
         12,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.slots.empty());
        // Each case sets force 100 and bodyCurrent 77 on every slot it lists.
        BatchEdit edit{c.slots, {{FieldId::force, 100}, {FieldId::bodyCurrent, 77}}, c.city, c.ruler};
        SaveFixture fixture(demo);
        ASSERT_TRUE(fixture.load());
        const BatchResult result = EditGenerals(fixture.save(), edit);
        ASSERT_EQ(result.result, EditResult::Done);
        EXPECT_TRUE(result.refusals.empty());
        const ByteVector after = fixture.current();
        // The batch's file must equal the single-edit replay and the result's own after bytes.
        EXPECT_TRUE(SameBytes(OneByOne(demo, edit), after));
        EXPECT_TRUE(SameBytes(result.after, after));
        EXPECT_TRUE(IsConsistent(after));
        for (const int slot : c.slots)
            EXPECT_EQ(GetU16(after, General::Record(slot) + General::force), 100) << slot;
        // The reported changes are the whole-file comparison of the demo and the written file.
        EXPECT_EQ(CompareSaves(demo, after), result.changes);

        // One history record, one backup, and a single undo that brings back the demo.
        EXPECT_EQ(ReadHistory(fixture.save()).size(), 1u);
        EXPECT_EQ(ListBackups(fixture.save()).size(), 1u);
        EXPECT_EQ(UndoLastEdit(fixture.save()).result, EditResult::Done);
        EXPECT_TRUE(SameBytes(demo, fixture.current()));
    }
}

// One general that refuses stops the whole batch: nothing is written, no
// backup or history is made, and every general that refused is named.
TEST(Batch, OneRefusingGeneralRefusesTheWholeAndIsNamed)
{
    // Ruler 0's own general and ruler 2's own general cannot move to ruler 1. The ordinary general
    // between them could, yet nothing is written for any of them.
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    const ByteVector& demo = fixture.original();
    const int rulersOwn = demo[static_cast<std::size_t>(SaveLayout::Ruler::Record(0) + SaveLayout::Ruler::rulerSlot)];
    const int another = demo[static_cast<std::size_t>(SaveLayout::Ruler::Record(2) + SaveLayout::Ruler::rulerSlot)];
    const int ordinary = test::OrdinarySlot(demo);
    BatchEdit edit{{another, ordinary, rulersOwn}, {{FieldId::level, 9}}, std::nullopt, 1};

    // Dry run and write must refuse alike, and neither may write.
    for (const BatchMode mode : {BatchMode::DryRun, BatchMode::Write}) {
        const BatchResult result = EditGenerals(fixture.save(), edit, mode);
        EXPECT_EQ(result.result, EditResult::RulersOwnGeneral);
        ASSERT_EQ(result.refusals.size(), 2u);
        // Refusals come in slot order, whatever order the edit lists its slots in.
        EXPECT_EQ(result.refusals[0].slot, std::min(rulersOwn, another));
        EXPECT_EQ(result.refusals[1].slot, std::max(rulersOwn, another));
        EXPECT_EQ(result.refusals[1].why, EditResult::RulersOwnGeneral);
        EXPECT_TRUE(result.after.empty());
    }
    EXPECT_TRUE(SameBytes(demo, fixture.current()));
    EXPECT_TRUE(ReadHistory(fixture.save()).empty());
    EXPECT_TRUE(ListBackups(fixture.save()).empty());

    // A slot past the roster is refused too; the ordinary slot alone does not let the batch
    // through.
    edit.slots = {ordinary, 999};
    EXPECT_EQ(EditGenerals(fixture.save(), edit).refusals.front().slot, 999);
    EXPECT_TRUE(SameBytes(demo, fixture.current()));
}

// A dry run tells what the write would change, and every refusal, writing
// nothing; the write then changes exactly that.
TEST(Batch, ADryRunWritesNothingAndTellsWhatTheWriteDoes)
{
    // A dry run's changes and after bytes must match exactly those of the write that follows.
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    const ByteVector demo = fixture.original();
    const BatchEdit edit{SlotsWhere(demo, General::rulerIndex, 2), {{FieldId::intellect, 3}}, 30, std::nullopt};
    const BatchResult dry = EditGenerals(fixture.save(), edit, BatchMode::DryRun);
    ASSERT_EQ(dry.result, EditResult::Done);
    EXPECT_FALSE(dry.changes.empty());
    EXPECT_TRUE(SameBytes(demo, fixture.current()));
    EXPECT_TRUE(ReadHistory(fixture.save()).empty());

    const BatchResult written = EditGenerals(fixture.save(), edit);
    ASSERT_EQ(written.result, EditResult::Done);
    EXPECT_EQ(dry.changes, written.changes);
    EXPECT_TRUE(SameBytes(dry.after, fixture.current()));
}

// keptBits keep each general's own bits; the rest become the value's.
TEST(Batch, KeptBitsStayAsEachGeneralHasThem)
{
    // Slot 3 starts with every troop bit set and slot 4 with only 0x1000. The batch gives value 9
    // and keeps 0xF800, so slot 3 becomes 0xF809 and slot 4 becomes 0x1009.
    ByteVector bytes = SaveFixture().original();
    test::PutU16(bytes, General::Record(3) + General::troopTypes, 0xF800 | 0x7FF);
    test::PutU16(bytes, General::Record(4) + General::troopTypes, 0x1000);
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    const BatchEdit edit{{3, 4}, {{FieldId::troopTypes, 1 | 8, 0xF800}}, std::nullopt, std::nullopt};
    ASSERT_EQ(EditGenerals(fixture.save(), edit).result, EditResult::Done);
    EXPECT_EQ(GetU16(fixture.current(), General::Record(3) + General::troopTypes), 0xF800 | 9);
    EXPECT_EQ(GetU16(fixture.current(), General::Record(4) + General::troopTypes), 0x1000 | 9);
}

// A batch that changes nothing writes nothing and records nothing.
TEST(Batch, ABatchThatChangesNothingWritesNothing)
{
    // Writing a general's own force back changes no byte, so nothing is recorded.
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    const int slot = test::OrdinarySlot(fixture.original());
    const std::int32_t force = GetU16(fixture.original(), General::Record(slot) + General::force);
    // The empty braces leave city and ruler as no move.
    const BatchResult result = EditGenerals(fixture.save(), {{slot}, {{FieldId::force, force}}, {}, {}});
    EXPECT_EQ(result.result, EditResult::Done);
    EXPECT_TRUE(result.changes.empty());
    EXPECT_TRUE(ReadHistory(fixture.save()).empty());
}

// A batch of cities is one transaction: each city's values as WriteCity
// writes them, a change kept within the field's bounds, one history record
// that one undo takes back; a city outside the 48 refuses the whole.
TEST(Batch, CitiesAreGivenTheirValuesAsOneEdit)
{
    namespace City = SaveLayout::City;
    // Cities 7, 2 and 40 get defense raised by 500, capped at 65535, money set to the largest
    // 32-bit value, and reserve set to 12; city 3 is outside the batch and keeps its reserve.
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    const ByteVector demo = fixture.original();
    const CityBatchEdit edit{{7, 2, 40},
                             {{FieldId::defense, 500, 0, ValueForm::Add},
                              {FieldId::money, 0, 0, ValueForm::Largest},
                              {FieldId::reserve, 12}}};
    const BatchResult dry = EditCities(fixture.save(), edit, BatchMode::DryRun);
    ASSERT_EQ(dry.result, EditResult::Done);
    EXPECT_TRUE(SameBytes(demo, fixture.current()));

    const BatchResult result = EditCities(fixture.save(), edit);
    ASSERT_EQ(result.result, EditResult::Done);
    const ByteVector after = fixture.current();
    EXPECT_TRUE(SameBytes(dry.after, after));
    EXPECT_EQ(CompareSaves(demo, after), result.changes);
    for (const int city : edit.cities) {
        SCOPED_TRACE(city);
        const std::int64_t record = City::Record(city);
        // E.g. a defense of 65300 plus 500 stops at 65535.
        EXPECT_EQ(GetU16(after, record + City::defense), std::min(GetU16(demo, record + City::defense) + 500, 65535));
        EXPECT_EQ(GetI32(after, record + City::money), 2147483647);
        EXPECT_EQ(GetU16(after, record + City::reserve), 12);
    }
    EXPECT_EQ(GetU16(after, City::Record(3) + City::reserve), GetU16(demo, City::Record(3) + City::reserve));
    EXPECT_EQ(ReadHistory(fixture.save()).size(), 1u);
    EXPECT_EQ(UndoLastEdit(fixture.save()).result, EditResult::Done);
    EXPECT_TRUE(SameBytes(demo, fixture.current()));

    // City::count is one past the last city index, so that city refuses the whole batch and city 5
    // is not written either.
    const BatchResult refused = EditCities(fixture.save(), {{5, City::count}, {{FieldId::reserve, 1}}});
    EXPECT_EQ(refused.result, EditResult::CityOutOfRange);
    ASSERT_EQ(refused.refusals.size(), 1u);
    EXPECT_EQ(refused.refusals[0].slot, City::count);
    EXPECT_TRUE(SameBytes(demo, fixture.current()));
}

} // namespace
} // namespace velmar
