/*
 * Checks three services over save images: the link checker, which must list every problem of each
 * hand-made defect in the city lists and ruler chains; repair, which must turn each defect into a
 * consistent save with exactly the expected link changes, as one transaction that undo reverses,
 * and leave a consistent save untouched; and the diff, which reports changes field by field.
 * ListFixture builds a demo save with known lists. Defects derives byte patches from it, and each
 * test patches a copy, runs a service, and compares bytes or results with the case's expectations.
 */
#include "save/Backups.h"
#include "save/DemoSave.h"
#include "save/Encoding.h"
#include "save/FieldChanges.h"
#include "save/History.h"
#include "save/Links.h"
#include "save/Repair.h"
#include "save/SaveLayout.h"
#include "save/Undo.h"
#include "support/Consistent.h"
#include "support/GeneralFields.h"
#include "support/MemoryKeptFiles.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using Kind = LinkProblem::Kind;
using test::ByteVector;
using test::Patch;
using test::Patched;
using test::PutI32;
using test::SameBytes;

using test::FirstOf;
using test::CityOf;
using test::NextInCity;
using test::RulerOf;
using test::NextInRuler;

// Over the demo's records, made consistent around these lists:
//   city 40: 11 -> 12 -> 13 -> 14 -> 0
//   city 41: 21 -> 22 -> 0
//   city 43: 31 -> 0
// and general 60 in no city (cityIndex -1, nextInCity 0).
constexpr int A = 40, B = 41, Single = 43;

ByteVector ListFixture()
{
    ByteVector bytes = BuildDemoSave();
    // Clears every general that already names one of the three cities, so that afterwards only the
    // slots listed below point at them.
    for (int slot = 1; slot <= 160; ++slot) {
        const std::int32_t city = test::GetI32(bytes, CityOf(slot));
        if (city == A || city == B || city == Single)
            PutI32(bytes, CityOf(slot), 0);
    }
    // Threads a list from the city's head field: each slot is written into the current link and
    // given the city as cityIndex, then the link moves on to that slot's nextInCity, and the last
    // link gets 0. For list(B, {21, 22}): FirstOf(41)=21, NextInCity(21)=22, NextInCity(22)=0.
    const auto list = [&](int city, std::vector<int> slots) {
        std::int64_t link = FirstOf(city);
        for (const int slot : slots) {
            PutI32(bytes, link, slot);
            PutI32(bytes, CityOf(slot), city);
            link = NextInCity(slot);
        }
        PutI32(bytes, link, 0);
    };
    list(A, {11, 12, 13, 14});
    list(B, {21, 22});
    list(Single, {31});
    // General 60 belongs to no city, so the "appended" defect can give it an index without linking
    // it.
    PutI32(bytes, CityOf(60), -1);
    PutI32(bytes, NextInCity(60), 0);
    test::MakeConsistent(bytes);
    EXPECT_TRUE(IsConsistent(bytes));
    return bytes;
}

// Ruler 0's chain in that fixture, at least three long.
std::vector<int> ChainZero(const ByteVector& bytes)
{
    // At least three members are needed because Defects links the last member back to the second,
    // which must be a different slot from the last.
    const auto chain = SaveLinks(bytes).rulerChain(0).members;
    EXPECT_GE(chain.size(), 3u);
    return chain;
}

// A hand-made defect, what check lists and the link changes repair makes.
struct DefectCase {
    // Label shown through SCOPED_TRACE.
    const char* what;
    // Patches applied to the good fixture to make the damage.
    std::vector<Patch> defect;
    // Every problem FindLinkProblems must report, in any order.
    std::vector<LinkProblem> problems;
    std::vector<Patch> repair; // every field repair changes, compared with the damaged file
};

std::vector<DefectCase> Defects(const ByteVector& bytes)
{
    const std::vector<int> chain = ChainZero(bytes);
    const int head = chain[0], second = chain[1], last = chain.back();
    // Worked case, "lists that merge": NextInCity(22)=13 makes B's list 21 -> 22 -> 13 -> 14 -> 0,
    // so 13 and 14 both sit in B's list while indexed to A, giving two InForeignCityList problems;
    // setting NextInCity(22) back to 0 is the only change needed.
    return {
        {"a city list that cycles: cut where it closes",
         {{NextInCity(14), 12}},
         {{Kind::CityListCycles, 0, A}},
         {{NextInCity(14), 0}}},
        {"lists that merge: the foreign tail is cut off",
         {{NextInCity(22), 13}},
         {{Kind::InForeignCityList, 13, B}, {Kind::InForeignCityList, 14, B}},
         {{NextInCity(22), 0}}},
        {"a cityIndex naming another list: moved to its end",
         {{CityOf(12), B}},
         {{Kind::MissingFromCityList, 12, B}, {Kind::InForeignCityList, 12, A}},
         {{NextInCity(11), 13}, {NextInCity(22), 12}, {NextInCity(12), 0}}},
        {"a general in no list that its index places: appended",
         {{CityOf(60), Single}},
         {{Kind::MissingFromCityList, 60, Single}},
         {{NextInCity(31), 60}}},
        {"a city list that starts in another: the head goes back",
         {{FirstOf(B), 12}},
         {{Kind::InForeignCityList, 12, B},
          {Kind::InForeignCityList, 13, B},
          {Kind::InForeignCityList, 14, B},
          {Kind::MissingFromCityList, 21, B},
          {Kind::MissingFromCityList, 22, B}},
         {{FirstOf(B), 21}}},
        {"a ruler chain that cycles",
         {{NextInRuler(last), second}},
         {{Kind::RulerChainCycles, 0, 0}},
         {{NextInRuler(last), 0}}},
        {"a ruler's own general naming another ruler serves its own again",
         {{RulerOf(head), 1}},
         {{Kind::InForeignRulerChain, head, 0}, {Kind::MissingFromRulerChain, head, 1}},
         {{RulerOf(head), 0}}},
    };
}

