/*
 * Tests how a save keeps backups and a history of its edits, and how undo, redo and restore use
 * them. Kept wires a SaveFixture to in-memory kept files and to a clock that ticks once per call.
 * SetForce and SetMoney each do a full read, change and write through the edit API, and each such
 * write is one transaction. Backups are checked as whole files against snapshots of the save.
 * History records are checked field by field, range by range and by number. Some tests swap the
 * memory store for a real folder or a tmpfs mount, or inject write faults, to show that a failure
 * leaves the save untouched.
 */
#include "save/Backups.h"
#include "save/CityRecord.h"
#include "save/GeneralRecord.h"
#include "save/History.h"
#include "save/KeptFolder.h"
#include "save/SaveLayout.h"
#include "save/Undo.h"
#include "support/FaultyFile.h"
#include "support/MemoryKeptFiles.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
using test::ByteVector;
using test::MemoryKeptFiles;
using test::SameBytes;
using test::SaveFixture;

// Starting value of the Kept clock; each call returns it and then adds one, so successive records
// get strictly later times.
constexpr std::int64_t someTime = 1714567890;

// A demo save whose kept files live in memory, under a clock that moves
// one second a call.
struct Kept {
    // The kept files, program name and clock are set on the save before the first load, so that
    // open already sees them.
    Kept()
    {
        fixture.save().keeping.files = files;
        fixture.save().keeping.program = "test";
        // The lambda captures this, so a Kept must stay where it was built; the first call returns
        // someTime, the next someTime + 1, and so on.
        fixture.save().keeping.clock = [this] { return now++; };
        EXPECT_TRUE(fixture.load());
    }
    SaveContext& save() { return fixture.save(); }
    // A fresh open of the same file; the tests rely on the next write after it making a new
    // backup.
    void reopen() { EXPECT_TRUE(fixture.load()); }
    // Reads the bytes of each entry in the order ListBackups gives them, so index 0 is the newest
    // backup.
    std::vector<ByteVector> backups() // newest first
    {
        std::vector<ByteVector> all;
        for (const BackupEntry& backup : ListBackups(save()))
            all.push_back(ReadBackup(save(), backup));
        return all;
    }

    // The same store is handed to the save, so tests can plant files in it, inspect it or make its
    // writes fail.
    std::shared_ptr<MemoryKeptFiles> files = std::make_shared<MemoryKeptFiles>();
    std::int64_t now = someTime;
    SaveFixture fixture;
};

// Read-modify-write of one general slot; an ASSERT here returns from this helper only, but still
// fails the test.
void SetForce(SaveContext& save, int slot, int force)
{
    GeneralEdit edit;
    ASSERT_EQ(ReadGeneral(save, slot, edit), EditResult::Done);
    edit.force = force;
    ASSERT_EQ(WriteGeneral(save, slot, edit), EditResult::Done);
}

void SetMoney(SaveContext& save, int city, int money)
{
    CityEdit edit;
    ASSERT_EQ(ReadCity(save, city, edit), EditResult::Done);
    edit.money = money;
    ASSERT_EQ(WriteCity(save, city, edit), EditResult::Done);
}

// Whether every offset at which the files differ lies in [start, start + size).
bool ChangesOnlyWithin(const ByteVector& before, const ByteVector& after, std::int64_t start, std::int64_t size)
{
    // Each offset where the two byte vectors differ.
    const auto changed = test::ChangedOffsets(before, after);
    // An empty change list counts as false, so a step that changed nothing cannot pass. For
    // example, with start = City::Record(5) and size = City::recordSize, a change one byte past
    // the record fails.
    return !changed.empty() && std::all_of(changed.begin(), changed.end(), [&](std::int64_t at) {
        return at >= start && at < start + size;
    });
}

