// velmar-sav killed with SIGKILL, a real child process, at each point where
// it writes, flushes or removes something, in turn: for every kind of edit,
// and then for the open that rolls an interrupted edit back. Afterwards the
// save opens as it was before the edit or as it is after it, never between,
// its lists are consistent, and no journal is left.

#include "save/DemoSave.h"
#include "save/GeneralRecord.h"
#include "save/Links.h"
#include "save/SaveLayout.h"
#include "support/Consistent.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace velmar {
namespace {

using test::ByteVector;
namespace General = SaveLayout::General;

struct ChildRun {
    bool killed = false; // by SIGKILL
    int signal = 0;      // what ended it, 0 when it exited
    int exitCode = -1;
    long points = -1; // points counted, when it ran to its end
};

// A folder with a save and the per-user folders of the programs.
class Workplace {
public:
    Workplace()
        : save_(dir_.file("game.sav"))
    {
    }
    const std::string& save() const { return save_; }
    std::filesystem::path stateFolder() const { return dir_.path() / "state" / "velmar-editor"; }

    // velmar-sav with the arguments, the save's path standing for "FILE".
    ChildRun run(std::vector<std::string> arguments, long killAt = 0, const char* signal = nullptr) const
    {
        const std::string countFile = dir_.file("points");
        std::filesystem::remove(countFile);
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("HOME", dir_.path().c_str(), 1);
            ::setenv("XDG_STATE_HOME", (dir_.path() / "state").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (dir_.path() / "data").c_str(), 1);
            ::setenv("LD_PRELOAD", VELMAR_KILL_SHIM, 1);
            ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
            ::setenv("VELMAR_KILL_COUNT", countFile.c_str(), 1);
            if (killAt > 0)
                ::setenv("VELMAR_KILL_AT", std::to_string(killAt).c_str(), 1);
            if (signal)
                ::setenv("VELMAR_KILL_SIGNAL", signal, 1);
            std::vector<std::string> all = {VELMAR_SAV};
            for (std::string& argument : arguments)
                all.push_back(argument == "FILE" ? save_ : argument);
            std::vector<char*> argv;
            for (std::string& argument : all)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ChildRun result;
        if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
            result.killed = result.signal == SIGKILL;
        } else {
            result.exitCode = WEXITSTATUS(status);
        }
        std::ifstream count(countFile);
        count >> result.points;
        return result;
    }

    bool journalLeft() const
    {
        if (!std::filesystem::exists(stateFolder()))
            return false;
        for (const auto& entry : std::filesystem::directory_iterator(stateFolder()))
            if (entry.path().extension() == ".journal")
                return true;
        return false;
    }

private:
    test::TempDir dir_;
    std::string save_;
};

struct Edit {
    const char* what;
    std::vector<std::string> arguments;
};

std::vector<Edit> Edits(int slot)
{
    const std::string s = std::to_string(slot);
    return {
        {"a general's numbers",
         {"general", "FILE", s, "--set", "level=3", "--set", "experience=70000", "--set", "bodyTotal=300"}},
        {"a move", {"general", "FILE", s, "--city", "22"}},
        {"a ruler change", {"general", "FILE", s, "--ruler", "1"}},
        {"all three at once",
         {"general", "FILE", s, "--set", "level=3", "--set", "experience=70000", "--set", "bodyTotal=300", "--city",
          "22", "--ruler", "1"}},
        {"a city", {"city", "FILE", "5", "--set", "money=9000", "--set", "population=12345"}},
        {"the stock fill", {"fill-stock", "FILE"}},
    };
}

// After whatever happened, an ordinary open: before or after, consistent, no journal.
void ExpectBeforeOrAfter(const Workplace& place, const ByteVector& before, const ByteVector& after)
{
    const ChildRun open = place.run({"info", "FILE"});
    EXPECT_EQ(open.exitCode, 0);
    const ByteVector now = test::ReadWholeFile(place.save());
    EXPECT_TRUE(test::BeforeOrAfter(before, after, now));
    EXPECT_TRUE(IsConsistent(now));
    EXPECT_FALSE(place.journalLeft());
}

// The history agrees with the file: an undo takes back the edit when the
// file holds it, and finds nothing to undo when it does not.
void ExpectHistoryAgrees(const Workplace& place, const ByteVector& before, const ByteVector& after)
{
    const bool edited = test::ReadWholeFile(place.save()) == after;
    const ChildRun undo = place.run({"undo", "FILE"});
    EXPECT_EQ(undo.exitCode, edited ? 0 : 2)
        << (edited ? "the edit in the file was not in the history" : "the history held an edit that the file does not");
    EXPECT_TRUE(test::SameBytes(before, test::ReadWholeFile(place.save()))) << "undo left the save as before";
}

struct Figures {
    int killPoints = 0;
    int recoveryKillPoints = 0;
};

