// A save held only for each edit, as a window holds the one it shows: the
// game opens, writes and replaces it between edits, an edit waits for the
// game to close it, and two windows on one save take turns.

#include "save/Backups.h"
#include "save/CityRecord.h"
#include "save/Transaction.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace velmar {
namespace {

using test::ByteVector;
using test::SaveFixture;
namespace City = SaveLayout::City;

const CityEdit cityValues{1000, 900, 4321, 55555, 600, -1};
constexpr int editedCity = 7;

// The game's own save: other numbers in another city than the edit's.
ByteVector GameSave(const ByteVector& from)
{
    ByteVector game = from;
    test::PutI32(game, City::Record(20) + City::money, 777777);
    test::PutI32(game, City::Record(20) + City::population, 31337);
    return game;
}

// The game's stdio, as an old game loads and saves: the whole file read,
// then written in place.
std::FILE* GameOpens(const std::string& path)
{
#ifdef _WIN32
    return _wfopen(test::PathOf(path).c_str(), L"r+b");
#else
    return std::fopen(path.c_str(), "r+b");
#endif
}

bool GameLoadsAndSaves(const std::string& path, const ByteVector& game)
{
    std::FILE* file = GameOpens(path);
    if (!file)
        return false;
    ByteVector loaded(game.size());
    bool ok = std::fread(loaded.data(), 1, loaded.size(), file) == loaded.size();
    ok = ok && std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(game.data(), 1, game.size(), file) == game.size();
    return std::fclose(file) == 0 && ok;
}

// Whether another program could hold the file alone right now: nothing of
// this process has it open (Linux: no descriptor of it, so that a lease can
// be had; Windows: no handle, so that an open sharing nothing goes through).
bool NothingHeld(const std::string& path)
{
#ifndef _WIN32
    const auto there = std::filesystem::canonical(path);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(fd.path(), error) == there)
            return false;
    }
    const auto alone = OpenExistingFile(path);
    return alone->holdOthersOut(std::chrono::milliseconds{0}).held;
#else
    try {
        return OpenExistingFile(path) != nullptr;
    } catch (const FileError&) {
        return false;
    }
#endif
}

// A fixture's save loaded as a window loads it.
void LoadPerEdit(SaveContext& save, const std::string& path)
{
    save.holding = SaveContext::Holding::PerEdit;
    ASSERT_TRUE(test::LoadWith(save, path));
    ASSERT_TRUE(IsAtRest(save));
}

TEST(HoldPerEdit, BetweenEditsNothingOfTheSaveIsOpen)
{
    test::StateFolder state;
    SaveFixture fixture;
    LoadPerEdit(fixture.save(), fixture.path());
    EXPECT_TRUE(NothingHeld(fixture.path())) << "after the load";
    ASSERT_EQ(WriteCity(fixture.save(), editedCity, cityValues), EditResult::Done);
    EXPECT_TRUE(NothingHeld(fixture.path())) << "after an edit";
    EXPECT_TRUE(IsAtRest(fixture.save()));
    CityEdit read;
    ASSERT_EQ(ReadCity(fixture.save(), editedCity, read), EditResult::Done);
    EXPECT_EQ(read.money, cityValues.money) << "read from what the edit wrote";
    EXPECT_EQ(test::GetI32(fixture.current(), City::Record(editedCity) + City::money), cityValues.money);

    // A save marked read-only is shown and held no more than that.
    SaveFixture readOnly;
    std::filesystem::permissions(readOnly.path(), std::filesystem::perms::owner_read);
    SaveContext view;
    LoadPerEdit(view, readOnly.path());
    EXPECT_TRUE(IsReadOnly(view));
    EXPECT_EQ(WriteCity(view, editedCity, cityValues), EditResult::ReadOnly);
#ifndef _WIN32
    EXPECT_TRUE(NothingHeld(readOnly.path()));
#endif
    std::filesystem::permissions(readOnly.path(), std::filesystem::perms::owner_all);
}