TEST(Check, ListsEveryProblemOfEachDefect)
{
    const ByteVector good = ListFixture();
    EXPECT_TRUE(FindLinkProblems(good).empty());
    for (const DefectCase& c : Defects(good)) {
        SCOPED_TRACE(c.what);
        auto problems = FindLinkProblems(Patched(good, c.defect));
        auto expected = c.problems;
        // Both sides are sorted because the checker's order is not what is being tested; this
        // relies on LinkProblem having an ordering.
        std::sort(problems.begin(), problems.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(problems, expected);
    }
}

TEST(Repair, MakesEachDefectConsistentWithTheFewestLinkChanges)
{
    const ByteVector good = ListFixture();
    for (const DefectCase& c : Defects(good)) {
        SCOPED_TRACE(c.what);
        const ByteVector damaged = Patched(good, c.defect);
        const ByteVector repaired = RepairedImage(damaged);
        EXPECT_TRUE(IsConsistent(repaired));
        // The whole repaired image is compared, so any byte written beyond the listed repair
        // patches fails the case.
        EXPECT_TRUE(SameBytes(Patched(damaged, c.repair), repaired));
    }
}

TEST(Repair, LeavesAConsistentSaveAlone)
{
    // Both the pure RepairedImage and the stored RepairSave path are run; a save with nothing to
    // repair must produce no changes, no history entry and no backup.
    for (const ByteVector& bytes : {BuildDemoSave(), ListFixture()}) {
        ASSERT_TRUE(IsConsistent(bytes));
        EXPECT_TRUE(SameBytes(bytes, RepairedImage(bytes)));
        test::SaveFixture fixture(bytes);
        ASSERT_TRUE(fixture.load());
        SaveDiff changes;
        ASSERT_EQ(RepairSave(fixture.save(), &changes), EditResult::Done);
        EXPECT_TRUE(changes.empty());
        EXPECT_TRUE(SameBytes(bytes, fixture.current()));
        EXPECT_TRUE(ReadHistory(fixture.save()).empty());
        EXPECT_TRUE(ListBackups(fixture.save()).empty());
    }
}

TEST(Repair, IsOneTransactionThatUndoBringsBack)
{
    const ByteVector good = ListFixture();
    // Two defects at once: general 12 indexed to city B, and 14 linking back to 11, which closes
    // A's list into a cycle.
    const ByteVector damaged = Patched(good, {{CityOf(12), B}, {NextInCity(14), 11}});
    test::SaveFixture fixture(damaged);
    // Backups are kept in memory so that ReadBackup below can show the bytes as they were before
    // the repair.
    fixture.save().keeping.files = std::make_shared<test::MemoryKeptFiles>();
    ASSERT_TRUE(fixture.load());
    SaveDiff changes;
    ASSERT_EQ(RepairSave(fixture.save(), &changes), EditResult::Done);
    EXPECT_TRUE(IsConsistent(fixture.current()));
    EXPECT_FALSE(changes.fields.empty());
    for (const FieldChange& change : changes.fields)
        EXPECT_EQ(change.kind, ValueKind::Slot) << change.field; // links only
    const auto history = ReadHistory(fixture.save());
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].tag.kind, HistoryKind::Repair);
    EXPECT_TRUE(SameBytes(damaged, ReadBackup(fixture.save(), ListBackups(fixture.save()).at(0))));

    // The undo puts the inconsistent lists back: that is what was there.
    ASSERT_EQ(UndoLastEdit(fixture.save()).result, EditResult::Done);
    EXPECT_TRUE(SameBytes(damaged, fixture.current()));
}

// A change of the demo save and the fields the diff finds for it.
struct DiffCase {
    // Label shown through SCOPED_TRACE.
    const char* what;
    std::function<void(ByteVector&)> change;
    // Expected field changes, compared with subjectId cleared.
    std::vector<FieldChange> fields;
    // Expected runs of changed bytes that belong to no field, as offset and length.
    std::vector<ByteRun> otherBytes;
};

// Builds an expected change with the id fields left at their defaults; kind is Number unless
// given.
FieldChange Field(RecordKind record, int index, const char* field, std::int64_t before, std::int64_t after,
                  ValueKind kind = ValueKind::Number)
{
    FieldChange change;
    change.record = record;
    change.index = index;
    change.field = field;
    change.kind = kind;
    change.before = before;
    change.after = after;
    return change;
}

