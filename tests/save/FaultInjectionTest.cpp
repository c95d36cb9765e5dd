// Every access of every operation made to fail in turn: the operation stops
// at that access with the file error naming the file, what it wrote before
// stays, nothing after it is written, and the save stays usable.

#include "save/CityRecord.h"
#include "save/GeneralRecord.h"
#include "save/Reassign.h"
#include "support/FaultyFile.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmar {
namespace {

namespace General = SaveLayout::General;
using test::ByteVector;
using test::FaultPlan;
using test::FaultyOpener;
using test::SaveFixture;

struct Operation {
    const char* name;
    std::function<void(SaveContext&)> prepare; // run without faults, after the load
    std::function<void(SaveContext&, const std::string& path, const FileOpener&)> run;
    bool repeatable = true; // running it again after a partial run gives the whole result
};

void Load(SaveContext& save, const std::string& path, const FileOpener& open)
{
    ASSERT_TRUE(test::LoadWith(save, path, open));
}

void RequireDone(EditResult result)
{
    ASSERT_EQ(result, EditResult::Done);
}

// The demo's facts the operations need, from a fault-free load.
struct Targets {
    int slot = 0;     // a general that is neither first in its city nor in its chain
    int rulerSlot = 0;
    int otherRuler = 0;
    int otherCity = 0;
};

Targets FindTargets()
{
    SaveFixture fixture;
    EXPECT_TRUE(fixture.load());
    SaveContext& save = fixture.save();
    const ByteVector& bytes = fixture.original();
    Targets t;
    for (int slot = save.roster.count; slot >= 1; --slot) {
        GeneralEdit g;
        EXPECT_EQ(ReadGeneral(save, slot, g), EditResult::Done);
        const bool isRuler = std::find(save.rulerList.entries.begin(),
                                       save.rulerList.entries.begin() + save.rulerList.count, slot)
            != save.rulerList.entries.begin() + save.rulerList.count;
        const int cityFirst = test::GetI32(bytes, SaveLayout::City::Record(g.cityIndex) + SaveLayout::City::firstGeneral);
        if (!isRuler && g.rulerIndex >= 0 && cityFirst != slot) {
            t.slot = slot;
            t.otherRuler = (g.rulerIndex + 1) % save.rulerList.count;
            t.otherCity = (g.cityIndex + 1) % SaveLayout::City::count;
            break;
        }
    }
    EXPECT_NE(t.slot, 0);
    return t;
}

std::vector<Operation> Operations(const Targets& t)
{
    auto selectGeneral = [t](SaveContext& save) {
        GeneralEdit g;
        RequireDone(ReadGeneral(save, t.slot, g));
        save.currentCity = g.cityIndex;
        save.originalRuler = g.rulerIndex;
    };
    auto noPreparation = [](SaveContext&) {};
    using Path = const std::string&;
    return {
        {"load", nullptr, [](SaveContext& save, Path path, const FileOpener& open) { Load(save, path, open); }},
        {"ReadGeneral", noPreparation,
         [t](SaveContext& save, Path, const FileOpener&) {
             GeneralEdit g;
             RequireDone(ReadGeneral(save, t.slot, g));
         }},
        {"WriteGeneral", selectGeneral,
         [](SaveContext& save, Path, const FileOpener&) {
             GeneralEdit g;
             g.bodyTotal = 1, g.bodyCurrent = 2, g.skillTotal = 3, g.skillCurrent = 4, g.experience = -7;
             g.level = 6, g.force = 7, g.intellect = 8, g.smallSoldier1 = 9, g.smallSoldier2 = 10;
             g.bigSoldier1 = 11, g.bigSoldier2 = 12, g.tactics = {13, 14, 15, 16};
             g.troopTypes = 17, g.heldItem = 18, g.formations = 19;
             RequireDone(WriteGeneral(save, g));
         }},
        {"ReadCity", noPreparation,
         [](SaveContext& save, Path, const FileOpener&) {
             CityEdit c;
             RequireDone(ReadCity(save, 7, c));
         }},
        {"WriteCity", noPreparation,
         [](SaveContext& save, Path, const FileOpener&) {
             RequireDone(WriteCity(save, 7, CityEdit{1, 2, -3, 4, 5, 6}));
         }},
        {"FillDomesticStock", noPreparation,
         [](SaveContext& save, Path, const FileOpener&) { RequireDone(FillDomesticStock(save)); }},
        {"MoveGeneralToCity", selectGeneral,
         [t](SaveContext& save, Path, const FileOpener&) { RequireDone(MoveGeneralToCity(save, t.slot, t.otherCity)); },
         false},
        {"ChangeGeneralRuler", selectGeneral,
         [t](SaveContext& save, Path, const FileOpener&) {
             RequireDone(ChangeGeneralRuler(save, t.slot, t.otherRuler));
         },
         false},
    };
}

// The bytes a file holds after the writes went through on top of the original.
ByteVector Applied(ByteVector bytes, const std::vector<FaultPlan::Write>& writes)
{
    for (const auto& w : writes)
        std::copy(w.bytes.begin(), w.bytes.end(), bytes.begin() + w.position);
    return bytes;
}

struct Tally {
    int sites = 0;
    int operations = 0;
};

// A fresh demo save, loaded and prepared for an operation under a plan that
// has counted nothing yet.
struct Setting {
    explicit Setting(const Operation& op)
    {
        if (op.prepare) {
            Load(save, fixture.path(), opener);
            op.prepare(save);
        }
        plan.accesses = 0;
        plan.writes.clear();
    }
    void run(const Operation& op) { op.run(save, fixture.path(), opener); }