TEST(Backups, MadeBeforeTheFirstWriteOfEachOpenOnly)
{
    Kept kept;
    CityEdit city;
    ASSERT_EQ(ReadCity(kept.save(), 5, city), EditResult::Done);
    // City 48 is refused before any backup is taken.
    EXPECT_EQ(WriteCity(kept.save(), 48, city), EditResult::CityOutOfRange); // refused: nothing to back up
    // Writing back the values just read leaves the file as it was, and no backup appears.
    EXPECT_EQ(WriteCity(kept.save(), 5, city), EditResult::Done);            // writes nothing new
    EXPECT_TRUE(kept.backups().empty());

    SetMoney(kept.save(), 5, 1000);
    SetMoney(kept.save(), 5, 2000); // the same open: no second backup
    ASSERT_EQ(kept.backups().size(), 1u);
    EXPECT_TRUE(SameBytes(kept.fixture.original(), kept.backups()[0]));

    // The state after both edits of the first open; the reopen below must back up exactly this.
    const ByteVector second = kept.fixture.current();
    kept.reopen();
    SetMoney(kept.save(), 5, 3000);
    const auto backups = kept.backups();
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_TRUE(SameBytes(second, backups[0]));
    EXPECT_TRUE(SameBytes(kept.fixture.original(), backups[1]));
}

TEST(Backups, NotRepeatedWhenIdenticalToTheNewest)
{
    Kept kept;
    SetMoney(kept.save(), 5, 1000);
    CloseSave(kept.save());
    // The file now matches the newest backup byte for byte, so the next edit adds none.
    test::WriteWholeFile(kept.fixture.path(), kept.fixture.original()); // the player puts the first back
    kept.reopen();
    SetMoney(kept.save(), 5, 2000);
    EXPECT_EQ(kept.backups().size(), 1u);
}

TEST(Backups, KeepTheFiftyNewestAndTheFirst)
{
    Kept kept;
    std::vector<ByteVector> states{kept.fixture.original()};
    // Five more opens than are kept. Open n backs up states[n - 1], so with opens = keptBackups +
    // 5 the kept set is states[opens - 1] down to states[5], plus states[0], the first. States 1
    // to 4 are dropped.
    constexpr int opens = keptBackups + 5;
    for (int n = 1; n <= opens; ++n) {
        kept.reopen();
        SetMoney(kept.save(), 5, n);
        states.push_back(kept.fixture.current());
    }
    const auto backups = kept.backups();
    ASSERT_EQ(backups.size(), static_cast<std::size_t>(keptBackups + 1));
    // For k = 0 this is the backup taken by the last open, of states[opens - 1].
    for (int k = 0; k < keptBackups; ++k) // the newest is of the state before the last write
        EXPECT_EQ(backups[static_cast<std::size_t>(k)], states[static_cast<std::size_t>(opens - 1 - k)]) << k;
    EXPECT_EQ(backups.back(), kept.fixture.original());
}

TEST(Backups, TwoInOneSecondGetASuffix)
{
    Kept kept;
    // A clock that never moves, so all three backups share one second.
    kept.save().keeping.clock = [] { return someTime; };
    for (int n = 1; n <= 3; ++n) {
        kept.reopen();
        SetMoney(kept.save(), 5, n);
    }
    const auto backups = ListBackups(kept.save());
    ASSERT_EQ(backups.size(), 3u);
    // The oldest backup, listed last, has the plain stamp name; later ones in the same second get
    // -2 and -3.
    const std::string stamp = backups[2].name.substr(0, 15);
    // Three different states are backed up (the original, then money 1 and 2), so the rule against
    // identical backups skips none.
    EXPECT_EQ(backups[2].name, stamp + ".sav");
    EXPECT_EQ(backups[1].name, stamp + "-2.sav");
    EXPECT_EQ(backups[0].name, stamp + "-3.sav");
    for (const BackupEntry& backup : backups) {
        EXPECT_EQ(backup.time, someTime);
        // Setting money never changes the file length, so every backup has the original's size.
        EXPECT_EQ(backup.size, static_cast<std::int64_t>(kept.fixture.original().size()));
    }
}

