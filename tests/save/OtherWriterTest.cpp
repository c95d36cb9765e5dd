// Another program writing the save while an edit runs (the game saving, a
// copy over it, a rename over it), and a write the file system loses: the
// other program's bytes are never written over once they are seen, the edit
// never claims what the file does not hold, and only a written edit goes
// into the history.

#include "save/CityRecord.h"
#include "save/History.h"
#include "save/Links.h"
#include "save/Reassign.h"
#include "save/Transaction.h"
#include "support/Consistent.h"
#include "support/FaultyFile.h"
#include "support/MemoryKeptFiles.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <fstream>
#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velmar {
namespace {

using test::ByteVector;
using test::FaultPlan;
using test::SaveFixture;
namespace City = SaveLayout::City;

const CityEdit cityValues{1000, 900, 4321, 55555, 600, -1};
constexpr int editedCity = 7;

#ifndef _WIN32 // on Windows no other program can open the save while an edit holds it
// The game's own save of the same file: other numbers of another city.
ByteVector GameSave(const ByteVector& original)
{
    ByteVector game = original;
    test::PutI32(game, City::Record(20) + City::money, 777777);
    test::PutI32(game, City::Record(20) + City::population, 31337);
    return game;
}

// `onto` with every byte that the edit changed from `before` to `after`.
ByteVector WithEdit(ByteVector onto, const ByteVector& before, const ByteVector& after)
{
    for (std::size_t i = 0; i < onto.size(); ++i)
        if (before[i] != after[i])
            onto[i] = after[i];
    return onto;
}

// What the edit leaves when nothing meddles.
ByteVector EditedSave()
{
    test::StateFolder state;
    SaveFixture fixture;
    EXPECT_TRUE(fixture.load());
    EXPECT_EQ(WriteCity(fixture.save(), editedCity, cityValues), EditResult::Done);
    return fixture.current();
}

#endif

// A save loaded through the fault-injecting layer, its journals too, and
// its history in memory.
struct Watched {
    Watched()
    {
        save.journals = std::make_shared<test::FaultyJournals>(journals, plan);
        save.keeping.files = kept;
        EXPECT_TRUE(test::LoadWith(save, fixture.path(), test::FaultyOpener(*plan)));
    }
    bool journalLeft() const { return !journals->names().empty(); }
    std::size_t historySize() { return ReadHistory(save).size(); }

