// Every access of every operation made to fail in turn, the journal's and
// the rollback's included: an edit that meets a fault leaves the file as it
// was before it and says so, or, when even the rollback fails, leaves its
// journal, and the next open puts the file back. Nothing is ever left half
// written, and the save stays usable.

#include "save/CityRecord.h"
#include "save/Edits.h"
#include "save/GeneralRecord.h"
#include "save/Reassign.h"
#include "support/FaultyFile.h"
#include "support/MemoryKeptFiles.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velmar {
namespace {

namespace General = SaveLayout::General;
using test::ByteVector;
using test::FaultPlan;
using test::FaultyOpener;
using test::SaveFixture;

// One read or edit run under fault injection. prepare is null only for load: Setting then leaves
// the save unloaded, and run does the loading itself. The test asserts that edit matches whether a
// fault-free run changes the file.
struct Operation {
    const char* name;
    std::function<void(SaveContext&)> prepare; // run without faults, after the load
    std::function<void(SaveContext&, const std::string& path, const FileOpener&)> run;
    bool edit = true; // writes; else it only reads
};

// The ASSERT ends only this helper, not the calling test, which goes on after a failed load.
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
    int slot = 0; // a general that is neither first in its city nor in its chain
    int rulerSlot = 0;
    int otherRuler = 0;
    int otherCity = 0;
};

// Scans roster slots from the highest down with a fault-free load. It stops at the first general
// that is not in the ruler list, serves a ruler and is not the head of its city's list. otherRuler
// and otherCity are the next ruler and city index, wrapping around, so they differ from the
// general's own while there is more than one of each.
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
        const bool isRuler
            = std::find(save.rulerList.entries.begin(), save.rulerList.entries.begin() + save.rulerList.count, slot)
            != save.rulerList.entries.begin() + save.rulerList.count;
        const int cityFirst
            = test::GetI32(bytes, SaveLayout::City::Record(g.cityIndex) + SaveLayout::City::firstGeneral);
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

// The two reads and load are marked as not editing; the general edits use readGeneral as their
// fault-free preparation, and the other operations need none.
std::vector<Operation> Operations(const Targets& t)
{
    auto readGeneral = [t](SaveContext& save) {
        GeneralEdit g;
        RequireDone(ReadGeneral(save, t.slot, g));
    };
    auto noPreparation = [](SaveContext&) {};
    using Path = const std::string&;
    return {
        {"load", nullptr, [](SaveContext& save, Path path, const FileOpener& open) { Load(save, path, open); }, false},
        {"ReadGeneral", noPreparation,
         [t](SaveContext& save, Path, const FileOpener&) {
             GeneralEdit g;
             RequireDone(ReadGeneral(save, t.slot, g));
         },
         false},
        {"WriteGeneral", readGeneral,
         [t](SaveContext& save, Path, const FileOpener&) {
             GeneralEdit g;
             // Every listed field gets a small distinct value, and experience a negative one.
             g.bodyTotal = 1, g.bodyCurrent = 2, g.skillTotal = 3, g.skillCurrent = 4, g.experience = -7;
             g.level = 6, g.force = 7, g.intellect = 8, g.smallSoldier1 = 9, g.smallSoldier2 = 10;
             g.bigSoldier1 = 11, g.bigSoldier2 = 12, g.tactics = {13, 14, 15, 16};
             g.troopTypes = 17, g.heldItem = 18, g.formations = 19;
             RequireDone(WriteGeneral(save, t.slot, g));
         }},
        {"ReadCity", noPreparation,
         [](SaveContext& save, Path, const FileOpener&) {
             CityEdit c;
             RequireDone(ReadCity(save, 7, c));
         },
         false},
        {"WriteCity", noPreparation,
         [](SaveContext& save, Path, const FileOpener&) {
             RequireDone(WriteCity(save, 7, CityEdit{1, 2, -3, 4, 5, 6}));
         }},
        {"FillDomesticStock", noPreparation,
         [](SaveContext& save, Path, const FileOpener&) { RequireDone(FillDomesticStock(save)); }},
        {"MoveGeneralToCity", readGeneral,
         [t](SaveContext& save, Path, const FileOpener&) {
             RequireDone(MoveGeneralToCity(save, t.slot, t.otherCity));
         }},
        {"ChangeGeneralRuler", readGeneral,
         [t](SaveContext& save, Path, const FileOpener&) {
             RequireDone(ChangeGeneralRuler(save, t.slot, t.otherRuler));
         }},
        {"SaveGeneralChanges", readGeneral,
         [t](SaveContext& save, Path, const FileOpener&) {
             GeneralEdit g;
             g.force = 99, g.level = 12;
             RequireDone(SaveGeneralChanges(save, t.slot, {g, t.otherCity, t.otherRuler}));
         }},
        {"ApplyCityChanges", noPreparation,
         [](SaveContext& save, Path, const FileOpener&) {
             RequireDone(ApplyCityChanges(save, 9, CityEdit{5, 6, 7, 8, 9, 10}, StockFill::Fill));
         }},
    };
}

// Counts kept for the closing printout only.
struct Tally {
    int sites = 0;
    int operations = 0;
    int rollbackFailures = 0;
};