TEST(Backups, OneThatCannotBeMadeStopsTheEditBeforeAnyWrite)
{
    Kept kept;
    // Every write to the kept store fails, so the backup cannot be written.
    kept.files->failWrites = true;
    try {
        SetMoney(kept.save(), 5, 1000);
        FAIL() << "the edit went through without its backup";
    } catch (const BackupError& error) {
        EXPECT_EQ(error.outcome(), SaveOutcome::Unchanged);
        EXPECT_EQ(error.systemError(), ENOSPC);
    }
    // The edit stopped before touching the save.
    EXPECT_EQ(kept.fixture.current(), kept.fixture.original());

    // Without a backup the edit goes through; its history record cannot be
    // written either, which the caller hears of.
    kept.save().keeping.backup = false;
    // failWrites is still on, so only the history append fails here.
    SetMoney(kept.save(), 5, 1000);
    EXPECT_NE(kept.fixture.current(), kept.fixture.original());
    ASSERT_EQ(kept.save().keeping.warnings.size(), 1u);
    EXPECT_NE(kept.save().keeping.warnings[0].find("history"), std::string::npos);
}

TEST(Backups, OnlyWholeOnesAreListedAndCounted)
{
    Kept kept;
    const std::string folder = BackupsFolderOf(kept.save());
    // Cut short by a full disk, as an earlier version could leave them.
    kept.files->files[folder + "/20240101-000000.sav"] = {};
    kept.files->files[folder + "/20240101-000001.sav"] = ByteVector(1000, 7);
    SetMoney(kept.save(), 5, 1000);
    const auto listed = ListBackups(kept.save());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(ReadBackup(kept.save(), listed[0]), kept.fixture.original());
    // Listing leaves the unlisted files where they are and does not delete them.
    EXPECT_EQ(kept.files->files.count(folder + "/20240101-000000.sav"), 1u) << "left where it is";
}

#ifndef _WIN32 // mounting a file system of a given size
// The data folder on a file system with too little room for a backup: the
// edit stops before its first byte and no part of a backup is left.
TEST(Backups, AFullDataFolderLeavesNoPartialBackup)
{
    // Created before the root check, so the skip path also cleans it up.
    test::TempDir mountPoint;
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    // 64 KiB leaves too little room for a backup of the save.
    ASSERT_EQ(::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=64k"), 0)
        << "running as root, a tmpfs must mount: " << std::strerror(errno);
    // Detaches the mount on any exit, including an ASSERT return. Because it is declared after
    // mountPoint, it runs before the temporary directory is removed.
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint.path().string()};

    test::StateFolder state;
    SaveFixture fixture;
    // Kept files go to the small mount, so backups must be written there.
    fixture.save().keeping.files = KeptFilesIn(mountPoint.path());
    ASSERT_TRUE(fixture.load());
    // Each of the three attempts must fail alike; a leftover from one attempt would show up in the
    // checks below.
    for (int attempt = 0; attempt < 3; ++attempt) {
        CityEdit edit;
        ASSERT_EQ(ReadCity(fixture.save(), 5, edit), EditResult::Done);
        edit.money = 1000 + attempt;
        EXPECT_THROW((void)WriteCity(fixture.save(), 5, edit), BackupError);
    }
    EXPECT_EQ(fixture.current(), fixture.original());
    EXPECT_TRUE(ListBackups(fixture.save()).empty());
    const std::filesystem::path backups = mountPoint.path() / BackupsFolderOf(fixture.save());
    // The folder may never have been made; if it was, it must be empty.
    if (std::filesystem::exists(backups)) {
        EXPECT_TRUE(std::filesystem::is_empty(backups)) << "a partial backup or a temporary file was left";
    }
}
#endif

