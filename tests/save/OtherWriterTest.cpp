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
#include "save/Undo.h"
#include "support/Consistent.h"
#include "support/FaultyFile.h"
#include "support/MemoryKeptFiles.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>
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
    // Leases off: a file system where the system cannot tell of other
    // programs that have the save open, so that only the edit's own checks stand.
    enum class Leases { On, Off };
    explicit Watched(Leases leases = Leases::Off)
    {
        plan->noLeases = leases == Leases::Off;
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
            EXPECT_FALSE(meanwhile->editBytes().empty()) << "the message names where this edit's bytes are";
            EXPECT_EQ(watched.historySize(), 1u) << "what the save holds of the edit can be undone";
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

// The game's save with its own number in the edited city too: a byte that
// the edit also writes.
ByteVector GameSaveOverTheEdit(const ByteVector& original)
{
    ByteVector game = GameSave(original);
    test::PutI32(game, City::Record(editedCity) + City::money, 424242);
    return game;
}

// Where the system tells that another program has the save open (the lease
// refused), the edit waits for it: one that keeps it open past the wait
// gets a refusal with nothing written; one that closes it in time has its
// bytes kept, and a command then edits the save as that program left it,
// while a window (which writes every value it shows) is told to reopen.
TEST(OtherWriter, AnEditWaitsForAProgramThatHasTheSaveOpen)
{
    const ByteVector original = SaveFixture().original();
    const ByteVector edited = EditedSave();
    const ByteVector game = GameSave(original);
    {
        SCOPED_TRACE("kept open past the wait");
        Watched watched(Watched::Leases::On);
        watched.save.editWait = std::chrono::milliseconds{200};
        InPlaceWriter gameWriter(watched.fixture.path());
        try {
            static_cast<void>(WriteCity(watched.save, editedCity, cityValues));
            ADD_FAILURE() << "written while another program had the save open";
        } catch (const FileError& error) {
            EXPECT_EQ(error.reason(), otherProgramHasItOpen);
            EXPECT_EQ(error.outcome(), SaveOutcome::Unchanged);
        }
        EXPECT_TRUE(test::SameBytes(original, watched.fixture.current()));
        EXPECT_FALSE(watched.journalLeft());
        EXPECT_EQ(watched.historySize(), 0u);
    }
    for (const bool asItIs : {true, false}) {
        SCOPED_TRACE(asItIs ? "closed in time, a command" : "closed in time, a window");
        Watched watched(Watched::Leases::On);
        watched.save.editsFileAsItIs = asItIs;
        auto gameWriter = std::make_unique<InPlaceWriter>(watched.fixture.path());
        std::thread gameSaving([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds{150});
            gameWriter->write(game);
            gameWriter.reset();
        });
        const EditResult result = WriteCity(watched.save, editedCity, cityValues);
        gameSaving.join();
        if (!asItIs) {
            EXPECT_EQ(result, EditResult::FileChangedOutside);
            EXPECT_TRUE(test::SameBytes(game, watched.fixture.current()));
            continue;
        }
        EXPECT_EQ(result, EditResult::Done);
        EXPECT_TRUE(test::SameBytes(WithEdit(game, original, edited), watched.fixture.current()));
        // The history's before-image holds the game's bytes.
        EXPECT_EQ(UndoLastEdit(watched.save).result, EditResult::Done);
        EXPECT_TRUE(test::SameBytes(game, watched.fixture.current()));
    }
}

// Where the system cannot tell, a program that had the save open before the
// edit writes a byte the edit also writes, after the last check of the
// whole file: the range is compared right before it is written, and the
// other program's byte is kept. (Between that compare and the write itself
// no program can tell without the other's cooperation.)
TEST(OtherWriter, AByteTheEditAlsoWritesIsKeptWhenTheOtherProgramWroteItFirst)
{
    const ByteVector game = GameSaveOverTheEdit(SaveFixture().original());
    Watched watched;
    InPlaceWriter gameWriter(watched.fixture.path());
    // After the journal: the last check's read, then the range's own before its write.
    Before(*watched.plan, "journal write", "read", 2, [&] { gameWriter.write(game); });
    try {
        static_cast<void>(WriteCity(watched.save, editedCity, cityValues));
        ADD_FAILURE() << "success claimed over the other program's byte";
    } catch (const WrittenMeanwhile& error) {
        EXPECT_EQ(error.editLeft(), WrittenMeanwhile::EditLeft::None);
        EXPECT_EQ(error.outcome(), SaveOutcome::Unchanged);
    }
    EXPECT_TRUE(test::SameBytes(game, watched.fixture.current()));
    EXPECT_FALSE(watched.journalLeft());
    EXPECT_EQ(watched.historySize(), 0u);
}

