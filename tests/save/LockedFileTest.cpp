#include "save/FileAccess.h"
#include "platform/LockedFile.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace velmar {
namespace {

using test::ByteVector;
using test::ReadWholeFile;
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
    EXPECT_EQ(error.systemError(), EWOULDBLOCK);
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
    { auto held = OpenExistingFile(path); }
    EXPECT_NO_THROW(OpenExistingFile(path));
}

// Nothing but an existing regular file is opened, nothing is created, and
// every refusal names the file. A FIFO is refused at once instead of waiting
// for a writer.
TEST(LockedFile, RefusesWhatIsNotAnExistingRegularFile)
{
    TempDir dir;
    const std::string missing = dir.file("missing.sav");
    const std::string folder = dir.file("folder.sav");
    const std::string fifo = dir.file("fifo.sav");
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string path;
        int systemError; // -1: any
    };
    for (const Case& c : {Case{missing, ENOENT}, Case{folder, EISDIR}, Case{fifo, -1}}) {
        const FileError error = OpenFailure(c.path);
        EXPECT_EQ(error.path(), c.path);
        if (c.systemError >= 0) {
            EXPECT_EQ(error.systemError(), c.systemError) << c.path;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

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
        std::filesystem::create_directories(base);
    }
    EXPECT_LT(characters + 1, n);
    const std::string path = base + std::string(n - characters, 'a');
    WriteWholeFile(path, TenBytes());
    return path;
}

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
        EXPECT_EQ(error.systemError(), ENAMETOOLONG);
    }
}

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