TEST(History, ARecordThatCannotBeWrittenStopsTheEditBeforeAnyWrite)
{
    test::StateFolder state;
    Kept kept;
    // Backups can be written but history appends fail, so the edit fails at the history step.
    kept.files->failAppends = true;
    EXPECT_THROW(SetMoney(kept.save(), 5, 1000), BackupError);
    EXPECT_EQ(kept.fixture.current(), kept.fixture.original());
    // Either nothing was written to the state folder at all, or the journal store lists no
    // entries.
    EXPECT_TRUE(std::filesystem::is_empty(state.path()) || UserJournalStore()->names().empty());
}

// The record is durable before the edit commits; an edit that does not
// take effect after all leaves no record behind, whether it is put back at
// once or by the next open.
TEST(History, AnEditRolledBackLeavesNoRecord)
{
    test::StateFolder state;
    // With onwards false, only the edit's write fails and the rollback succeeds, so the outcome is
    // Unchanged. With onwards true, that write lands and every later write fails too, so the
    // put-back fails, the outcome is RestorePending, and the reopen below must restore the file.
    for (const bool onwards : {false, true}) {
        SCOPED_TRACE(onwards ? "put back by the next open" : "put back at once");
        Kept kept;
        test::FaultPlan plan;
        SaveContext& save = kept.save();
        CloseSave(save);
        ASSERT_TRUE(test::LoadWith(save, kept.fixture.path(), test::FaultyOpener(plan)));
        // Targets the very next write attempt, which is this edit's.
        plan.failAtWrite = plan.writeAttempts + 1;
        plan.failOnwards = onwards;
        plan.failedWriteLands = onwards; // this edit's bytes in the file, and their put-back fails
        try {
            SetMoney(save, 5, 1000);
            ADD_FAILURE() << "the write went through";
        } catch (const FileError& error) {
            EXPECT_EQ(error.outcome(), onwards ? SaveOutcome::RestorePending : SaveOutcome::Unchanged);
        }
        // Zero turns fault injection off, so the reopen can finish any pending restore.
        plan.failAtWrite = 0;
        kept.reopen();
        EXPECT_EQ(kept.fixture.current(), kept.fixture.original());
        EXPECT_TRUE(ReadHistory(save).empty());
        EXPECT_EQ(UndoLastEdit(save).result, EditResult::NothingToUndo);
        // The next edit's number is a new one.
        SetMoney(save, 6, 2000);
        ASSERT_EQ(ReadHistory(save).size(), 1u);
        EXPECT_EQ(ReadHistory(save)[0].number, 2u);
    }
}

TEST(KeptFiles, TwoSavesOfOneNameInDifferentFoldersKeepApart)
{
    test::TempDir root;
    const auto files = KeptFilesIn(root.path());
    // Both fixtures hold the same kept store; their saves share a file name but not a folder.
    SaveFixture first, second; // both "game.sav"
    for (SaveFixture* fixture : {&first, &second}) {
        fixture->save().keeping.files = files;
        ASSERT_TRUE(fixture->load());
    }
    SetMoney(first.save(), 5, 1000);
    SetMoney(second.save(), 6, 2000);
    SetForce(second.save(), 4, 90);

    EXPECT_NE(KeptFolderOf(first.save()), KeptFolderOf(second.save()));
    // The kept folder's name begins with the save's file name and a dash.
    EXPECT_EQ(KeptFolderOf(first.save()).rfind("game.sav-", 0), 0u);
    EXPECT_EQ(ListBackups(first.save()).size(), 1u);
    EXPECT_EQ(ListBackups(second.save()).size(), 1u);
    EXPECT_EQ(ReadHistory(first.save()).size(), 1u);
    // The second save had two edits: city 6 and general 4.
    EXPECT_EQ(ReadHistory(second.save()).size(), 2u);
    // Each folder names its save.
    const auto path = files->read(KeptFolderOf(second.save()) + "/path");
    ASSERT_TRUE(path);
    // The folder's path file holds the canonical path followed by a newline.
    EXPECT_EQ(std::string(path->begin(), path->end()), second.save().canonicalPath + "\n");

    // The history survives the program: another context reads it.
    const auto history = ReadHistory(second.save());
    CloseSave(second.save());
    // A fresh context with the same kept files finds the same folder, and so the same history, for
    // the same file.
    SaveContext again;
    again.keeping.files = files;
    OpenSave(again, second.path());
    EXPECT_EQ(ReadHistory(again), history);
    CloseSave(again);
}