    test::StateFolder state;
    SaveFixture fixture;
    std::shared_ptr<FaultPlan> plan = std::make_shared<FaultPlan>();
    std::shared_ptr<JournalStore> journals = UserJournalStore();
    std::shared_ptr<test::MemoryKeptFiles> kept = std::make_shared<test::MemoryKeptFiles>();
    SaveContext save;
};

#ifndef _WIN32
// Runs `act` once, before the n-th access of the kind (counted from the
// first access of the kind `after`, when given).
void Before(FaultPlan& plan, std::string after, std::string kind, int n, std::function<void()> act)
{
    auto seenAfter = std::make_shared<bool>(after.empty());
    auto count = std::make_shared<int>(0);
    plan.beforeAccess = [=, &plan](std::string_view access) {
        if (access == after)
            *seenAfter = true;
        if (!*seenAfter || access != kind || ++*count != n)
            return;
        const std::function<void()> run = act; // the closure goes with the reset
        plan.beforeAccess = nullptr;
        run();
    };
}

// The game writing its whole save in place, through a file it opened
// before the edit began (so that no lease keeps it out).
class InPlaceWriter {
public:
    explicit InPlaceWriter(const std::string& path)
        : file_(test::PathOf(path), std::ios::in | std::ios::out | std::ios::binary)
    {
        EXPECT_TRUE(file_.is_open());
    }
    void write(const ByteVector& bytes)
    {
        file_.seekp(0);
        file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file_.flush();
    }

private:
    std::fstream file_;
};

struct Phase {
    const char* name;
    const char* after; // counted from the first access of this kind
    const char* kind;
    int n;
    enum class Ends { Refused, OtherWon, EditKeptInGame, Done } ends;
};

TEST(OtherWriter, AtEachPhaseOfAnEditTheOtherProgramsBytesStayWholeAndTheMessageIsTrue)
{
    const ByteVector original = SaveFixture().original();
    const ByteVector edited = EditedSave();
    const ByteVector game = GameSave(original);
    ASSERT_NE(edited, original);
    const Phase phases[] = {
        {"before the journal", "", "journal write", 1, Phase::Ends::Refused},
        {"between the journal and the check before the first write", "journal write", "still at path", 1,
         Phase::Ends::Refused},
        {"between the check and the first write", "journal write", "write", 1, Phase::Ends::EditKeptInGame},
        {"during the save's flush", "journal write", "sync", 1, Phase::Ends::OtherWon},
        {"after the commit", "", "journal remove", 1, Phase::Ends::Done},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        Watched watched;
        InPlaceWriter gameWriter(watched.fixture.path());
        Before(*watched.plan, phase.after, phase.kind, phase.n, [&] { gameWriter.write(game); });
        std::optional<EditResult> result;
        std::optional<WrittenMeanwhile> meanwhile;
        try {
            result = WriteCity(watched.save, editedCity, cityValues);
        } catch (const WrittenMeanwhile& error) {
            meanwhile = error;
        }
        EXPECT_EQ(watched.plan->beforeAccess, nullptr) << "the other program wrote";
        const ByteVector now = watched.fixture.current();
        EXPECT_FALSE(watched.journalLeft());
        switch (phase.ends) {
        case Phase::Ends::Refused:
            EXPECT_EQ(result, EditResult::FileChangedOutside);
            EXPECT_TRUE(test::SameBytes(game, now)) << "nothing written over the game's save";
            EXPECT_EQ(watched.historySize(), 0u);
            break;
        case Phase::Ends::EditKeptInGame:
            ASSERT_TRUE(meanwhile);
            EXPECT_EQ(meanwhile->editLeft(), WrittenMeanwhile::EditLeft::Whole);
            EXPECT_TRUE(test::SameBytes(WithEdit(game, original, edited), now));
            EXPECT_EQ(meanwhile->listsConsistent(), true);
            EXPECT_EQ(watched.historySize(), 0u);
            break;
        case Phase::Ends::OtherWon:
            ASSERT_TRUE(meanwhile);
            EXPECT_EQ(meanwhile->editLeft(), WrittenMeanwhile::EditLeft::None);
            EXPECT_NE(std::string(meanwhile->what()).find("holds what that program wrote and not this edit"),
                      std::string::npos)
                << meanwhile->what();
            EXPECT_TRUE(test::SameBytes(game, now));
            EXPECT_EQ(watched.historySize(), 0u);
            break;
        case Phase::Ends::Done:
            EXPECT_EQ(result, EditResult::Done);
            EXPECT_TRUE(test::SameBytes(game, now)) << "the game wrote after the edit ended";
            EXPECT_EQ(watched.historySize(), 1u);
            break;
        }
        if (meanwhile) {
            EXPECT_EQ(meanwhile->systemError(), writtenMeanwhileError);
            // Nothing more is written until the save is opened again.
            EXPECT_EQ(WriteCity(watched.save, editedCity, cityValues), EditResult::FileChangedOutside);
            EXPECT_TRUE(test::SameBytes(now, watched.fixture.current()));
        }
    }
}

TEST(OtherWriter, ASaveReplacedByRenameDuringTheEditIsLeftToTheNewFile)
{
    const ByteVector game = GameSave(SaveFixture().original());
    Watched watched;
    const std::string path = watched.fixture.path();
    Before(*watched.plan, "journal write", "sync", 1, [&] {
        test::WriteWholeFile(path + ".new", game);
        std::filesystem::rename(test::PathOf(path + ".new"), test::PathOf(path));
    });
    try {
        (void)WriteCity(watched.save, editedCity, cityValues);
        ADD_FAILURE() << "the edit claimed success in a file that the path no longer names";
    } catch (const WrittenMeanwhile& error) {
        EXPECT_EQ(error.editLeft(), WrittenMeanwhile::EditLeft::None);
        EXPECT_FALSE(error.listsConsistent().has_value());
    }
    CloseSave(watched.save);
    EXPECT_TRUE(test::SameBytes(game, watched.fixture.current()));
    EXPECT_FALSE(watched.journalLeft());
    EXPECT_EQ(watched.historySize(), 0u);
}

#endif

TEST(OtherWriter, AWriteTheFileSystemLosesIsCaughtAndTheSavePutBack)
{
    for (const int lost : {1, 2}) { // the first range's write, the second's
        SCOPED_TRACE("write " + std::to_string(lost) + " lost");
        Watched watched;
        const ByteVector original = watched.fixture.original();
        watched.plan->loseWrite = watched.plan->writeAttempts + lost;
        try {
            (void)MoveGeneralToCity(watched.save, test::OrdinarySlot(original), 22);
            ADD_FAILURE() << "success claimed for an edit that is not in the file";
        } catch (const FileError& error) {
            EXPECT_EQ(error.systemError(), writeLostError);
            EXPECT_EQ(error.outcome(), SaveOutcome::Unchanged);
        }
        EXPECT_TRUE(test::SameBytes(original, watched.fixture.current()));
        EXPECT_FALSE(watched.journalLeft());
        EXPECT_EQ(watched.historySize(), 0u);
    }
}

#ifndef _WIN32
// A real second process, holding the save open as the game does, writes its
// whole save while the edit flushes.
TEST(OtherWriter, ASecondProcessWritingDuringTheFlushKeepsItsSave)
{
    Watched watched;
    const ByteVector game = GameSave(watched.fixture.original());
    int go[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(watched.fixture.path().c_str(), O_RDWR);
        char c = 0;
        ::write(done[1], &c, 1); // open: ready
        if (fd < 0 || ::read(go[0], &c, 1) != 1)
            ::_exit(1);
        const bool whole = ::pwrite(fd, game.data(), game.size(), 0) == static_cast<ssize_t>(game.size());
        ::fsync(fd);
        ::write(done[1], &c, 1);
        ::_exit(whole ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(done[0], &c, 1), 1);
    Before(*watched.plan, "journal write", "sync", 1, [&] {
        ASSERT_EQ(::write(go[1], &c, 1), 1);
        ASSERT_EQ(::read(done[0], &c, 1), 1);
    });
    EXPECT_THROW((void)WriteCity(watched.save, editedCity, cityValues), WrittenMeanwhile);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(test::SameBytes(game, watched.fixture.current()));
    EXPECT_FALSE(watched.journalLeft());
    EXPECT_EQ(watched.historySize(), 0u);
    for (const int fd : {go[0], go[1], done[0], done[1]})
        ::close(fd);
}

// Whether another process can open the file for writing without waiting.
bool OthersCanOpen(const std::string& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        ::_exit(fd >= 0 ? 0 : errno == EWOULDBLOCK ? 1 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The lease: another program's open waits while it is held (here it is
// refused, as the open asks not to wait), and goes through once released.
TEST(OtherWriter, TheLeaseKeepsOtherProgramsOutForTheSpanOfTheWrites)
{
    SaveFixture fixture;
    const auto file = OpenExistingFile(fixture.path());
    ASSERT_TRUE(file->holdOthersOut()) << "this system gives write leases on the test's file system";
    EXPECT_FALSE(OthersCanOpen(fixture.path()));
    file->letOthersIn();
    EXPECT_TRUE(OthersCanOpen(fixture.path()));

    // None while another program has the file open already.
    InPlaceWriter game(fixture.path());
    EXPECT_FALSE(file->holdOthersOut());
    EXPECT_TRUE(OthersCanOpen(fixture.path()));
}
#endif

} // namespace
} // namespace velmar
