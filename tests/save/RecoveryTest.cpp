// What opening a save does with the journal of an edit that did not end:
// rolls it back when the file holds, in every range, what the edit found or
// what it wrote; keeps a damaged journal and refuses; refuses, writing
// nothing, when the file holds something else or is open read-only. And a full disk is
// met before the first byte of an edit.

#include "save/Edits.h"
#include "save/Journal.h"
#include "save/Links.h"
#include "save/Reassign.h"
#include "save/Transaction.h"
#include "support/Consistent.h"
#include "support/FaultyFile.h"
#include "support/MemoryFile.h"
#include "support/MemoryKeptFiles.h"
#include "save/ByteCodec.h"
#include "save/Digest.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace velmar {
namespace {

using test::ByteVector;
using test::SaveFixture;

void InterruptAMove(SaveFixture& fixture, int slot, int city)
{
    EXPECT_EQ(test::InterruptAMove(fixture.path(), slot, city), SaveOutcome::RestorePending);
}

std::vector<std::filesystem::path> Journals(const test::StateFolder& state)
{
    std::vector<std::filesystem::path> found;
    const auto folder = state.path() / "velmar-editor";
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.push_back(entry.path());
    return found;
}

TEST(Recovery, AnInterruptedEditIsRolledBackByTheNextOpen)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    ASSERT_EQ(Journals(state).size(), 1u);

    SaveContext save;
    OpenSave(save, fixture.path());
    EXPECT_TRUE(save.rolledBackOnOpen);
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_TRUE(Journals(state).empty());
    CloseSave(save);

    OpenSave(save, fixture.path());
    EXPECT_FALSE(save.rolledBackOnOpen) << "once only";
}

// A journal is moved to its name only once whole: one there that is cut
// short or has a byte changed is damage, kept, and the open is refused
// (nothing written) until the player moves it away.
TEST(Recovery, ADamagedJournalIsKeptAndTheOpenRefused)
{
    const struct {
        const char* name;
        void (*damage)(const std::filesystem::path&);
    } damages[] = {
        {"cut short",
         [](const std::filesystem::path& journal) {
             std::filesystem::resize_file(journal, std::filesystem::file_size(journal) - 7);
         }},
        {"one byte changed",
         [](const std::filesystem::path& journal) {
             ByteVector bytes = test::ReadWholeFile(journal.string());
             bytes[bytes.size() / 2] ^= 0x01;
             test::WriteWholeFile(journal.string(), bytes);
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        test::StateFolder state;
        SaveFixture fixture;
        InterruptAMove(fixture, 30, 7);
        const ByteVector torn = fixture.current();
        const std::filesystem::path journal = Journals(state).at(0);
        damage.damage(journal);

        SaveContext save;
        try {
            OpenSave(save, fixture.path());
            ADD_FAILURE() << "the open went through a damaged journal";
        } catch (const OpenRefused& refused) {
            EXPECT_EQ(refused.reason(), OpenRefused::Reason::JournalDamaged);
            EXPECT_EQ(refused.journalPath(), journal.string());
            EXPECT_NE(std::string(refused.what()).find("damaged"), std::string::npos) << refused.what();
        }
        EXPECT_FALSE(IsOpen(save));
        EXPECT_TRUE(test::SameBytes(torn, fixture.current()));
        EXPECT_TRUE(std::filesystem::exists(journal)) << "damage is kept";

        // At start-up too it is said, and kept.
        const std::vector<PendingJournal> pending = RecoverPendingJournals(UserJournalStore());
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].result, PendingJournal::Result::Damaged);
        EXPECT_TRUE(std::filesystem::exists(journal));

        std::filesystem::rename(journal, fixture.path() + ".journal-kept");
        OpenSave(save, fixture.path());
        EXPECT_TRUE(IsOpen(save));
        EXPECT_TRUE(test::SameBytes(torn, fixture.current()));
    }
}

// The journal of an edit under way belongs to that edit: a scan meanwhile
// (the editor starting, velmar-sav recover) leaves it alone and says nothing.
TEST(Recovery, TheJournalOfALiveEditIsLeftToIt)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    const ByteVector torn = fixture.current();
    const auto live = OpenExistingFile(fixture.path()); // the editing program's hold
    EXPECT_TRUE(RecoverPendingJournals(UserJournalStore()).empty());
    EXPECT_EQ(Journals(state).size(), 1u);
    EXPECT_TRUE(test::SameBytes(torn, fixture.current()));
}