// A fresh demo save, loaded and prepared for an operation under a plan that
// has counted nothing yet; its journals go through the same plan.
struct Setting {
    // Members are built in declaration order: first plan, then the fixture, the opener and the
    // journal wrapper, which both take the plan, and last the save, which this body wires up.
    explicit Setting(const Operation& op)
    {
        // Journal accesses go through the same plan, so they are counted and can fail like file
        // accesses.
        save.journals = journals;
        save.keeping.files = std::make_shared<test::MemoryKeptFiles>();
        if (op.prepare) {
            Load(save, fixture.path(), opener);
            op.prepare(save);
        }
        // Zeroing the counter after load and prepare makes access k mean the k-th access of the
        // operation itself.
        plan->accesses = 0;
    }
    void run(const Operation& op) { op.run(save, fixture.path(), opener); }
    // Whether the journal folder holds a journal.
    bool journalLeft() const { return !realJournals->names().empty(); }

    std::shared_ptr<FaultPlan> plan = std::make_shared<FaultPlan>();
    SaveFixture fixture;
    FileOpener opener = FaultyOpener(*plan);
    std::shared_ptr<JournalStore> realJournals = UserJournalStore();
    std::shared_ptr<JournalStore> journals = std::make_shared<test::FaultyJournals>(realJournals, plan);
    SaveContext save;
};

// Each test case has a journal folder of its own.
class FaultInjection : public ::testing::Test {
protected:
    // The folder is made fresh before each test and dropped after it.
    void SetUp() override { folder_.emplace(); }
    void TearDown() override { folder_.reset(); }

private:
    std::optional<test::StateFolder> folder_;
};

TEST_F(FaultInjection, EveryAccessOfEveryOperationFailsCleanly)
{
    const Targets targets = FindTargets();
    Tally tally;
    for (const Operation& op : Operations(targets)) {
        SCOPED_TRACE(op.name);
        // A fault-free run: how many accesses, what file.
        Setting reference(op);
        reference.run(op);
        const int accesses = reference.plan->accesses;
        const ByteVector complete = reference.fixture.current();
        ASSERT_GT(accesses, 0);
        ASSERT_EQ(op.edit, complete != reference.fixture.original());
        ++tally.operations;
        std::printf("%-20s %4d accesses\n", op.name, accesses);

        // In the first pass only access k fails; in the second, access k and every later one fail,
        // which also fails the rollback and can leave a journal.
        for (const bool onwards : {false, true}) {
            for (int k = 1; k <= accesses; ++k) {
                SCOPED_TRACE(std::string(onwards ? "every access from " : "access ") + std::to_string(k) + " of "
                             + std::to_string(accesses));
                Setting setting(op);
                FaultPlan& plan = *setting.plan;
                const SaveFixture& fixture = setting.fixture;
                plan.failAt = k;
                plan.failOnwards = onwards;
                SaveOutcome outcome = SaveOutcome::NotAnEdit;
                try {
                    setting.run(op);
                    // Reached only when the operation finished despite the fault.
                    ADD_FAILURE() << "the injected fault did not stop the operation";
                } catch (const FileError& error) {
                    EXPECT_EQ(error.reason(), test::injectedReason);
                    outcome = error.outcome();
                }
                // A read stopped by a single fault must make no further access.
                if (!onwards && !op.edit) {
                    EXPECT_EQ(plan.accesses, k) << "an access after the fault";
                }
                // RestorePending means the rollback itself failed; the journal left behind is what
                // the next open restores from.
                if (op.edit && outcome == SaveOutcome::RestorePending) {
                    ++tally.rollbackFailures;
                    EXPECT_TRUE(setting.journalLeft());
                } else {
                    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current())) << "the file is as it was";
                    // Any other ending keeps the original bytes and reports Unchanged for an edit,
                    // or NotAnEdit for a read.
                    EXPECT_EQ(outcome, op.edit ? SaveOutcome::Unchanged : SaveOutcome::NotAnEdit);
                }

                // The save is still usable: once opened afresh (which puts a
                // half-written file back) the same operation goes through.
                plan.failAt = 0;
                plan.failOnwards = false;
                // A fault may close the save. The fresh load must then restore the original bytes
                // and use up the journal, and prepare runs again so the operation starts as in the
                // reference run.
                if (!IsOpen(setting.save) || outcome == SaveOutcome::RestorePending) {
                    Load(setting.save, fixture.path(), setting.opener);
                    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current())) << "the open put the file back";
                    EXPECT_FALSE(setting.journalLeft());
                    if (op.prepare)
                        op.prepare(setting.save);
                }
                // Without faults, the retry must end with the same file as the reference run and
                // leave no journal.
                setting.run(op);
                EXPECT_TRUE(test::SameBytes(complete, fixture.current()));
                EXPECT_FALSE(setting.journalLeft());
                ++tally.sites;
            }
        }
    }
    // Prints how many fault sites were tried and how many ended with the rollback left to the next
    // open.
    std::printf("fault sites tried: %d over %d operations; %d left the rollback to the next open\n", tally.sites,
                tally.operations, tally.rollbackFailures);
}

} // namespace
} // namespace velmar