#ifndef _WIN32
// One save keeps one history whatever name it is opened by.
TEST(KeptFiles, AHardLinkOfTheSaveKeepsTheSameHistory)
{
    test::StateFolder state;
    SaveFixture fixture;
    auto files = std::make_shared<MemoryKeptFiles>();
    fixture.save().keeping.files = files;
    ASSERT_TRUE(fixture.load());
    SetMoney(fixture.save(), 5, 1000);
    CloseSave(fixture.save());

    test::TempDir elsewhere;
    const std::filesystem::path link = elsewhere.path() / "other-name.sav";
    // A second name for the same file, in another directory.
    std::filesystem::create_hard_link(fixture.path(), link);
    SaveContext other;
    other.keeping.files = files;
    ASSERT_TRUE(test::LoadWith(other, link.string()));
    // Both names resolve to one kept folder, so the history and backup made through the first name
    // show up here.
    EXPECT_EQ(KeptFolderOf(other), KeptFolderOf(fixture.save()));
    EXPECT_EQ(ReadHistory(other).size(), 1u);
    EXPECT_EQ(ListBackups(other).size(), 1u);

    // Once the path it records is gone, the number alone does not claim the
    // folder: a removed save's number can be taken by a new file.
    CloseSave(other);
    // Only the hard link is left. The file's data is the same, but the path stored in the folder
    // no longer exists.
    std::filesystem::remove(fixture.path());
    SaveContext renamed;
    renamed.keeping.files = files;
    ASSERT_TRUE(test::LoadWith(renamed, link.string()));
    EXPECT_NE(KeptFolderOf(renamed), KeptFolderOf(fixture.save()));
}
#endif

TEST(History, RecordsEachTransactionWithItsFieldsAndRanges)
{
    Kept kept;
    const ByteVector before = kept.fixture.original();
    SetForce(kept.save(), 4, 99);
    SetMoney(kept.save(), 5, 9000);

    const auto history = ReadHistory(kept.save());
    ASSERT_EQ(history.size(), 2u);
    const HistoryRecord& first = history[0];
    EXPECT_EQ(first.number, 1u);
    EXPECT_EQ(first.program, "test");
    EXPECT_EQ(first.tag, HistoryTag{});
    EXPECT_EQ(history[1].number, 2u);
    // The clock ticks on every call, so the second record's time is strictly later.
    EXPECT_GT(history[1].time, first.time);
    ASSERT_EQ(first.changes.fields.size(), 1u);
    const FieldChange& force = first.changes.fields[0];
    EXPECT_EQ(force.record, RecordKind::General);
    EXPECT_EQ(force.index, 4);
    EXPECT_EQ(force.field, "force");
    // The before value is read as an unsigned 16-bit value from the original bytes.
    EXPECT_EQ(force.before, test::GetU16(before, General::Record(4) + General::force));
    EXPECT_EQ(force.after, 99);
    // The ranges give back both images.
    ByteVector undone = kept.fixture.current();
    // Each before-image is applied newest record first, as an undo would; laying both back must
    // give the original file.
    for (const HistoryRecord& record : {history[1], history[0]})
        for (const RangeImage& range : record.ranges)
            std::copy(range.before.begin(), range.before.end(), undone.begin() + range.offset);
    EXPECT_TRUE(SameBytes(before, undone));
    EXPECT_EQ(history[1].changes.fields.at(0).field, "money");
    EXPECT_EQ(history[1].changes.fields.at(0).index, 5);
}