// The program making an edit holds its journal: a scan meanwhile and an
// open of the save pass it over without a word, and never touch the save;
// once that program lets go (it ended) the journal is an interrupted
// edit's and is rolled back.
TEST(Recovery, AJournalItsProgramHoldsIsLeftToItsEdit)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    const ByteVector torn = fixture.current();
    const std::filesystem::path journal = Journals(state).at(0);
    const std::string name = journal.filename().string();
    const auto editing = UserJournalStore(); // the program whose edit it is
    ASSERT_EQ(editing->hold(name).state, HeldJournal::State::Held);

    int opened = 0;
    const FileOpener counting = [&](const std::string& path) {
        ++opened;
        return OpenExistingFile(path);
    };
    EXPECT_TRUE(RecoverPendingJournals(UserJournalStore(), counting).empty());
    EXPECT_EQ(opened, 0) << "the save is not even opened";
    SaveContext save;
    OpenSave(save, fixture.path());
    EXPECT_FALSE(save.rolledBackOnOpen);
    CloseSave(save);
    EXPECT_TRUE(std::filesystem::exists(journal));
    EXPECT_TRUE(test::SameBytes(torn, fixture.current()));

    editing->release(name);
    const std::vector<PendingJournal> pending = RecoverPendingJournals(UserJournalStore());
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].result, PendingJournal::Result::RolledBack);
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_TRUE(Journals(state).empty());
}

// The same with a real edit, held at the save's flush (its bytes in the
// file, its journal pending): a scan and an open of the save then leave
// it alone, and the edit ends as it would have.
TEST(Recovery, AScanBesideAnEditUnderWayLeavesItAlone)
{
    test::StateFolder state;
    SaveFixture fixture;
    auto plan = std::make_shared<test::FaultPlan>();
    plan->noLeases = true; // so that the open below is not kept waiting for the edit
    SaveContext editing;
    editing.keeping.files = std::make_shared<test::MemoryKeptFiles>();
    ASSERT_TRUE(test::LoadWith(editing, fixture.path(), test::FaultyOpener(*plan)));
    bool scanned = false;
    plan->beforeAccess = [&](std::string_view access) {
        if (access != "sync" || scanned)
            return;
        scanned = true;
        ASSERT_EQ(Journals(state).size(), 1u);
        ByteVector midway = fixture.current();
        ASSERT_FALSE(test::SameBytes(fixture.original(), midway));
        int opened = 0;
        const FileOpener counting = [&](const std::string& path) {
            ++opened;
            return OpenExistingFile(path);
        };
        EXPECT_TRUE(RecoverPendingJournals(UserJournalStore(), counting).empty());
        EXPECT_EQ(opened, 0);
        // An open of the save meanwhile (another command, reading it),
        // here over a copy of its bytes at its path.
        ByteVector copy = midway;
        SaveContext other;
        other.journals = UserJournalStore();
        OpenSave(other, fixture.path(),
                 [&](const std::string& path) { return std::make_unique<test::MemoryFile>(path, copy); });
        EXPECT_FALSE(other.rolledBackOnOpen);
        CloseSave(other);
        EXPECT_TRUE(test::SameBytes(midway, copy));
        EXPECT_TRUE(test::SameBytes(midway, fixture.current()));
    };
    ASSERT_EQ(MoveGeneralToCity(editing, 30, 7), EditResult::Done);
    EXPECT_TRUE(scanned);
    EXPECT_TRUE(Journals(state).empty());
    EXPECT_FALSE(test::SameBytes(fixture.original(), fixture.current()));
}

// A journal's temporary file is one being written, or one whose writer
// stopped before it was whole: a scan removes it only when no program
// holds it.
TEST(Recovery, AnUnfinishedJournalIsRemovedOnlyWhenNoProgramHoldsIt)
{
    test::StateFolder state;
    const std::filesystem::path folder = state.path() / "velmar-editor";
    std::filesystem::create_directories(folder);
    const std::string name = "game.sav-0123456789abcdef.journal.new";
    const std::filesystem::path unfinished = folder / name;
    test::WriteWholeFile(unfinished.string(), ByteVector{'V', 'E', 'L'});
    ASSERT_TRUE(std::filesystem::exists(unfinished));

    const auto writer = UserJournalStore(); // holds it as its writer does
    ASSERT_EQ(writer->hold(name).state, HeldJournal::State::Held);
    EXPECT_TRUE(RecoverPendingJournals(UserJournalStore()).empty());
    EXPECT_TRUE(std::filesystem::exists(unfinished)) << "a writer is at work";

    writer->release(name);
    const std::vector<PendingJournal> pending = RecoverPendingJournals(UserJournalStore());
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].result, PendingJournal::Result::Discarded);
    EXPECT_EQ(pending[0].journalPath, unfinished.string());
    EXPECT_FALSE(std::filesystem::exists(unfinished));
}