TEST(Kill, AtEveryWriteAndFlushTheSaveOpensAsBeforeOrAfter)
{
    const ByteVector before = BuildDemoSave();
    ASSERT_TRUE(IsConsistent(before));
    const int slot = test::OrdinarySlot(before);
    ASSERT_NE(slot, 0);
    Figures figures;

    for (const Edit& edit : Edits(slot)) {
        SCOPED_TRACE(edit.what);
        Workplace place;
        test::WriteWholeFile(place.save(), before);
        const ChildRun whole = place.run(edit.arguments);
        ASSERT_EQ(whole.exitCode, 0);
        const ByteVector after = test::ReadWholeFile(place.save());
        ASSERT_NE(after, before);
        ASSERT_TRUE(IsConsistent(after));
        ASSERT_GT(whole.points, 0);

        for (long k = 1; k <= whole.points; ++k) {
            SCOPED_TRACE("killed at point " + std::to_string(k) + " of " + std::to_string(whole.points));
            Workplace killed;
            test::WriteWholeFile(killed.save(), before);
            ASSERT_TRUE(killed.run(edit.arguments, k).killed);
            ++figures.killPoints;
            const ByteVector interrupted = test::ReadWholeFile(killed.save());
            const bool pending = killed.journalLeft();

            if (pending) {
                // The open that rolls back is killed in turn at each of its points.
                const std::filesystem::path journal = *std::filesystem::directory_iterator(killed.stateFolder());
                const ByteVector journalBytes = test::ReadWholeFile(journal.string());
                const auto restore = [&](const Workplace& at) {
                    test::WriteWholeFile(at.save(), interrupted);
                    std::filesystem::create_directories(at.stateFolder());
                    // The journal's name holds the save's path: the same folder layout.
                    test::WriteWholeFile((at.stateFolder() / journal.filename()).string(), journalBytes);
                };
                // Same path as the killed run, so that the journal matches.
                restore(killed);
                const ChildRun recovery = killed.run({"info", "FILE"});
                ASSERT_EQ(recovery.exitCode, 0);
                ASSERT_GT(recovery.points, 0);
                for (long j = 1; j <= recovery.points; ++j) {
                    SCOPED_TRACE("the recovering open killed at point " + std::to_string(j));
                    restore(killed);
                    ASSERT_TRUE(killed.run({"info", "FILE"}, j).killed);
                    ++figures.recoveryKillPoints;
                    ExpectBeforeOrAfter(killed, before, after);
                }
                restore(killed);
            }
            ExpectBeforeOrAfter(killed, before, after);
            ExpectHistoryAgrees(killed, before, after);
        }
    }
    std::printf("kill points tried: %d in the edits, %d in the opens that rolled back; all opened as before or after\n",
                figures.killPoints, figures.recoveryKillPoints);
}

// A killed demo leaves no file at OUT, or the whole demo save.
TEST(Kill, ADemoKilledAtAnyPointLeavesNoPartialFile)
{
    const ByteVector demo = BuildDemoSave();
    Workplace whole;
    const ChildRun complete = whole.run({"demo", "FILE"});
    ASSERT_EQ(complete.exitCode, 0);
    ASSERT_GT(complete.points, 0);
    for (long k = 1; k <= complete.points; ++k) {
        SCOPED_TRACE("killed at point " + std::to_string(k));
        Workplace place;
        ASSERT_TRUE(place.run({"demo", "FILE"}, k).killed);
        if (std::filesystem::exists(place.save())) {
            EXPECT_TRUE(test::SameBytes(demo, test::ReadWholeFile(place.save())));
            continue;
        }
        EXPECT_EQ(place.run({"demo", "FILE"}).exitCode, 0) << "a second demo is not refused";
        EXPECT_TRUE(test::SameBytes(demo, test::ReadWholeFile(place.save())));
    }
}

// SIGTERM arriving in the middle of an edit waits for it: the edit commits,
// then the request ends the program. Before the edit's journal (while the
// backup is made) it ends the program at once, with nothing written.
TEST(Kill, TerminationWaitsForTheEditToCommit)
{
    const ByteVector before = BuildDemoSave();
    const Edit edit = Edits(test::OrdinarySlot(before))[3];
    Workplace whole;
    test::WriteWholeFile(whole.save(), before);
    const ChildRun complete = whole.run(edit.arguments);
    ASSERT_EQ(complete.exitCode, 0);
    const ByteVector after = test::ReadWholeFile(whole.save());

    int committed = 0;
    for (long k = 1; k <= complete.points; ++k) {
        SCOPED_TRACE("SIGTERM at point " + std::to_string(k));
        Workplace place;
        test::WriteWholeFile(place.save(), before);
        const ChildRun run = place.run(edit.arguments, k, "TERM");
        EXPECT_EQ(run.signal, SIGTERM);
        const ByteVector now = test::ReadWholeFile(place.save());
        EXPECT_TRUE(test::BeforeOrAfter(before, after, now)) << "at the end";
        EXPECT_FALSE(place.journalLeft());
        committed += now == after;
    }
    // The journal, its flushes, the save's writes and flush, the removal.
    EXPECT_GE(committed, 6) << "the edit committed after a request that came while it ran";
}

} // namespace
} // namespace velmar