TEST(History, SkipsARecordCutShort)
{
    HistoryRecord record;
    record.program = "test";
    // One range at offset 100, three bytes before and three after.
    record.ranges.push_back({100, {1, 2, 3}, {4, 5, 6}});
    std::vector<std::uint8_t> file;
    for (std::uint64_t number = 1; number <= 3; ++number) {
        record.number = number;
        const auto bytes = EncodeHistoryRecord(record);
        // The second was cut short by a crash before the third was appended.
        file.insert(file.end(), bytes.begin(), number == 2 ? bytes.begin() + 9 : bytes.end());
    }
    // The decoder skips the broken record and still finds record 3 after it.
    const auto whole = DecodeHistory(file);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].number, 1u);
    // record now holds number 3, the last one encoded.
    EXPECT_EQ(whole[1], record);
    // Losing one byte of the last record leaves only record 1 whole.
    file.resize(file.size() - 1); // the last cut short
    EXPECT_EQ(DecodeHistory(file).size(), 1u);
}

// The next record's number comes from the end of the history, however long
// it has grown: after many records, after a last record longer than the end
// first read, after a cancel (its number is never given again), and after a
// record cut short by a crash (whose number no whole entry holds); in memory
// and in a real folder, whose files are read from an offset.
TEST(History, NumbersGoOnFromTheEndOfALongHistory)
{
    // lastRangeSize sets the size of record 2000's range. next is the number the following edit
    // must get.
    struct Case {
        const char* what;
        std::size_t lastRangeSize;
        bool cancelLast;
        bool cutLast;
        std::uint64_t next;
    };
    // Cut short, record 2000 is not whole, so the highest whole number is 1999 and the next is
    // 2000. Cancelled, 2000 stays used, so the next is 2001.
    const Case cases[] = {
        {"many short records", 3, false, false, 2001},
        {"a last record longer than the end read first", 300000, false, false, 2001},
        {"a cancelled last record", 3, true, false, 2001},
        {"a last record cut short", 3, false, true, 2000},
    };
    for (const bool inFolder : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inFolder ? ", in a folder" : ", in memory"));
            Kept kept;
            test::TempDir root;
            if (inFolder) {
                kept.save().keeping.files = KeptFilesIn(root.path());
                kept.reopen();
            }
            KeptFiles& files = *kept.save().keeping.files;
            // This first edit creates the kept folder; its one-record history is then replaced
            // below.
            SetForce(kept.save(), 4, 99); // the save's kept folder is made
            const std::string name = KeptFolderOf(kept.save()) + "/history";
            std::vector<std::uint8_t> history;
            HistoryRecord record;
            record.program = "test";
            for (std::uint64_t number = 1; number <= 2000; ++number) {
                record.number = number;
                const std::size_t size = number == 2000 ? c.lastRangeSize : 3;
                record.ranges = {{100, std::vector<std::uint8_t>(size, 1), std::vector<std::uint8_t>(size, 2)}};
                const auto bytes = EncodeHistoryRecord(record);
                history.insert(history.end(), bytes.begin(),
                               number == 2000 && c.cutLast ? bytes.end() - 1 : bytes.end());
            }
            // The history must exceed 128 KiB, so it is longer than the end read first.
            ASSERT_GT(history.size(), 2u * 64 * 1024); // longer than the end first read
            // Removing first means the append starts a new file that holds only the 2000 built
            // records.
            files.remove(name);
            files.append(name, history);
            if (c.cancelLast)
                CancelRecord(kept.save(), KeptFolderOf(kept.save()), 2000);
            kept.reopen();
            SetForce(kept.save(), 4, 98);
            EXPECT_EQ(ReadHistory(kept.save()).back().number, c.next);
            // Reading from offset 1000 must give exactly the tail of a whole read, in memory and
            // in a real folder alike.
            const auto end = files.readFrom(name, 1000);
            ASSERT_TRUE(end.has_value());
            const auto whole = files.read(name);
            EXPECT_TRUE(std::equal(end->begin(), end->end(), whole->begin() + 1000, whole->end()));
        }
    }
}