TEST(Recovery, AFileThatHoldsSomethingElseIsRefusedAndTheJournalKept)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    // The player copied another save over it.
    ByteVector other = fixture.original();
    test::PutI32(other, SaveLayout::General::Record(30) + SaveLayout::General::cityIndex, 123);
    test::WriteWholeFile(fixture.path(), other);
    const std::filesystem::path journal = Journals(state).at(0);

    SaveContext save;
    try {
        OpenSave(save, fixture.path());
        ADD_FAILURE() << "the open went through";
    } catch (const OpenRefused& refused) {
        EXPECT_EQ(refused.reason(), OpenRefused::Reason::JournalDoesNotMatch);
        EXPECT_EQ(refused.journalPath(), journal.string());
    }
    EXPECT_FALSE(IsOpen(save));
    EXPECT_TRUE(test::SameBytes(other, fixture.current()));
    EXPECT_TRUE(std::filesystem::exists(journal));

    // Once the player has moved the journal away, the save opens as it is.
    std::filesystem::rename(journal, fixture.path() + ".journal-kept");
    OpenSave(save, fixture.path());
    EXPECT_TRUE(IsOpen(save));
    EXPECT_TRUE(test::SameBytes(other, fixture.current()));
}

TEST(Recovery, AReadOnlyOpenWithAJournalPendingIsRefused)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    namespace fs = std::filesystem;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(test::PathOf(fixture.path()), readOnly); // the read-only attribute on Windows
    SaveContext save;
    EXPECT_THROW(
        {
            try {
                OpenSave(save, fixture.path());
            } catch (const OpenRefused& refused) {
                EXPECT_EQ(refused.reason(), OpenRefused::Reason::NeedsWritableOpen);
                throw;
            }
        },
        OpenRefused);
    EXPECT_EQ(Journals(state).size(), 1u);
    fs::permissions(test::PathOf(fixture.path()), readOnly | fs::perms::owner_write);
    OpenSave(save, fixture.path());
    EXPECT_TRUE(save.rolledBackOnOpen);
}

TEST(Recovery, AtStartUpEveryPendingJournalIsDealtWith)
{
    test::StateFolder state;
    SaveFixture first, second;
    InterruptAMove(first, 30, 7);
    InterruptAMove(second, 40, 8);
    const auto store = UserJournalStore();
    store->write("broken-0000000000000000.journal", std::vector<std::uint8_t>{1, 2, 3});

    int rolledBack = 0, damaged = 0;
    for (const PendingJournal& pending : RecoverPendingJournals(store)) {
        rolledBack += pending.result == PendingJournal::Result::RolledBack;
        damaged += pending.result == PendingJournal::Result::Damaged;
    }
    EXPECT_EQ(rolledBack, 2);
    EXPECT_EQ(damaged, 1);
    EXPECT_EQ(Journals(state).size(), 1u) << "the damaged journal is kept";
    EXPECT_TRUE(test::SameBytes(first.original(), first.current()));
    EXPECT_TRUE(test::SameBytes(second.original(), second.current()));
}

// A program that starts while another one edits reads that edit's journal:
// it must find none or all of it, never a part that it would take for a
// journal cut short by a crash and remove.
TEST(Recovery, AJournalBeingWrittenIsNeverSeenInPart)
{
    test::StateFolder state;
    const auto writer = UserJournalStore();
    const auto reader = UserJournalStore();
    std::vector<std::uint8_t> bytes(4 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);

    std::atomic<int> seen{0};
    std::atomic<bool> done{false};
    std::thread writing([&] {
        for (int i = 0; i < 12; ++i) {
            const std::string name = "game.sav-" + std::to_string(i) + ".journal";
            const int before = seen;
            writer->write(name, bytes);
            writer->release(name); // as if its writer had ended, so that the reader may hold it
            // Long enough for the reader to find it whole, then gone.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (seen == before && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int attempt = 0; attempt < 1000; ++attempt) {
                try {
                    writer->remove(name);
                    break;
                } catch (const FileError&) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1)); // Windows: the reader holds it
                }
            }
        }
        done = true;
    });
    int inPart = 0;
    while (!done)
        for (const std::string& name : reader->names()) {
            if (!name.ends_with(".journal"))
                continue;
            HeldJournal got;
            try {
                got = reader->hold(name);
            } catch (const FileError&) {
                continue; // Windows: removed, the name not yet gone
            }
            if (got.state == HeldJournal::State::Held) {
                inPart += got.bytes != bytes;
                seen += got.bytes == bytes;
                reader->release(name);
            }
        }
    writing.join();
    EXPECT_EQ(inPart, 0);
    EXPECT_GT(seen, 0);
}

