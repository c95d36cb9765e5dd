#include "save/Edits.h"
#include "save/FileAccess.h"
#include "support/SaveFixture.h"
#include "support/SystemFile.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <string>

namespace velmar {
namespace {

using test::ByteVector;
using test::ReadWholeFile;
using test::SaveFixture;
using test::SameBytes;
using test::TempDir;
using test::WriteWholeFile;

ByteVector TenBytes()
{
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

// Runs open and hands back the FileError it throws; fails when it throws none.
FileError OpenFailure(const std::string& path)
{
    try {
        OpenExistingFile(path);
    } catch (const FileError& error) {
        return error;
    }
    ADD_FAILURE() << "opening " << path << " did not fail";
    return FileError(path, "no failure");
}

TEST(LockedFile, HoldsTheFileSoThatASecondOpenFailsUntilItIsClosed)
{
    TempDir dir;
    const std::string path = dir.file("held.sav");
    WriteWholeFile(path, TenBytes());

    auto first = OpenExistingFile(path);
    const FileError error = OpenFailure(path);
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.systemError(), test::inUseError);
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos);

    // The holder is not disturbed by the refused open.
    std::array<std::uint8_t, 3> bytes{};
    first->seekTo(4);
    EXPECT_EQ(first->read(bytes), 3u);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{4, 5, 6}));

    first->close();
    EXPECT_NO_THROW(OpenExistingFile(path));
    first.reset();
}

TEST(LockedFile, ReleasesTheFileWhenDestroyed)
{
    TempDir dir;
    const std::string path = dir.file("held.sav");
    WriteWholeFile(path, TenBytes());
    {
        auto held = OpenExistingFile(path);
    }
    EXPECT_NO_THROW(OpenExistingFile(path));
}