// T1 changes general 4, T2 city 5.
struct TwoEdits : Kept {
    // T1 becomes history record 1 and T2 record 2; the snapshots let tests compare whole files
    // after each undo or redo.
    TwoEdits()
    {
        SetForce(save(), 4, 99);
        afterT1 = fixture.current();
        SetMoney(save(), 5, 9000);
        afterT2 = fixture.current();
    }
    ByteVector afterT1, afterT2;
};

TEST(Undo, TakesBackTheNewestTransactionsInTurnAndRedoReappliesThem)
{
    TwoEdits kept;
    HistoryStep step = UndoLastEdit(kept.save());
    ASSERT_EQ(step.result, EditResult::Done);
    EXPECT_EQ(step.target->number, 2u);
    EXPECT_TRUE(SameBytes(kept.afterT1, kept.fixture.current()));
    // Undoing T2 touches bytes only inside city 5's record.
    EXPECT_TRUE(ChangesOnlyWithin(kept.afterT2, kept.afterT1, City::Record(5), City::recordSize));

    step = UndoLastEdit(kept.save());
    ASSERT_EQ(step.result, EditResult::Done);
    EXPECT_EQ(step.target->number, 1u);
    EXPECT_TRUE(SameBytes(kept.fixture.original(), kept.fixture.current()));
    EXPECT_EQ(UndoLastEdit(kept.save()).result, EditResult::NothingToUndo);

    step = RedoLastUndo(kept.save());
    ASSERT_EQ(step.result, EditResult::Done);
    EXPECT_EQ(step.target->number, 1u);
    EXPECT_TRUE(SameBytes(kept.afterT1, kept.fixture.current()));
    step = RedoLastUndo(kept.save());
    EXPECT_EQ(step.target->number, 2u);
    EXPECT_TRUE(SameBytes(kept.afterT2, kept.fixture.current()));
    EXPECT_EQ(RedoLastUndo(kept.save()).result, EditResult::NothingToRedo);

    // Each step is a transaction of its own, recorded as what it undid or redid.
    std::vector<HistoryTag> tags;
    for (const HistoryRecord& record : ReadHistory(kept.save()))
        tags.push_back(record.tag);
    // The two plain edits come first, then undo of 2, undo of 1, redo of 1 and redo of 2. These
    // are records 3 to 6; each tag names the record it undid or redid.
    const std::vector<HistoryTag> expected = {{},
                                              {},
                                              {HistoryKind::Undo, 2, {}},
                                              {HistoryKind::Undo, 1, {}},
                                              {HistoryKind::Redo, 1, {}},
                                              {HistoryKind::Redo, 2, {}}};
    EXPECT_EQ(tags, expected);
}

TEST(Undo, ANewEditEndsWhatCouldBeRedone)
{
    TwoEdits kept;
    ASSERT_EQ(UndoLastEdit(kept.save()).result, EditResult::Done);
    SetForce(kept.save(), 7, 50);
    EXPECT_EQ(RedoLastUndo(kept.save()).result, EditResult::NothingToRedo);
    // Numbers so far: T1 is 1, T2 is 2, the undo is 3 and the new edit is 4. Its undo becomes 5.
    const HistoryStep step = UndoLastEdit(kept.save()); // the new edit, then T1
    EXPECT_EQ(step.target->number, 4u);
    // T2 is already undone, so the next undo goes to T1.
    EXPECT_EQ(UndoLastEdit(kept.save()).target->number, 1u);
    EXPECT_TRUE(SameBytes(kept.fixture.original(), kept.fixture.current()));
}

