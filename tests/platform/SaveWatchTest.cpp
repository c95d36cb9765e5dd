#include "platform/SaveWatch.h"
#include "support/ChildProcess.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#ifdef _WIN32
#include <condition_variable>
#include <mutex>
#else
#include <poll.h>
#endif

namespace velmar {
namespace {

using namespace std::chrono_literals;
using test::ByteVector;
using test::TempDir;
using test::WriteWholeFile;

// A watch with a way for the test to wait for its signal, as a window's
// event loop waits: the descriptor readable on Linux, the call from the
// watch's thread on Windows.
class Watched {
public:
    explicit Watched(const std::string& path)
#ifdef _WIN32
        : watch_(path, [this] { signal(); })
#else
        : watch_(path)
#endif
    {
    }

    SaveWatch& watch()
    {
        return watch_;
    }

    // Whether the watch signalled within timeout (the signal stays until taken).
    bool signalled(std::chrono::milliseconds timeout)
    {
#ifdef _WIN32
        std::unique_lock lock(mutex_);
        return woken_.wait_for(lock, timeout, [this] { return signals_ > taken_; });
#else
        pollfd readable{watch_.descriptor(), POLLIN, 0};
        return poll(&readable, 1, static_cast<int>(timeout.count())) == 1;
#endif
    }

    // Waits for a signal and takes the changes: whether one concerned the save.
    bool changedWithin(std::chrono::milliseconds timeout)
    {
        if (!signalled(timeout))
            return false;
        markTaken();
        return watch_.takeChanges();
    }

    // How often the watch called for its window (Windows; 0 on Linux).
    int signals() const
    {
#ifdef _WIN32
        std::lock_guard lock(mutex_);
        return signals_;
#else
        return 0;
#endif
    }

private:
    void markTaken()
    {
#ifdef _WIN32
        std::lock_guard lock(mutex_);
        taken_ = signals_;
#endif
    }
#ifdef _WIN32
    void signal()
    {
        std::lock_guard lock(mutex_);
        ++signals_;
        woken_.notify_all();
    }
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    int signals_ = 0;
    int taken_ = 0;
#endif
    SaveWatch watch_;
};

ByteVector Bytes(std::size_t size, std::uint8_t value)
{
    return ByteVector(size, value);
}

void RunGame(const std::vector<std::string>& arguments)
{
    const test::ChildOutcome run = test::RunChild(VELMAR_STAND_IN_GAME, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

struct ChangeCase {
    const char* name;
    bool saveThereFirst;
    std::function<void(const std::string& save, const std::string& from)> change;
};

// Every way the file at the save's name becomes another or different is
// told, whether the game makes it through stdio or another program through
// the file system.
TEST(SaveWatch, TellsEveryKindOfChangeAtTheSavesName)
{
    namespace fs = std::filesystem;
    const ChangeCase cases[] = {
        {"the game's write in place", true,
         [](const std::string& save, const std::string& from) {
             RunGame({"in-place", save, from});
         }},
        {"the game's truncation and write", true,
         [](const std::string& save, const std::string& from) {
             RunGame({"truncate", save, from});
         }},
        {"the game's new file renamed over it", true,
         [](const std::string& save, const std::string& from) {
             RunGame({"rename", save, from});
         }},
        {"removal", true, [](const std::string& save, const std::string&) { fs::remove(test::PathOf(save)); }},
        {"a rename away", true,
         [](const std::string& save, const std::string&) {
             fs::rename(test::PathOf(save), test::PathOf(save + ".away"));
         }},
        {"the save made again", false,
         [](const std::string& save, const std::string& from) {
             fs::copy_file(test::PathOf(from), test::PathOf(save));
         }},
        {"truncation alone", true,
         [](const std::string& save, const std::string&) { fs::resize_file(test::PathOf(save), 10); }},
    };
    for (const ChangeCase& each : cases) {
        SCOPED_TRACE(each.name);
        TempDir dir;
        const std::string save = dir.file("game.sav");
        const std::string from = dir.file("next.bin");
        WriteWholeFile(from, Bytes(10000, 7));
        if (each.saveThereFirst)
            WriteWholeFile(save, Bytes(10000, 1));
        Watched watched(save);
        ASSERT_TRUE(watched.watch().active());
        each.change(save, from);
        EXPECT_TRUE(watched.changedWithin(5s));
    }
}

TEST(SaveWatch, LeavesOtherFilesOfTheFolderUntold)
{
    TempDir dir;
    const std::string save = dir.file("game.sav");
    WriteWholeFile(save, Bytes(100, 1));
    Watched watched(save);
    ASSERT_TRUE(watched.watch().active());
    WriteWholeFile(dir.file("other.sav"), Bytes(100, 2));
    WriteWholeFile(dir.file("game.sav.bak"), Bytes(100, 3));
    // A notice may wake the window for nothing; it must not say the save changed.
    EXPECT_FALSE(watched.changedWithin(500ms));
    // And the watch still tells what follows.
    WriteWholeFile(save, Bytes(100, 4));
    EXPECT_TRUE(watched.changedWithin(5s));
}

// A game's save in many writes wakes the window once: the notices wait,
// coalesced, until it takes them, and nothing is left after.
TEST(SaveWatch, CoalescesABurstOfWrites)
{
    TempDir dir;
    const std::string save = dir.file("game.sav");
    const std::string from = dir.file("next.bin");
    WriteWholeFile(save, Bytes(40000, 1));
    WriteWholeFile(from, Bytes(40000, 2));
    Watched watched(save);
    ASSERT_TRUE(watched.watch().active());
    for (int round = 0; round < 5; ++round)
        RunGame({"in-place", save, from}); // ten writes and flushes each
    std::this_thread::sleep_for(300ms);    // every notice arrived
    ASSERT_TRUE(watched.signalled(5s));
#ifdef _WIN32
    EXPECT_EQ(watched.signals(), 1);
#endif
    EXPECT_TRUE(watched.changedWithin(0ms));
    EXPECT_FALSE(watched.signalled(300ms));
}

// A watch on a folder that is not there is refused without an exception:
// the window then checks the file itself.
TEST(SaveWatch, IsInactiveWhereTheFolderCannotBeWatched)
{
    TempDir dir;
    Watched watched(dir.file("no-such-folder/game.sav"));
    EXPECT_FALSE(watched.watch().active());
    EXPECT_FALSE(watched.watch().takeChanges());
}

} // namespace
} // namespace velmar