    FaultPlan plan;
    SaveFixture fixture;
    FileOpener opener = FaultyOpener(plan);
    SaveContext save;
};

TEST(FaultInjection, EveryAccessOfEveryOperationFailsCleanly)
{
    const Targets targets = FindTargets();
    Tally tally;
    for (const Operation& op : Operations(targets)) {
        SCOPED_TRACE(op.name);
        // A fault-free run: how many accesses, which writes, what file.
        Setting reference(op);
        reference.run(op);
        const FaultPlan& full = reference.plan;
        const int accesses = full.accesses;
        const ByteVector complete = reference.fixture.current();
        ASSERT_GT(accesses, 0);
        ++tally.operations;
        std::printf("%-20s %4d accesses, %3zu writes\n", op.name, accesses, full.writes.size());

        for (int k = 1; k <= accesses; ++k) {
            SCOPED_TRACE("access " + std::to_string(k) + " of " + std::to_string(accesses));
            Setting setting(op);
            FaultPlan& plan = setting.plan;
            const SaveFixture& fixture = setting.fixture;
            plan.failAt = k;
            try {
                setting.run(op);
                ADD_FAILURE() << "the injected fault did not stop the operation";
            } catch (const FileError& error) {
                EXPECT_EQ(error.path(), fixture.path());
                EXPECT_EQ(error.reason(), test::injectedReason);
            }
            EXPECT_EQ(plan.accesses, k) << "an access after the fault";
            ASSERT_LE(plan.writes.size(), full.writes.size());
            for (std::size_t w = 0; w < plan.writes.size(); ++w) {
                EXPECT_EQ(plan.writes[w].position, full.writes[w].position);
                EXPECT_EQ(plan.writes[w].bytes, full.writes[w].bytes);
            }
            EXPECT_EQ(fixture.current(), Applied(fixture.original(), plan.writes))
                << "the file holds exactly the writes made before the fault";

            // The save is still usable: the same operation now goes through.
            plan.failAt = 0;
            if (!IsOpen(setting.save))
                Load(setting.save, fixture.path(), setting.opener);
            setting.run(op);
            if (op.repeatable) {
                EXPECT_EQ(fixture.current(), complete);
            }
            ++tally.sites;
        }
    }
    std::printf("fault sites tried: %d over %d operations\n", tally.sites, tally.operations);
}

} // namespace
} // namespace velmar