TEST(Undo, RefusedAfterAnOutsideChangeAtItsBytesWithNothingWritten)
{
    TwoEdits kept;
    // Another program sets city 5's money while the save is closed.
    CloseSave(kept.save());
    // City 5's money moves from T2's 9000 to 1234, under T2's own bytes.
    ByteVector changed = kept.afterT2;
    test::PutI32(changed, City::Record(5) + City::money, 1234);
    test::WriteWholeFile(kept.fixture.path(), changed);
    kept.reopen();

    const auto historyBefore = ReadHistory(kept.save());
    // Each refusal names record 2 again and never moves on to record 1.
    for (int attempt = 0; attempt < 2; ++attempt) { // never further back, to T1
        const HistoryStep step = UndoLastEdit(kept.save());
        EXPECT_EQ(step.result, EditResult::HistoryDiffers);
        EXPECT_EQ(step.target->number, 2u);
        ASSERT_EQ(step.differs.fields.size(), 1u);
        EXPECT_EQ(step.differs.fields[0].field, "money");
        EXPECT_EQ(step.differs.fields[0].before, 9000);
        EXPECT_EQ(step.differs.fields[0].after, 1234);
    }
    EXPECT_EQ(kept.fixture.current(), changed);
    // A refused undo adds no history record.
    EXPECT_EQ(ReadHistory(kept.save()), historyBefore);
}

TEST(Restore, WritesTheBackupByteForByteAndIsUndoable)
{
    TwoEdits kept;
    // A new open, so the next edit makes a second backup, this one of afterT2.
    kept.reopen();
    SetForce(kept.save(), 9, 12); // a second backup, of afterT2
    const ByteVector edited = kept.fixture.current();
    const auto backups = ListBackups(kept.save());
    ASSERT_EQ(backups.size(), 2u);

    // backups[1] is the older backup, the original file taken at the first open.
    ASSERT_EQ(RestoreBackup(kept.save(), ReadBackup(kept.save(), backups[1]), backups[1].name), EditResult::Done);
    EXPECT_TRUE(SameBytes(kept.fixture.original(), kept.fixture.current()));
    const HistoryRecord last = ReadHistory(kept.save()).back();
    // A restore is tagged with no record number and with the backup's name.
    EXPECT_EQ(last.tag, (HistoryTag{HistoryKind::Restore, 0, backups[1].name}));

    // The restore is itself a transaction, so one undo brings back the file as it was before it.
    ASSERT_EQ(UndoLastEdit(kept.save()).result, EditResult::Done);
    EXPECT_TRUE(SameBytes(edited, kept.fixture.current()));
}

TEST(Restore, RefusesBytesOfAnotherLength)
{
    Kept kept;
    ByteVector shorter = kept.fixture.original();
    shorter.pop_back();
    // One byte short of the save is enough to refuse the restore.
    EXPECT_EQ(RestoreBackup(kept.save(), shorter, "short.sav"), EditResult::BackupLengthDiffers);
    EXPECT_EQ(kept.fixture.current(), kept.fixture.original());
    // A refused restore leaves no history record.
    EXPECT_TRUE(ReadHistory(kept.save()).empty());
}

TEST(Restore, KnowsTheSavesOwnBackups)
{
    // These fixtures keep the save's default keeping settings and use no in-memory store.
    SaveFixture fixture, other;
    ASSERT_TRUE(fixture.load());
    ASSERT_TRUE(other.load());
    SetMoney(fixture.save(), 5, 1000);
    SetMoney(other.save(), 5, 1000);
    EXPECT_TRUE(IsBackupOf(fixture.save(), ListBackups(fixture.save()).at(0).path));
    // A backup of another save with the same file name is not this save's.
    EXPECT_FALSE(IsBackupOf(fixture.save(), ListBackups(other.save()).at(0).path));
    // The save file itself is not one of its own backups.
    EXPECT_FALSE(IsBackupOf(fixture.save(), fixture.path()));
}

} // namespace
} // namespace velmar