// A journal is found by what the file is: another device and file number
// (removable media), another name of the same file (a hard link, a bind
// mount, another case where names ignore case); what the file holds
// decides. A copy of the save elsewhere is never taken for it.
TEST(Recovery, AJournalIsFoundWhenTheFileCameBackWithAnotherIdentity)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    test::FaultPlan plan;
    plan.identity = FileIdentity{4242, 4242};
    SaveContext save;
    save.keeping.files = std::make_shared<test::MemoryKeptFiles>();
    OpenSave(save, fixture.path(), test::FaultyOpener(plan));
    EXPECT_TRUE(save.rolledBackOnOpen);
    CloseSave(save);
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_TRUE(Journals(state).empty());
}

TEST(Recovery, ACopyOfTheSaveElsewhereIsNeverRolledBack)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    const ByteVector interrupted = fixture.current();
    test::TempDir elsewhere;
    const std::string copy = elsewhere.file("game.sav");
    test::WriteWholeFile(copy, interrupted);
    SaveContext save;
    save.keeping.files = std::make_shared<test::MemoryKeptFiles>();
    OpenSave(save, copy);
    EXPECT_FALSE(save.rolledBackOnOpen);
    CloseSave(save);
    EXPECT_TRUE(test::SameBytes(interrupted, test::ReadWholeFile(copy)));
    EXPECT_EQ(Journals(state).size(), 1u) << "the journal waits for its own save";
}

TEST(Recovery, AJournalOfAnEarlierVersionIsStillFound)
{
    test::StateFolder state;
    SaveFixture fixture;
    // "VELMARJ1": identity, length, path, then the ranges; its digest last.
    ByteVector after = fixture.original();
    const std::int64_t at = SaveLayout::City::Record(3) + SaveLayout::City::money;
    test::PutI32(after, at, 123456);
    test::WriteWholeFile(fixture.path(), after);
    SaveContext probe;
    probe.keeping.files = std::make_shared<test::MemoryKeptFiles>();
    OpenSave(probe, fixture.path());
    const FileIdentity identity = probe.file->identity();
    const std::string canonical = probe.canonicalPath;
    CloseSave(probe);
    codec::Writer out;
    out.bytes(codec::AsBytes("VELMARJ1"));
    out.number(identity.device, 8);
    out.number(identity.file, 8);
    out.number(after.size(), 8);
    out.text(canonical);
    out.number(1, 4);
    out.number(static_cast<std::uint64_t>(at), 8);
    const ByteVector before(fixture.original().begin() + at, fixture.original().begin() + at + 4);
    out.sized(before);
    out.number(Digest(std::span(after).subspan(static_cast<std::size_t>(at), 4)), 8);
    out.number(Digest(out.written()), 8);
    UserJournalStore()->write(JournalName(canonical), out.take());

    SaveContext save;
    save.keeping.files = std::make_shared<test::MemoryKeptFiles>();
    OpenSave(save, fixture.path());
    EXPECT_TRUE(save.rolledBackOnOpen);
    CloseSave(save);
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_TRUE(Journals(state).empty());
}

#ifndef _WIN32
TEST(Recovery, AJournalIsFoundThroughAHardLink)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    test::TempDir elsewhere;
    const std::filesystem::path link = elsewhere.path() / "other-name.sav";
    std::filesystem::create_hard_link(fixture.path(), link);
    SaveContext save;
    save.keeping.files = std::make_shared<test::MemoryKeptFiles>();
    OpenSave(save, link.string());
    EXPECT_TRUE(save.rolledBackOnOpen);
    CloseSave(save);
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_TRUE(Journals(state).empty());
}