// Nothing but an existing regular file is opened, nothing is created, and
// every refusal names the file. A FIFO (or on Windows a device) is refused
// at once instead of waiting for a peer.
TEST(LockedFile, RefusesWhatIsNotAnExistingRegularFile)
{
    TempDir dir;
    const std::string missing = dir.file("missing.sav");
    const std::string folder = dir.file("folder.sav");
    std::filesystem::create_directory(folder);

    struct Case {
        std::string path;
        int systemError; // 0: any
    };
    std::vector<Case> cases = {{missing, test::notFoundError}, {folder, test::folderError}};
#ifdef _WIN32
    cases.push_back({"\\\\.\\NUL", 0});
#else
    const std::string fifo = dir.file("fifo.sav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, 0});
#endif
    for (const Case& c : cases) {
        const FileError error = OpenFailure(c.path);
        EXPECT_EQ(error.path(), c.path);
        if (c.systemError != 0) {
            EXPECT_EQ(error.systemError(), c.systemError) << c.path;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A file the player marked read-only opens for reading only: every write and
// edit is refused and leaves it as it was, and readers share it, while a
// writer still cannot open it beside them.
TEST(LockedFile, OpensAFileMarkedReadOnlyForReadingOnly)
{
    SaveFixture fixture;
    ASSERT_TRUE(test::MarkReadOnly(fixture.path()));

    auto first = OpenExistingFile(fixture.path());
    EXPECT_TRUE(first->readOnly());
    const std::array<std::uint8_t, 1> byte{7};
    first->seekTo(0);
    EXPECT_THROW(first->write(byte), FileError);
    EXPECT_THROW(first->reserve(0, 1), FileError);
    auto second = OpenExistingFile(fixture.path());
    EXPECT_TRUE(second->readOnly());
    second.reset();
    first.reset();

    ASSERT_TRUE(fixture.load());
    EXPECT_TRUE(IsReadOnly(fixture.save()));
    EXPECT_EQ(FillDomesticStock(fixture.save()), EditResult::ReadOnly);
    CloseSave(fixture.save());
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

// The hold and the identity: another open of the same path sees the same
// file while it is held, and nobody can put another file at its path then
// (on Windows the share mode refuses the rename; on POSIX the rename goes
// through, and the held file knows it is no longer there).
TEST(LockedFile, KnowsWhetherItsPathStillNamesIt)
{
    TempDir dir;
    const std::string path = dir.file("held.sav");
    const std::string other = dir.file("other.sav");
    WriteWholeFile(path, TenBytes());
    WriteWholeFile(other, ByteVector(10, 1));

    auto held = OpenExistingFile(path);
    EXPECT_TRUE(held->stillAtPath());
    const FileIdentity identity = held->identity();
    {
        auto elsewhere = OpenExistingFile(other);
        EXPECT_NE(elsewhere->identity(), identity);
    }
    std::error_code replaced;
    std::filesystem::rename(test::PathOf(other), test::PathOf(path), replaced);
#ifdef _WIN32
    EXPECT_TRUE(replaced) << "a held file was replaced";
    EXPECT_TRUE(held->stillAtPath());
#else
    ASSERT_FALSE(replaced) << replaced.message();
    EXPECT_FALSE(held->stillAtPath());
#endif
    EXPECT_EQ(held->identity(), identity);
    ByteVector bytes(10);
    held->seekTo(0);
    EXPECT_EQ(held->read(bytes), 10u);
    EXPECT_TRUE(SameBytes(TenBytes(), bytes)) << "the held file is the one first opened";
}

// Reserving space changes neither the bytes nor the length.
TEST(LockedFile, ReservingSpaceChangesNothing)
{
    TempDir dir;
    const std::string path = dir.file("ten.sav");
    WriteWholeFile(path, TenBytes());
    auto file = OpenExistingFile(path);
    file->seekTo(3);
    file->reserve(2, 8);
    std::array<std::uint8_t, 1> byte{};
    EXPECT_EQ(file->read(byte), 1u);
    EXPECT_EQ(byte[0], 3) << "the position stays";
    EXPECT_EQ(file->length(), 10);
    file.reset();
    EXPECT_TRUE(SameBytes(TenBytes(), ReadWholeFile(path)));
}

#ifdef _WIN32
// A path whose length in characters is exactly n, ending in an existing file.
// Multi-byte characters go into a folder of their own so that no single name
// exceeds the file system's limit.
std::string PathOfLength(const TempDir& dir, std::size_t n, bool wide)
{
    std::string base = dir.path().string() + "/";
    std::size_t characters = base.size(); // the temporary folder's path is ASCII
    if (wide) {
        std::string folder;
        for (int i = 0; i < 60; ++i)
            folder += "\xE5\xAD\x98"; // 存, three bytes, one character
        base += folder + "/";
        characters += 61;
        std::filesystem::create_directories(test::PathOf(base));
    }
    EXPECT_LT(characters + 1, n);
    const std::string path = base + std::string(n - characters, 'a');
    WriteWholeFile(path, TenBytes());
    return path;
}
#endif

#ifndef _WIN32
// Reserving writes nothing where the blocks are there (a write a file
// system can lose), and gives a hole its blocks.
TEST(LockedFile, ReservesOnlyOverAHole)
{
    test::TempDir dir;
    const std::string path = dir.file("sparse.sav");
    {
        std::ofstream out(path, std::ios::binary);
        const std::vector<char> block(8192, 'x');
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    std::filesystem::resize_file(path, 65536); // a hole from 8192 on
    const auto blocksOf = [&] {
        struct stat info { };
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info;
    };
    const auto file = OpenExistingFile(path);
    const struct stat before = blocksOf();
    file->reserve(0, 4096);
    const struct stat full = blocksOf();
    EXPECT_EQ(full.st_blocks, before.st_blocks);
    EXPECT_EQ(full.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "nothing was written";
    EXPECT_EQ(full.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    file->reserve(30000, 4096);
    EXPECT_GT(blocksOf().st_blocks, before.st_blocks) << "the hole got its blocks";
}
#endif

#ifndef _WIN32
// On Linux the system's limit holds, not Windows' 260 characters: a path of
// 900 bytes and more opens, one past PATH_MAX is refused by the system.
TEST(LockedFile, PathsAreAsLongAsTheSystemAllows)
{
    TempDir dir;
    std::string path = dir.path().string();
    while (path.size() < 900)
        path += "/" + std::string(60, 'd');
    std::filesystem::create_directories(path);
    path += "/long.sav";
    WriteWholeFile(path, TenBytes());
    EXPECT_NO_THROW(OpenExistingFile(path)) << path.size() << " bytes";

    std::string tooLong = dir.path().string();
    while (tooLong.size() <= PATH_MAX)
        tooLong += "/" + std::string(60, 'd');
    EXPECT_EQ(OpenFailure(tooLong).systemError(), ENAMETOOLONG);
}
#else
// Paths of 260 characters or more are refused; characters are counted, not
// bytes.
TEST(LockedFile, RefusesPathsOf260CharactersOrMore)
{
    TempDir dir;
    for (const bool wide : {false, true}) {
        const std::string longest = PathOfLength(dir, 259, wide);
        EXPECT_NO_THROW(OpenExistingFile(longest)) << longest.size() << " bytes";

        const std::string tooLong = PathOfLength(dir, 260, wide);
        const FileError error = OpenFailure(tooLong);
        EXPECT_EQ(error.path(), tooLong);
        EXPECT_EQ(error.systemError(), test::nameTooLongError);
    }
#ifdef _WIN32
    // Windows counts UTF-16 units: a character outside the BMP counts twice,
    // so 259 characters with one of them are refused there.
    const std::string base = dir.path().string() + "\\\xF0\x9F\x98\x80"; // U+1F600
    const std::size_t units = dir.path().wstring().size() + 3;
    const std::string fits = base + std::string(259 - units, 'b');
    const std::string over = base + std::string(260 - units, 'b');
    WriteWholeFile(fits, TenBytes());
    WriteWholeFile(over, TenBytes());
    EXPECT_NO_THROW(OpenExistingFile(fits));
    EXPECT_EQ(OpenFailure(over).systemError(), test::nameTooLongError);
#endif
}
#endif

// The editor never changes a file's length: a write that would reach past
// the end is refused before anything is written.
TEST(LockedFile, RefusesEveryWriteThatWouldReachPastTheEnd)
{
    TempDir dir;
    const std::string path = dir.file("ten.sav");
    WriteWholeFile(path, TenBytes());
    auto file = OpenExistingFile(path);

    const std::array<std::uint8_t, 3> data = {0xA1, 0xA2, 0xA3};
    file->seekTo(8);
    EXPECT_THROW(file->write(data), FileError);
    file->seekTo(12);
    EXPECT_THROW(file->write(std::span(data).first(1)), FileError);
    EXPECT_TRUE(SameBytes(TenBytes(), ReadWholeFile(path)));
    EXPECT_EQ(file->length(), 10);

    file->seekTo(7); // ends exactly at the end
    file->write(data);
    ByteVector expected = TenBytes();
    test::PutBytes(expected, 7, {0xA1, 0xA2, 0xA3});
    EXPECT_TRUE(SameBytes(expected, ReadWholeFile(path)));
}

TEST(LockedFile, ReadsFewerBytesAtTheEndAndMovesRelatively)
{
    TempDir dir;
    const std::string path = dir.file("ten.sav");
    WriteWholeFile(path, TenBytes());
    auto file = OpenExistingFile(path);

    std::array<std::uint8_t, 4> bytes{};
    file->seekTo(2);
    file->seekBy(5);
    EXPECT_EQ(file->read(bytes), 3u);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{7, 8, 9, 0}));
    file->seekTo(40);
    EXPECT_EQ(file->read(bytes), 0u);
}

TEST(LockedFile, FailsEveryAccessOnceClosed)
{
    TempDir dir;
    const std::string path = dir.file("ten.sav");
    WriteWholeFile(path, TenBytes());
    auto file = OpenExistingFile(path);
    file->close();

    std::array<std::uint8_t, 1> byte{};
    EXPECT_THROW(file->seekTo(0), FileError);
    EXPECT_THROW(file->seekBy(1), FileError);
    EXPECT_THROW(file->read(byte), FileError);
    EXPECT_THROW(file->write(byte), FileError);
    EXPECT_THROW(file->length(), FileError);
    EXPECT_NO_THROW(file->close());
    EXPECT_TRUE(SameBytes(TenBytes(), ReadWholeFile(path)));
}

} // namespace
} // namespace velmar