// The game loads and saves while the window shows the save; the window's
// Save, which writes every value it shows, is refused until the window has
// read the game's save, and then keeps what the game wrote. The first edit
// after that reading is backed up first, so that the newest backup holds
// the game's progress.
TEST(HoldPerEdit, TheGameSavesBetweenEditsAndTheNextEditKeepsItsBytes)
{
    test::StateFolder state;
    SaveFixture fixture;
    SaveContext& save = fixture.save();
    LoadPerEdit(save, fixture.path());
    ASSERT_EQ(WriteCity(save, editedCity, cityValues), EditResult::Done);
    const ByteVector edited = fixture.current();
    const ByteVector game = GameSave(edited);

    ASSERT_TRUE(GameLoadsAndSaves(fixture.path(), game)) << "the game could not open its save";
    EXPECT_TRUE(DiffersFromKnown(save));
    EXPECT_EQ(ReadSaveNow(save), game);
    EXPECT_EQ(WriteCity(save, editedCity + 1, cityValues), EditResult::FileChangedOutside);
    EXPECT_TRUE(test::SameBytes(game, fixture.current()));

    const std::size_t backupsBefore = ListBackups(save).size();
    ASSERT_TRUE(test::LoadWith(save, fixture.path())) << "read again as the window does";
    EXPECT_FALSE(DiffersFromKnown(save));
    const CityEdit again{1, 2, 3, 4, 5, -1};
    ASSERT_EQ(WriteCity(save, editedCity, again), EditResult::Done);
    EXPECT_EQ(test::GetI32(fixture.current(), City::Record(20) + City::money), 777777) << "the game's value kept";
    EXPECT_EQ(test::GetI32(fixture.current(), City::Record(editedCity) + City::money), again.money);

    const std::vector<BackupEntry> backups = ListBackups(save);
    EXPECT_EQ(backups.size(), backupsBefore + 1) << "a backup before the first edit after the game's save";
    EXPECT_TRUE(std::any_of(backups.begin(), backups.end(),
                            [&](const BackupEntry& backup) { return ReadBackup(save, backup) == game; }));
    EXPECT_TRUE(NothingHeld(fixture.path()));
}

// The game has the save open when the edit begins: the edit waits for it
// (the lease refused on Linux, the open shared with no one refused on
// Windows) and, past the wait, refuses with nothing written; once the game
// has closed it, the edit goes through.
TEST(HoldPerEdit, AnEditWaitsForTheGameToCloseTheSave)
{
    test::StateFolder state;
    SaveFixture fixture;
    SaveContext& save = fixture.save();
    LoadPerEdit(save, fixture.path());
    save.editWait = std::chrono::milliseconds{200};
    std::FILE* game = GameOpens(fixture.path());
    ASSERT_NE(game, nullptr);
    try {
        static_cast<void>(WriteCity(save, editedCity, cityValues));
        ADD_FAILURE() << "written while the game had the save open";
    } catch (const FileError& error) {
        EXPECT_EQ(error.reason(), otherProgramHasItOpen);
        EXPECT_EQ(error.outcome(), SaveOutcome::Unchanged);
    }
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_TRUE(IsAtRest(save));
    std::fclose(game);
    EXPECT_EQ(WriteCity(save, editedCity, cityValues), EditResult::Done);
    EXPECT_EQ(test::GetI32(fixture.current(), City::Record(editedCity) + City::money), cityValues.money);
}

// Two windows on one save: each edit is made alone, and the second window,
// refused until it has read the first one's edit, keeps it.
TEST(HoldPerEdit, TwoWindowsOnOneSaveTakeTurns)
{
    test::StateFolder state;
    SaveFixture fixture;
    SaveContext& first = fixture.save();
    SaveContext second;
    second.keeping = first.keeping;
    LoadPerEdit(first, fixture.path());
    LoadPerEdit(second, fixture.path());
    ASSERT_EQ(WriteCity(first, editedCity, cityValues), EditResult::Done);
    EXPECT_EQ(WriteCity(second, editedCity + 1, cityValues), EditResult::FileChangedOutside);
    ASSERT_TRUE(ReadAgain(second));
    ASSERT_EQ(WriteCity(second, editedCity + 1, cityValues), EditResult::Done);
    EXPECT_TRUE(DiffersFromKnown(first));
    const ByteVector now = fixture.current();
    EXPECT_EQ(test::GetI32(now, City::Record(editedCity) + City::money), cityValues.money);
    EXPECT_EQ(test::GetI32(now, City::Record(editedCity + 1) + City::money), cityValues.money);
}

// The game replaces the save by a rename, or removes it: the window's next
// edit is refused with nothing written or made, and a look at the path
// finds no longer the file it read.
TEST(HoldPerEdit, ASaveReplacedOrRemovedIsNotWritten)
{
    test::StateFolder state;
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced by a rename" : "removed");
        SaveFixture fixture;
        SaveContext& save = fixture.save();
        LoadPerEdit(save, fixture.path());
        const ByteVector game = GameSave(fixture.original());
        const std::string temporary = fixture.path() + ".new";
        if (replaced) {
            test::WriteWholeFile(temporary, game);
            std::filesystem::rename(test::PathOf(temporary), test::PathOf(fixture.path()));
        } else {
            std::filesystem::remove(test::PathOf(fixture.path()));
        }
        EXPECT_FALSE(ReadSaveNow(save).has_value());
        EXPECT_TRUE(DiffersFromKnown(save));
        EXPECT_EQ(WriteCity(save, editedCity, cityValues), EditResult::FileChangedOutside);
        if (replaced)
            EXPECT_TRUE(test::SameBytes(game, fixture.current()));
        else
            EXPECT_FALSE(std::filesystem::exists(test::PathOf(fixture.path())));
    }
}

} // namespace
} // namespace velmar