TEST(Diff, FindsEachKnownChangeFieldByField)
{
    const ByteVector good = ListFixture();
    const SaveLinks links(good);
    const auto idOf = [&](int slot) { return test::GeneralIdAt(good, slot); };
    // Slot 13's nextInCity goes from 14 to 0 in A's list; only beforeId is set, since the new
    // value names no general.
    FieldChange link = Field(RecordKind::General, 13, "nextInCity", 14, 0, ValueKind::Slot);
    link.beforeId = idOf(14);
    FieldChange money = Field(RecordKind::City, 5, "money", test::GetI32(good, City::Record(5) + City::money), -1);
    FieldChange header
        = Field(RecordKind::Header, 0, "currentRuler", good[SaveLayout::currentRuler], 2, ValueKind::RulerIndex);
    // The current-ruler change carries the ids of the generals at the slots rulerSlot gives for
    // the old and the new ruler.
    header.beforeId = idOf(links.rulerSlot(good[SaveLayout::currentRuler]));
    header.afterId = idOf(links.rulerSlot(2));

    const std::vector<DiffCase> cases = {
        {"nothing", [](ByteVector&) {}, {}, {}},
        {"a general's force",
         [](ByteVector& b) { test::PutU16(b, General::Record(7) + General::force, 99); },
         {Field(RecordKind::General, 7, "force", test::GetU16(good, General::Record(7) + General::force), 99)},
         {}},
        {"a link to the end of the list", [](ByteVector& b) { PutI32(b, NextInCity(13), 0); }, {link}, {}},
        {"a city's money", [](ByteVector& b) { PutI32(b, City::Record(5) + City::money, -1); }, {money}, {}},
        {"the header's current ruler", [](ByteVector& b) { b[SaveLayout::currentRuler] = 2; }, {header}, {}},
        {"bytes between fields and past the records",
         [](ByteVector& b) {
             // Offsets 52 and 53 of general 3 are adjacent and outside any field, so they merge
             // into one run of length 2; the file's last byte is a separate run of 1.
             b[General::Record(3) + 52] ^= 1;
             b[General::Record(3) + 53] ^= 1;
             b[b.size() - 1] ^= 1;
         },
         {},
         {{General::Record(3) + 52, 2}, {static_cast<std::int64_t>(good.size()) - 1, 1}}},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.what);
        ByteVector changed = good;
        c.change(changed);
        SaveDiff diff = CompareSaves(good, changed);
        for (FieldChange& field : diff.fields)
            field.subjectId = -1; // named apart below
        EXPECT_EQ(diff.fields, c.fields);
        EXPECT_EQ(diff.otherBytes, c.otherBytes);
        // empty() must be true only when both lists are empty.
        EXPECT_EQ(diff.empty(), c.fields.empty() && c.otherBytes.empty());
    }
}

TEST(Diff, NamesTheGeneralAndShowsTheStockAsBytes)
{
    const ByteVector good = ListFixture();
    ByteVector changed = good;
    test::PutU16(changed, General::Record(7) + General::force, 99);
    const std::int64_t stock = Ruler::Record(0) + Ruler::domesticStock;
    // Fills the stock so that the first stockRepeats bytes get 1, the next stockRepeats get 2, and
    // so on; IsFilledStock must accept this pattern and reject the fixture's own stock.
    for (int i = 0; i < Ruler::stockBytes; ++i)
        changed[static_cast<std::size_t>(stock + i)] = static_cast<std::uint8_t>(i / Ruler::stockRepeats + 1);
    const SaveDiff diff = CompareSaves(good, changed);
    ASSERT_EQ(diff.fields.size(), 2u);
    const FieldChange& filled = diff.fields[0]; // rulers come before generals
    EXPECT_EQ(filled.field, "domesticStock");
    EXPECT_EQ(filled.kind, ValueKind::Bytes);
    EXPECT_TRUE(IsFilledStock(filled.afterBytes));
    EXPECT_FALSE(IsFilledStock(filled.beforeBytes));
    EXPECT_EQ(diff.fields[1].subjectId, test::GeneralIdAt(good, 7));
    // One general and one ruler record changed, and no city.
    const RecordCounts counts = CountRecords(diff.fields);
    EXPECT_EQ(counts.generals, 1);
    EXPECT_EQ(counts.rulers, 1);
    EXPECT_EQ(counts.cities, 0);
}

TEST(Diff, SaysWhenTheLengthsDiffer)
{
    const ByteVector good = BuildDemoSave();
    ByteVector longer = good;
    // Ten zero bytes are appended; no field is reported past the shorter length, and the extra
    // bytes come out as a single run starting at the old size.
    longer.resize(good.size() + 10, 0);
    const SaveDiff diff = CompareSaves(good, longer);
    EXPECT_TRUE(diff.fields.empty());
    EXPECT_EQ(diff.otherBytes, (std::vector<ByteRun>{{static_cast<std::int64_t>(good.size()), 10}}));
    EXPECT_FALSE(diff.empty());
}

} // namespace
} // namespace velmar