// Another program cuts the save short and writes it again while the edit
// writes its ranges. Caught half way (the file shorter), nothing of this
// edit is put back over that program's bytes and the file system is not
// blamed; caught once that program's save is whole again, the part of the
// edit that is left is in the history, and an undo takes it back.
TEST(OtherWriter, ASaveCutShortAndWrittenAgainDuringTheEditKeepsTheOtherProgramsBytes)
{
    const ByteVector original = SaveFixture().original();
    const ByteVector game = GameSave(original);
    const int slot = test::OrdinarySlot(original);
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "written again whole" : "cut short, half written");
        Watched watched;
        const std::string path = watched.fixture.path();
        const ByteVector gameWrote = whole ? game : ByteVector(game.begin(), game.begin() + std::ssize(game) / 2);
        Before(*watched.plan, "journal write", "write", 2, [&] { test::WriteWholeFile(path, gameWrote); });
        try {
            static_cast<void>(MoveGeneralToCity(watched.save, slot, 22));
            ADD_FAILURE() << "success claimed for an edit that the other program overtook";
        } catch (const WrittenMeanwhile& error) {
            if (whole) {
                EXPECT_EQ(error.editLeft(), WrittenMeanwhile::EditLeft::Part);
            } else {
                EXPECT_EQ(error.editLeft(), WrittenMeanwhile::EditLeft::None);
                EXPECT_EQ(error.outcome(), SaveOutcome::Unchanged);
            }
        }
        EXPECT_EQ(watched.plan->beforeAccess, nullptr) << "the other program wrote";
        EXPECT_FALSE(watched.journalLeft());
        if (!whole) {
            EXPECT_TRUE(test::SameBytes(gameWrote, watched.fixture.current()));
            EXPECT_EQ(watched.historySize(), 0u);
            continue;
        }
        const ByteVector left = watched.fixture.current();
        EXPECT_NE(left, game) << "part of the edit is in the file";
        ASSERT_EQ(watched.historySize(), 1u);
        ASSERT_TRUE(ReadAgain(watched.save));
        EXPECT_EQ(UndoLastEdit(watched.save).result, EditResult::Done);
        EXPECT_TRUE(test::SameBytes(game, watched.fixture.current()));
    }
}

// A real second process that has the save open: with leases, the edit
// waits for it and refuses, writing nothing.
TEST(OtherWriter, ASecondProcessThatKeepsTheSaveOpenHoldsTheEditOff)
{
    Watched watched(Watched::Leases::On);
    watched.save.editWait = std::chrono::milliseconds{300};
    int ready[2], quit[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(quit), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(watched.fixture.path().c_str(), O_RDWR);
        char c = 0;
        ::write(ready[1], &c, 1);
        ::read(quit[0], &c, 1);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_THROW(static_cast<void>(WriteCity(watched.save, editedCity, cityValues)), FileError);
    ASSERT_EQ(::write(quit[1], &c, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(test::SameBytes(watched.fixture.original(), watched.fixture.current()));
    EXPECT_FALSE(watched.journalLeft());
    for (const int fd : {ready[0], ready[1], quit[0], quit[1]})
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
    ASSERT_TRUE(file->holdOthersOut(std::chrono::milliseconds{0}).held)
        << "this system gives write leases on the test's file system";
    EXPECT_FALSE(OthersCanOpen(fixture.path()));
    file->letOthersIn();
    EXPECT_TRUE(OthersCanOpen(fixture.path()));

    // Refused, once the wait is over, while another program has the file open already.
    InPlaceWriter game(fixture.path());
    try {
        static_cast<void>(file->holdOthersOut(std::chrono::milliseconds{50}));
        ADD_FAILURE() << "held while another program has the file open";
    } catch (const FileError& error) {
        EXPECT_EQ(error.reason(), otherProgramHasItOpen);
    }
    EXPECT_TRUE(OthersCanOpen(fixture.path()));
}
#endif

} // namespace
} // namespace velmar