// Where the test can mount (it finds out by trying), it must.
TEST(Recovery, AJournalIsFoundThroughABindMount)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    test::TempDir mountPoint;
    const std::filesystem::path folder = std::filesystem::path(fixture.path()).parent_path();
    if (::mount(folder.c_str(), mountPoint.path().c_str(), nullptr, MS_BIND, nullptr) != 0) {
        ASSERT_TRUE(errno == EPERM || errno == EACCES) << std::strerror(errno);
        GTEST_SKIP() << "this process may not mount";
    }
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint.path().string()};
    const std::filesystem::path bound = mountPoint.path() / std::filesystem::path(fixture.path()).filename();
    SaveContext save;
    save.keeping.files = std::make_shared<test::MemoryKeptFiles>();
    OpenSave(save, bound.string());
    EXPECT_NE(save.canonicalPath, std::filesystem::canonical(fixture.path()).string());
    EXPECT_TRUE(save.rolledBackOnOpen);
    CloseSave(save);
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_TRUE(Journals(state).empty());
}
#else
TEST(Recovery, AJournalIsFoundThroughAnotherCaseOfThePath)
{
    test::StateFolder state;
    SaveFixture fixture;
    InterruptAMove(fixture, 30, 7);
    std::string upper = fixture.path();
    for (char& c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    ASSERT_NE(upper, fixture.path());
    SaveContext save;
    save.keeping.files = std::make_shared<test::MemoryKeptFiles>();
    OpenSave(save, upper);
    EXPECT_TRUE(save.rolledBackOnOpen);
    CloseSave(save);
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_TRUE(Journals(state).empty());
}
#endif

TEST(Recovery, TheRefusalNamesTheBackupToRestore)
{
    test::StateFolder state;
    SaveFixture fixture;
    auto kept = std::make_shared<test::MemoryKeptFiles>();
    {
        test::FaultPlan plan;
        SaveContext save;
        save.keeping.files = kept;
        ASSERT_TRUE(test::LoadWith(save, fixture.path(), test::FaultyOpener(plan)));
        plan.failAtWrite = plan.writeAttempts + 2; // the first range in, then every write fails
        plan.failOnwards = true;
        EXPECT_THROW((void)MoveGeneralToCity(save, 30, 7), FileError);
    }
    ByteVector other = fixture.original();
    test::PutI32(other, SaveLayout::General::Record(30) + SaveLayout::General::cityIndex, 123);
    test::WriteWholeFile(fixture.path(), other);
    SaveContext save;
    save.keeping.files = kept;
    try {
        OpenSave(save, fixture.path());
        ADD_FAILURE() << "the open went through";
    } catch (const OpenRefused& refused) {
        EXPECT_FALSE(refused.backupPath().empty());
        const std::string text = refused.what();
        EXPECT_NE(text.find(refused.backupPath()), std::string::npos) << text;
        EXPECT_NE(text.find("velmar-sav recover --discard \"" + fixture.path() + "\""), std::string::npos) << text;
    }
}

#ifndef _WIN32 // mounting a file system of a given size
// A save with a hole where cities 31 to 47 lie, on a file system with no
// room left: a move into city 40 is refused before any byte, as a file
// error that says nothing was written.
TEST(DiskFull, AnEditIsRefusedBeforeItsFirstByte)
{
    test::TempDir mountPoint;
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_EQ(::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=256k"), 0)
        << "running as root, a tmpfs must mount: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint.path().string()};

    ByteVector bytes = test::SaveFixture().original();
    constexpr std::int64_t holeStart = 16384, holeEnd = 20480; // a page holding cities 31 to 47
    for (int slot = 1; slot <= 160; ++slot) {
        const auto city = SaveLayout::General::Record(slot) + SaveLayout::General::cityIndex;
        if (test::GetI32(bytes, city) >= 30)
            test::PutI32(bytes, city, -1);
    }
    test::MakeConsistent(bytes);
    std::fill(bytes.begin() + holeStart, bytes.begin() + holeEnd, 0);
    ASSERT_TRUE(IsConsistent(bytes));

    const std::string path = (mountPoint.path() / "sparse.sav").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), holeStart, 0), holeStart);
    const auto tail = static_cast<std::int64_t>(bytes.size()) - holeEnd;
    ASSERT_EQ(::pwrite(fd, bytes.data() + holeEnd, static_cast<std::size_t>(tail), holeEnd), tail);
    ::close(fd);
    const int filler = ::open((mountPoint.path() / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::vector<char> block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) { }
    ::close(filler);

    test::StateFolder state;
    SaveContext save;
    save.keeping.files = std::make_shared<test::MemoryKeptFiles>(); // no backup on the full disk either
    ASSERT_TRUE(test::LoadWith(save, path, OpenExistingFile));
    try {
        (void)MoveGeneralToCity(save, 12, 40);
        ADD_FAILURE() << "the move went through on a full disk";
    } catch (const FileError& error) {
        EXPECT_EQ(error.systemError(), ENOSPC);
        EXPECT_EQ(error.outcome(), SaveOutcome::Unchanged);
    }
    CloseSave(save);
    EXPECT_TRUE(test::SameBytes(bytes, test::ReadWholeFile(path)));
    EXPECT_TRUE(Journals(state).empty());
}

#endif

} // namespace
} // namespace velmar
