/*
 * Runs the command-line program as a child process against copies of the demo save, and checks its
 * exit codes, its standard output and error, and the save's bytes afterwards. The tests hold it to
 * these exit codes: 0 for success, 1 for usage errors, 2 for refusals, 3 for file and output
 * errors, 4 when diff or check finds differences, and 5 for a damaged journal. Each test builds
 * its save through SaveFixture, which keeps the original bytes beside the file so that SameBytes
 * can prove what was or was not written. Backups and histories of the whole run go to one private
 * data folder. Small helpers beside the tests work out expected values straight from the bytes
 * through SaveLayout offsets.
 */
#include "save/Links.h"
#include "save/SaveLayout.h"
#include "support/FaultyFile.h"
#include "support/ChildProcess.h"
#include "support/Consistent.h"
#include "support/GeneralFields.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using test::ByteVector;
using test::ChildOutcome;
using test::ChildStdout;
using test::GetI32;
using test::GetU16;
using test::ReadWholeFile;
using test::SaveFixture;
using test::TempDir;
using test::WriteWholeFile;
using Json = nlohmann::json;

using Outcome = ChildOutcome;

// Every run's backups and histories go to a private folder, removed at the end.
const test::DataFolder privateData;

// Runs the program at the path VELMAR_SAV names with these arguments. By default its standard
// output is captured into the outcome; the other ChildStdout modes let a test close or fill it
// instead.
Outcome Sav(const std::vector<std::string>& arguments, ChildStdout output = ChildStdout::Captured)
{
    return test::RunChild(VELMAR_SAV, arguments, output);
}

// Parses the captured standard output as JSON. A parse failure is recorded as a non-fatal test
// failure that shows the raw output, and an empty object is returned so that the calling test can
// go on to report its own expectations.
Json JsonOf(const Outcome& outcome)
{
    try {
        return Json::parse(outcome.out);
    } catch (const Json::parse_error& error) {
        ADD_FAILURE() << error.what() << "\n" << outcome.out;
        return Json::object();
    }
}

// get<std::string> throws nlohmann's type_error when the value is not a string, which fails the
// test that asked for it.
std::string Text(const Json& value)
{
    return value.get<std::string>();
}

// The demo save's facts that the tests lean on, read from its bytes.
struct DemoFacts {
    // Number of ruler records; ruler numbers run from 0 to rulerCount - 1.
    int rulerCount = 0;
    // Roster slot of each ruler's own general, indexed by ruler number.
    std::vector<int> rulerSlots;
};

DemoFacts Facts(const ByteVector& bytes)
{
    DemoFacts facts;
    // The byte at rulerCountByte holds one more than the number of ruler records, so a byte of 9
    // gives 8 rulers, numbered 0 to 7.
    facts.rulerCount = bytes[SaveLayout::rulerCountByte] - 1;
    // Each ruler record stores its general's slot in a single byte at rulerSlot.
    for (int r = 0; r < facts.rulerCount; ++r)
        facts.rulerSlots.push_back(bytes[static_cast<std::size_t>(Ruler::Record(r) + Ruler::rulerSlot)]);
    return facts;
}

// A general of the demo that is nobody's ruler and serves ruler 0's rival.
int OrdinarySlot(const ByteVector& bytes)
{
    // Asks SlotServing for a general of ruler 1. Tests below rely on this when they expect ruler 1
    // to be its ruler already, or its old chain to be ruler 1's.
    return test::SlotServing(bytes, 1);
}

TEST(Cli, HelpAndVersion)
{
    const Outcome help = Sav({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // A plain substring search is enough here: each command only has to appear somewhere in the
    // help.
    for (const char* command : {"info", "generals", "rulers", "general", "city", "fill-stock", "demo", "undo", "redo",
                                "history", "backups", "restore", "diff", "check", "repair"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    EXPECT_NE(help.out.find("4 diff"), std::string::npos) << help.out;
    const Outcome version = Sav({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("velmar-sav"), std::string::npos);
}

// The help names the folder of the backups as the system's user knows it,
// and every path printed is written as the system writes paths, a save
// named with '/' on Windows included.
TEST(Cli, PathsArePrintedInTheSystemsOwnForm)
{
    const std::string help = Sav({"--help"}).out;
#ifdef _WIN32
    EXPECT_NE(help.find("%LOCALAPPDATA%\\velmar-editor\\data\\<name>-<digest>\\backups"), std::string::npos) << help;
    EXPECT_EQ(help.find("XDG"), std::string::npos) << help;
    // The separator this system does not use; no printed path may contain it.
    const char foreign = '/';
#else
    EXPECT_NE(help.find("$XDG_DATA_HOME/velmar-editor/<name>-<digest>/backups"), std::string::npos) << help;
    // On POSIX the backslash is the foreign separator.
    const char foreign = '\\';
#endif
    SaveFixture fixture;
    std::string file = fixture.path();
#ifdef _WIN32
    // On Windows the save is named with forward slashes, so the checks below show that the program
    // prints the path in the system's own separators rather than echoing the argument.
    std::replace(file.begin(), file.end(), '\\', '/');
#endif
    // One write makes exactly one backup, which the JSON listing must then show.
    ASSERT_EQ(Sav({"general", file, "2", "--set", "force=1"}).exitCode, 0);
    const Outcome listed = Sav({"backups", file});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const Json backups = JsonOf(Sav({"backups", file, "--json"}));
    ASSERT_EQ(backups.size(), 1u);
    const std::string backup = Text(backups[0]["path"]);
    EXPECT_EQ(backup.find(foreign), std::string::npos) << backup;
    // The human listing must print the same path that the JSON listing gives.
    EXPECT_NE(listed.out.find(backup), std::string::npos) << listed.out;

    // 100 zero bytes are not a save. info refuses with 2 and names the file in the preferred form,
    // even though the argument used the other separator.
    WriteWholeFile(fixture.path(), ByteVector(100, 0));
    const Outcome notASave = Sav({"info", file});
    EXPECT_EQ(notASave.exitCode, 2);
    const std::string shown = std::filesystem::path(fixture.path()).make_preferred().string();
    EXPECT_NE(notASave.err.find(shown + ": not a Velmar save file"), std::string::npos) << notASave.err;
}

TEST(Cli, UsageErrorsExitOneAndWriteNothing)
{
    SaveFixture fixture;
    const std::string file = fixture.path();
    // Each case is malformed before any save content matters: an unknown command, missing or extra
    // operands, options a command does not take, --set values that are not whole 32-bit numbers
    // (2147483648 is one past the largest, -2147483649 one below the smallest), empty values, the
    // wrong count of tactics, members that cannot be written, and the same option twice.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", file},
        {"info"},
        {"info", file, "extra"},
        {"info", file, "--bogus"},
        {"info", file, "--set", "level=1"},
        {"rulers", file, "--city", "3"},
        {"fill-stock", file, "--json"},
        {"tables", "cities", "--holders", file},
        {"cities", file, "--dry-run"},
        {"general", file, "1", "--set", "nosuchfield=1"},
        {"general", file, "1", "--set", "level"},
        {"general", file, "1", "--set", "=5"},
        {"general", file, "1", "--set", "level=abc"},
        {"general", file, "1", "--set", "level=1.5"},
        {"general", file, "1", "--set", "level=12abc"},
        {"general", file, "1", "--set", "level= 12"},
        {"general", file, "1", "--set", "level=2147483648"},
        {"general", file, "1", "--set", "level=-2147483649"},
        {"general", file, "1", "--set", "level="},
        {"general", file, "1", "--set", "tactics=11,12,13"},
        {"general", file, "1", "--set", "tactics=11,12,13,xyz"},
        {"general", file, "1", "--set", "rulerIndex=2"}, // not a written member
        {"general", file, "one"},
        {"general", file, "1", "--city", "north"},
        {"general", file, "1", "--set", "level=5", "--ruler", "r"},
        {"city", file, "1", "--set", "rulerIndex=3"},
        {"city", file, "1", "--set", "money=lots"},
        {"city", file, "1", "--ruler", "1"},
        {"general", file, "1", "--city", "5", "--city", "7"}, // the same option twice
        {"general", file, "1", "--ruler", "1", "--ruler", "2"},
        {"general", file, "1", "--set", "level=1", "--set", "level=2"},
        {"general", file, "1", "--set", "tactics=11,12,13,14", "--set", "tactics=11,12,13,14"},
        {"city", file, "1", "--set", "money=1", "--set", "money=1"},
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = Sav(arguments);
        // The call string only labels failure messages, so a failing case shows the arguments it
        // ran with.
        std::string call;
        for (const auto& a : arguments)
            call += a + " ";
        EXPECT_EQ(outcome.exitCode, 1) << call << "\n" << outcome.err;
        EXPECT_FALSE(outcome.err.empty()) << call;
    }
    // After all the cases the file must still be byte for byte the original.
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
}

TEST(Cli, RefusalsExitTwoAndWriteNothing)
{
    SaveFixture fixture;
    const std::string file = fixture.path();
    const ByteVector& demo = fixture.original();
    // unlisted is one past the last ruler number, e.g. 8 when rulers 0 to 7 exist. rulersOwn is
    // the slot of ruler 0's own general, which cannot be given another ruler.
    const DemoFacts facts = Facts(demo);
    const std::string slot = std::to_string(OrdinarySlot(demo));
    const std::string rulersOwn = std::to_string(facts.rulerSlots[0]);
    const std::string unlisted = std::to_string(facts.rulerCount);

    // These arguments parse, but they name what the save does not have: slots 0 and 161 outside
    // the roster, cities 48 and -1 outside 0 to 47, an unlisted or negative ruler, or a ruler's
    // own general given another ruler.
    const std::vector<std::vector<std::string>> cases = {
        {"general", file, "0"},
        {"general", file, "161"},
        {"general", file, "--", "-1"}, // "--" lets a number start with a minus
        {"city", file, "48"},
        {"city", file, "--set", "money=5", "--", "-1"},
        {"general", file, slot, "--set", "level=5", "--city", "48"},
        {"general", file, slot, "--set", "level=5", "--city", "-1"},
        {"general", file, slot, "--set", "level=5", "--ruler", unlisted},
        {"general", file, slot, "--set", "level=5", "--ruler", "-1"},
        {"general", file, rulersOwn, "--set", "level=5", "--ruler", "2"},
        {"general", file, rulersOwn, "--city", "7", "--ruler", "2"},
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = Sav(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments[2] << " " << outcome.err;
        EXPECT_FALSE(outcome.err.empty());
    }
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
}

TEST(Cli, RefusesTheNullRulerAndAStockRulerWithoutRecord)
{
    // Ruler 3's record is given slot 0, and the current ruler is set one past the records. So both
    // a --ruler naming ruler 3 and fill-stock, which works on the current ruler, find no general
    // to work through.
    ByteVector bytes = velmar::test::SaveFixture().original();
    bytes[static_cast<std::size_t>(Ruler::Record(3) + Ruler::rulerSlot)] = 0; // shown as "NULL"
    bytes[SaveLayout::currentRuler] = bytes[SaveLayout::rulerCountByte];      // one past the records
    SaveFixture fixture(bytes);
    const int slot = OrdinarySlot(bytes);

    EXPECT_EQ(Sav({"general", fixture.path(), std::to_string(slot), "--ruler", "3"}).exitCode, 2);
    EXPECT_EQ(Sav({"fill-stock", fixture.path()}).exitCode, 2);
    EXPECT_TRUE(test::SameBytes(bytes, fixture.current()));
}

// A save marked read-only is read by every command and written by none:
// each write is refused, exit 2, naming the file, with nothing written.
TEST(Cli, ReadsAReadOnlySaveAndRefusesEveryWrite)
{
    SaveFixture fixture;
    const std::string file = fixture.path();
    namespace fs = std::filesystem;
    // Read permission stays for everyone and every write permission is removed.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int slot = OrdinarySlot(fixture.original());

    // Every reading command must still succeed, and info must report a valid save.
    const Outcome info = Sav({"info", file, "--json"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_TRUE(JsonOf(info)["saveFile"].get<bool>());
    for (const char* command : {"generals", "rulers"})
        EXPECT_EQ(Sav({command, file}).exitCode, 0) << command;
    EXPECT_EQ(Sav({"general", file, std::to_string(slot)}).exitCode, 0);
    EXPECT_EQ(Sav({"city", file, "7"}).exitCode, 0);

    const std::vector<std::vector<std::string>> writes = {
        {"general", file, std::to_string(slot), "--set", "level=5"},
        {"general", file, std::to_string(slot), "--city", "7"},
        {"city", file, "7", "--set", "money=5"},
        {"fill-stock", file},
    };
    // Each write must be a refusal (2), not a file error (3), and must name the file with the
    // fixed read-only wording.
    for (const auto& arguments : writes) {
        const Outcome outcome = Sav(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments[0] << " " << outcome.err;
        EXPECT_NE(outcome.err.find(file + ": the file is read-only"), std::string::npos) << outcome.err;
    }
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
}

TEST(Cli, NotASaveFileExitsTwo)
{
    // One byte shorter than the smallest save length and filled with '0' characters, so it is too
    // short to be a save whatever it holds.
    ByteVector bytes(SaveLayout::minSaveLength - 1, 0x30);
    SaveFixture fixture(bytes);
    const Outcome info = Sav({"info", fixture.path(), "--json"});
    EXPECT_EQ(info.exitCode, 2);
    // info --json still reports on a non-save, giving saveFile false and the file's true length,
    // alongside exit 2.
    EXPECT_FALSE(JsonOf(info)["saveFile"].get<bool>());
    EXPECT_EQ(JsonOf(info)["length"].get<int>(), SaveLayout::minSaveLength - 1);
    for (const char* command : {"generals", "rulers", "fill-stock"})
        EXPECT_EQ(Sav({command, fixture.path()}).exitCode, 2) << command;
    EXPECT_EQ(Sav({"general", fixture.path(), "1"}).exitCode, 2);
    EXPECT_TRUE(test::SameBytes(bytes, fixture.current()));
}

TEST(Cli, FileErrorsExitThreeAndNameTheFile)
{
    TempDir dir;
    const std::string missing = dir.file("missing.sav");
    // Neither a missing file nor a folder can be opened as a save; each must give exit 3 and name
    // its path.
    std::vector<std::string> paths{missing, dir.path().string()};
#ifndef _WIN32 // a FIFO is a POSIX file type
    const std::string fifo = dir.file("pipe.sav");
    // The FIFO is made with mode 0600; the loop below expects exit 3 for it, as for the other two
    // paths.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    paths.push_back(fifo);
#endif
    for (const std::string& path : paths) {
        const Outcome outcome = Sav({"info", path});
        EXPECT_EQ(outcome.exitCode, 3) << path;
        EXPECT_NE(outcome.err.find(path), std::string::npos) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing save must not be created";

    // A file name of 264 characters must fail as a file error (3) like the others.
    const std::string longPath = dir.file(std::string(260, 'x') + ".sav");
    EXPECT_EQ(Sav({"info", longPath}).exitCode, 3);

    // An empty path is a file error too. rfind at position 0 tests that stderr starts with the
    // program's prefix and the empty name in quotes.
    const Outcome empty = Sav({"general", "", "1", "--set", "level=2"});
    EXPECT_EQ(empty.exitCode, 3);
    EXPECT_EQ(empty.err.rfind("velmar-sav: \"\": ", 0), 0u) << empty.err;
}

// Another process's hold on a save, as the game or a second editor takes
// it: an exclusive flock on POSIX, an open with share mode 0 on Windows.
class HeldByThisProcess {
public:
    // Takes the hold at once or not at all. On POSIX, LOCK_NB makes flock fail instead of waiting;
    // on Windows, share mode 0 makes the open fail if the file is already open elsewhere. held()
    // reports which happened.
    explicit HeldByThisProcess(const std::string& path)
    {
#ifdef _WIN32
        handle_ = CreateFileW(test::PathOf(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        held_ = handle_ != INVALID_HANDLE_VALUE;
#else
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC); // a child started meanwhile does not share the hold
        // Held only when both the open and the lock succeed; after a failed flock, fd_ stays open
        // for the destructor to close.
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
#endif
    }
    // Closing the descriptor or handle is what releases the hold; nothing else unlocks it.
    ~HeldByThisProcess()
    {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
#else
        if (fd_ >= 0)
            ::close(fd_);
#endif
    }
    // Not copyable, so the hold is released exactly once.
    HeldByThisProcess(const HeldByThisProcess&) = delete;
    HeldByThisProcess& operator=(const HeldByThisProcess&) = delete;
    bool held() const
    {
        return held_;
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    // True only if the constructor got the hold.
    bool held_ = false;
};

TEST(Cli, CannotOpenASaveAnotherProcessHolds)
{
    SaveFixture fixture;
    {
        // The inner scope ends the hold before the checks below; the destructor closes the file.
        // While the hold lasts, both a write and a read must fail with 3 and name the file and the
        // other program.
        const HeldByThisProcess hold(fixture.path());
        ASSERT_TRUE(hold.held());
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"general", fixture.path(), "1", "--set", "level=9"},
              std::vector<std::string>{"info", fixture.path()}}) {
            const Outcome outcome = Sav(arguments);
            EXPECT_EQ(outcome.exitCode, 3) << arguments[0];
            EXPECT_NE(outcome.err.find(fixture.path()), std::string::npos) << outcome.err;
            EXPECT_NE(outcome.err.find("in use by another program"), std::string::npos) << outcome.err;
        }
    }
    // The refused write left the bytes alone.
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_EQ(Sav({"info", fixture.path()}).exitCode, 0) << "the hold is gone with its holder";
}

// A save that another copy holds for the moment of an edit is waited for.
TEST(Cli, WaitsAMomentForASaveAnotherProcessHolds)
{
    SaveFixture fixture;
    // The hold lives in an optional so that the other thread can end it with reset() while the
    // child runs.
    std::optional<HeldByThisProcess> hold(std::in_place, fixture.path());
    ASSERT_TRUE(hold->held());
    // After half a second the thread drops the hold. info, started at once, must wait at least
    // that long and then succeed, instead of exiting 3 as in the previous test.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        hold.reset();
    });
    const Outcome outcome = Sav({"info", fixture.path()});
    // Joined before checking, so the thread is done with hold before hold goes out of scope.
    release.join();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
}

// A window showing the save holds nothing between its edits: a command
// reads at once, and edits, while the window shows it; the window then
// finds the save changed.
TEST(Cli, ReadsAndEditsASaveAWindowShows)
{
    SaveFixture fixture;
    // An in-process SaveContext loaded with PerEdit holding stands for an open window, which takes
    // the file only during its own edits.
    SaveContext window;
    window.holding = SaveContext::Holding::PerEdit;
    ASSERT_TRUE(test::LoadWith(window, fixture.path()));
    const Outcome info = Sav({"info", fixture.path()});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    const int slot = test::OrdinarySlot(fixture.original());
    const Outcome set = Sav({"general", fixture.path(), std::to_string(slot), "--set", "level=9"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(GetU16(fixture.current(), General::Record(slot) + General::level), 9);
    // DiffersFromKnown must see that the file no longer matches what the window loaded, now that
    // the command has written level 9.
    EXPECT_TRUE(DiffersFromKnown(window));
}

#ifndef _WIN32 // paths as bytes, and stdout as /dev/full or a closed pipe
// A path is the bytes given: one that is not UTF-8 (a GBK name, here 刘备.sav)
// opens that very file, and is printed with those bytes escaped.
TEST(Cli, PathsAreTheBytesGiven)
{
    TempDir dir;
    // The name is given as raw bytes that are not valid UTF-8. demo must create exactly that file
    // and print its path with each byte escaped as \xNN.
    const std::string gbkName = dir.file("\xc1\xf5\xb1\xb8.sav");
    const std::string lookAlike = dir.file("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.sav"); // U+FFFD x4
    const Outcome demo = Sav({"demo", gbkName});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    EXPECT_NE(demo.out.find(dir.path().string() + "/\\xc1\\xf5\\xb1\\xb8.sav"), std::string::npos) << demo.out;
    // The look-alike holds a copy of the demo under a name made of replacement characters. If the
    // program converted the path instead of using its bytes, the edit below could land in the
    // wrong file.
    WriteWholeFile(lookAlike, ReadWholeFile(gbkName));

    const Outcome set = Sav({"general", gbkName, "4", "--set", "level=77", "--json"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(GetU16(ReadWholeFile(gbkName), General::Record(4) + General::level), 77);
    // Only the GBK-named file got level 77 in slot 4; the look-alike must still equal the demo.
    EXPECT_TRUE(test::SameBytes(test::SaveFixture().original(), ReadWholeFile(lookAlike)));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Exactly the two saves are in the folder: no backup, temporary file or renamed copy lies
    // beside them.
    EXPECT_EQ(
        names,
        (std::vector<std::string>{"\xc1\xf5\xb1\xb8.sav", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.sav"}));

    // A missing name containing one non-UTF-8 byte must be printed escaped in the error.
    const Outcome missing = Sav({"info", dir.file("\xb4.sav")});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find("/\\xb4.sav: "), std::string::npos) << missing.err;
}

// Output that cannot be written is an error, and says so when the save was
// written before the output failed.
TEST(Cli, AnOutputErrorExitsThree)
{
    // Closed means no stdout at all, Full a device that refuses every write, and ClosedPipe a pipe
    // whose reader is gone.
    for (const ChildStdout output : {ChildStdout::Closed, ChildStdout::Full, ChildStdout::ClosedPipe}) {
        SaveFixture fixture;
        const Outcome read = Sav({"generals", fixture.path()}, output);
        // A read that cannot print is exit 3, and must not claim that the save changed.
        EXPECT_EQ(read.exitCode, 3) << read.err;
        EXPECT_NE(read.err.find("cannot write the output"), std::string::npos) << read.err;
        EXPECT_EQ(read.err.find("changed"), std::string::npos) << read.err;

        // A write whose output fails has still written the save first. The error must say the file
        // was changed, and the file must hold level 9.
        const Outcome write = Sav({"general", fixture.path(), "3", "--set", "level=9"}, output);
        EXPECT_EQ(write.exitCode, 3) << write.err;
        EXPECT_NE(write.err.find(fixture.path() + " was changed"), std::string::npos) << write.err;
        EXPECT_EQ(GetU16(fixture.current(), General::Record(3) + General::level), 9);
        // Exactly one offset differs from the original, so none of the output text went into the
        // save file.
        EXPECT_EQ(test::ChangedOffsets(fixture.original(), fixture.current()).size(), 1u)
            << "the save, not the output, got the bytes";
    }
}
#endif

// Directories and names with Chinese characters and spaces, as Windows
// users have them.
TEST(Cli, APathWithChineseCharactersAndSpaces)
{
    TempDir dir;
    // PathOf turns UTF-8 text into a filesystem path and PathText turns the path back into the
    // text passed on the command line. The folder therefore exists under its real name on every
    // system.
    const std::filesystem::path folder = dir.path() / test::PathOf("我的 存档");
    std::filesystem::create_directory(folder);
    const std::string path = test::PathText(folder / test::PathOf("曹操 第一.sav"));
    ASSERT_EQ(Sav({"demo", path}).exitCode, 0);
    const Outcome set = Sav({"city", path, "5", "--set", "money=1234", "--json"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(JsonOf(set)["money"].get<int>(), 1234);
    EXPECT_EQ(GetI32(ReadWholeFile(path), City::Record(5) + City::money), 1234);
    // A missing file, named with a space and Chinese text appended, must be named in full in the
    // error.
    const Outcome missing = Sav({"info", path + " 二"});
    EXPECT_NE(missing.err.find(path + " 二"), std::string::npos) << missing.err;
}

// A path that begins with a slash is a path, never an option, on Windows
// too, where it names a file on the current drive (the folder made here
// lies on it, under the test's current folder).
TEST(Cli, APathBeginningWithASlashIsAPath)
{
    // The folder is removed first, so a leftover from an earlier run cannot make demo refuse to
    // overwrite it.
    const std::filesystem::path folder = std::filesystem::current_path() / "slash-path";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::string path = test::PathText(folder / "game.sav");
    // Dropping the root name (a drive on Windows, nothing on POSIX) leaves a path that starts with
    // a separator; the separators are then turned into '/'.
    std::string slashed = path.substr(folder.root_name().string().size());
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    ASSERT_EQ(slashed.front(), '/');
    const Outcome demo = Sav({"demo", slashed});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    const Outcome set = Sav({"general", slashed, "4", "--set", "level=77"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(GetU16(ReadWholeFile(path), General::Record(4) + General::level), 77);
    // Removed again at the end; a failed ASSERT above returns early, which the removal at the
    // start covers for the next run.
    std::filesystem::remove_all(folder);
}

// A value the field cannot hold is written all the same, with a warning that
// names the field, the value given and the value the field now holds; one
// that reads back as given warns of nothing. One table per encoding.
TEST(Cli, WarnsOfValuesThatDoNotReadBackAsGiven)
{
    // A field, the value given to it, and the value it must read back as.
    struct Case {
        const char* command;
        const char* field;
        std::int32_t given;
        std::int32_t held; // == given: no warning
    };
    // Two-byte fields keep the low 16 bits: 65536 (0x10000) holds 0, 65791 (0x100FF) holds 255,
    // 131323 (0x200FB) holds 251, and 70000 (0x11170) holds 4464 (0x1170). Four-byte fields hold
    // any 32-bit value.
    const Case cases[] = {
        // byte-wise, two bytes ("-1" and "+1" change the value held: no
        // negative value is given)
        {"general", "level", 65535, 65535},
        {"general", "level", 65536, 0},
        {"general", "force", 65791, 255},
        {"general", "heldItem", 0, 0},
        {"city", "reserve", 131323, 251},
        {"city", "reserveCap", 70000, 4464},
        // byte-wise, four bytes
        {"general", "experience", 2147483647, 2147483647},
        // raw, two bytes
        {"city", "defense", 65535, 65535},
        {"city", "defense", 65536, 0},
        // raw, four bytes
        {"city", "population", 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        SaveFixture fixture;
        const std::string given = std::to_string(c.given);
        // Each case gets a fresh fixture and works on record 3. The held value is read from the
        // JSON that the command prints after writing.
        const Outcome outcome
            = Sav({c.command, fixture.path(), "3", "--set", std::string(c.field) + "=" + given, "--json"});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(JsonOf(outcome)[c.field].get<int>(), c.held) << c.field << "=" << given;
        if (c.held == c.given) {
            // A value that fits must leave stderr completely empty.
            EXPECT_EQ(outcome.err, "") << c.field << "=" << given;
        } else {
            // The warning line is compared whole: prefix, file, field, given value and held value.
            const std::string warning = "velmar-sav: warning: " + fixture.path() + ": " + c.field + " was given "
                + given + " but holds " + std::to_string(c.held) + "\n";
            EXPECT_EQ(outcome.err, warning);
        }
    }

    SaveFixture fixture; // each tactic on its own
    // Tactics are checked one by one: 11 and 81 fit, while 70000 and 65536 each get their own line
    // with the tactic's index.
    const Outcome tactics = Sav({"general", fixture.path(), "3", "--set", "tactics=11,70000,65536,81"});
    EXPECT_EQ(tactics.exitCode, 0);
    EXPECT_NE(tactics.err.find(": tactics[1] was given 70000 but holds 4464\n"), std::string::npos) << tactics.err;
    EXPECT_NE(tactics.err.find(": tactics[2] was given 65536 but holds 0\n"), std::string::npos) << tactics.err;
    // Exactly two warning lines, so the tactics that fit add none.
    EXPECT_EQ(std::count(tactics.err.begin(), tactics.err.end(), '\n'), 2);
}

TEST(Cli, DemoNeverOverwrites)
{
    TempDir dir;
    const std::string path = dir.file("demo.sav");
    ASSERT_EQ(Sav({"demo", path}).exitCode, 0);
    const ByteVector made = ReadWholeFile(path);
    EXPECT_TRUE(test::SameBytes(SaveFixture().original(), made)) << "the tests' fixture is the demo save";

    const ByteVector other(10, 7);
    // Ten bytes of 7 now occupy the path. A second demo must exit 3, name the path and leave those
    // bytes.
    WriteWholeFile(path, other);
    const Outcome again = Sav({"demo", path});
    EXPECT_EQ(again.exitCode, 3);
    EXPECT_NE(again.err.find(path), std::string::npos);
    EXPECT_TRUE(test::SameBytes(other, ReadWholeFile(path)));
}

// A bare file name is a file in the current folder: made, edited and
// undone there like any other path, and "done" only when it is done.
TEST(Cli, ABareFileNameIsAFileInTheCurrentFolder)
{
    TempDir dir;
    // The current folder is changed for the three runs only and put back before any check, so a
    // failing expectation cannot leave later tests running inside the temporary folder.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const Outcome demo = Sav({"demo", "bare.sav"});
    const Outcome set = Sav({"general", "bare.sav", "4", "--set", "level=77"});
    const Outcome undo = Sav({"undo", "bare.sav"});
    std::filesystem::current_path(was);
    EXPECT_EQ(demo.exitCode, 0) << demo.err;
    // demo must print nothing to stderr for a bare name.
    EXPECT_EQ(demo.err, "");
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_TRUE(test::SameBytes(SaveFixture().original(), ReadWholeFile(dir.file("bare.sav"))));
    // Backups and history went to the private data folder, so the save is the folder's only entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only the save is left";
}

TEST(Cli, ListsDescribeTheSaveInJson)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    CloseSave(fixture.save()); // the lists stay; the lock goes
    const SaveContext& save = fixture.save();
    const ByteVector& bytes = fixture.original();

    const Json info = JsonOf(Sav({"info", fixture.path(), "--json"}));
    EXPECT_EQ(info["length"].get<int>(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(info["saveFile"].get<bool>());
    // Counts and the current ruler come from the program and are compared with what the library's
    // own load found.
    EXPECT_EQ(info["rosterCount"].get<int>(), save.roster.count);
    EXPECT_EQ(info["rulerCount"].get<int>(), save.rulerList.count);
    EXPECT_EQ(info["currentRuler"].get<int>(), bytes[SaveLayout::currentRuler]);

    const Json generals = JsonOf(Sav({"generals", fixture.path(), "--json"}));
    ASSERT_EQ(generals.size(), static_cast<std::size_t>(save.roster.count));
    // roster.ids is indexed by slot from 1, while the JSON array starts at 0, hence slot - 1 for
    // the array.
    for (int slot = 1; slot <= save.roster.count; ++slot) {
        const Json g = generals[static_cast<std::size_t>(slot - 1)];
        EXPECT_EQ(g["slot"].get<int>(), slot);
        EXPECT_EQ(g["id"].get<int>(), save.roster.ids[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(g["cityIndex"].get<int>(), GetI32(bytes, General::Record(slot) + General::cityIndex));
        EXPECT_EQ(g["rulerIndex"].get<int>(), GetI32(bytes, General::Record(slot) + General::rulerIndex));
    }

    const Json rulers = JsonOf(Sav({"rulers", fixture.path(), "--json"}));
    ASSERT_EQ(rulers.size(), static_cast<std::size_t>(save.rulerList.count));
    const Json first = rulers.at(0);
    EXPECT_EQ(first["ruler"].get<int>(), 0);
    EXPECT_EQ(first["slot"].get<int>(), save.rulerList.entries[0]);
    EXPECT_EQ(Text(first["name"]), "曹操"); // names are UTF-8
    // info names the current ruler as the rulers listing does; that listing is indexed by the
    // current-ruler byte.
    EXPECT_EQ(info["currentRulerName"], rulers.at(bytes[SaveLayout::currentRuler])["name"]);
    // Ruler 0's name is also found in the generals listing through its slot, minus 1 for the
    // array.
    EXPECT_EQ(Text(generals[static_cast<std::size_t>(save.rulerList.entries[0] - 1)]["name"]), "曹操");
    EXPECT_TRUE(test::SameBytes(bytes, fixture.current()));
}

TEST(Cli, ReadingAGeneralOrCityWritesNothing)
{
    SaveFixture fixture;
    const Json g = JsonOf(Sav({"general", fixture.path(), "3", "--json"}));
    const ByteVector& bytes = fixture.original();
    const auto record = General::Record(3);
    EXPECT_EQ(g["level"].get<int>(), GetU16(bytes, record + General::level));
    EXPECT_EQ(g["tactics"].size(), 4u);
    // Tactics are four two-byte values, so tactics[1] sits 2 bytes after the field's start.
    EXPECT_EQ(g["tactics"].at(1).get<int>(), GetU16(bytes, record + General::tactics + 2));

    const Json c = JsonOf(Sav({"city", fixture.path(), "6", "--json"}));
    EXPECT_EQ(Text(c["name"]), "邺"); // without the blanks that pad it
    EXPECT_EQ(c["population"].get<int>(), GetI32(bytes, City::Record(6) + City::population));
    EXPECT_TRUE(test::SameBytes(bytes, fixture.current()));
}

// Sets every written member and checks that exactly their bytes changed.
TEST(Cli, SetsEveryGeneralFieldInItsBytes)
{
    SaveFixture fixture;
    const int slot = 3;
    // Every writable general member is set in one run, with values that test the encodings: level
    // 65536 wraps to 0, force 65280 is 0xFF00, troopTypes 2047 is 0x7FF and heldItem 268 is 0x10C.
    const Outcome outcome = Sav({"general",         fixture.path(),    std::to_string(slot),
                                 "--json",          "--set",           "bodyTotal=1",
                                 "--set",           "bodyCurrent=2",   "--set",
                                 "skillTotal=3",    "--set",           "skillCurrent=4",
                                 "--set",           "experience=255",  "--set",
                                 "level=65536",     "--set",           "force=65280",
                                 "--set",           "intellect=8",     "--set",
                                 "smallSoldier1=9", "--set",           "smallSoldier2=10",
                                 "--set",           "bigSoldier1=11",  "--set",
                                 "bigSoldier2=12",  "--set",           "tactics=11,12,255,81",
                                 "--set",           "troopTypes=2047", "--set",
                                 "heldItem=268",    "--set",           "formations=127"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

    // expected starts from the original and receives only the bytes each member should now hold.
    ByteVector expected = fixture.original();
    const auto r = General::Record(slot);
    // put writes its values into consecutive bytes from at, one byte each, with the low byte first
    // as the save stores numbers.
    auto put = [&](std::int64_t at, std::initializer_list<int> values) {
        for (int v : values)
            expected[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(v);
    };
    // Eight bytes from bodyTotal: the test takes bodyTotal, bodyCurrent, skillTotal and
    // skillCurrent to be adjacent two-byte fields, given 1, 2, 3 and 4.
    put(r + General::bodyTotal, {1, 0, 2, 0, 3, 0, 4, 0});
    put(r + General::experience, {0xFF, 0, 0, 0});
    put(r + General::level, {0, 0});
    // Twelve bytes from force: force (0xFF00 stored as 00 FF), intellect and the four soldier
    // fields, two bytes each, in that order.
    put(r + General::force, {0, 0xFF, 8, 0, 9, 0, 10, 0, 11, 0, 12, 0});
    put(r + General::tactics, {11, 0, 12, 0, 0xFF, 0, 81, 0});
    put(r + General::troopTypes, {0xFF, 0x07});
    // 268 is 0x010C, written low byte first as 12, 1.
    put(r + General::heldItem, {12, 1});
    put(r + General::formations, {127, 0});
    // SameBytes covers the whole file, so any changed byte outside these fields fails the test.
    EXPECT_TRUE(test::SameBytes(expected, fixture.current()));

    // The JSON shows what reading the save gives after the write, so level reads 0, not the 65536
    // given.
    const Json g = JsonOf(outcome); // as read back
    EXPECT_EQ(g["experience"].get<int>(), 255);
    EXPECT_EQ(g["level"].get<int>(), 0);
    EXPECT_EQ(g["force"].get<int>(), 65280);
    EXPECT_EQ(g["heldItem"].get<int>(), 268);
}

TEST(Cli, MovesAndReassignsAGeneralThroughTheLinks)
{
    SaveFixture fixture;
    const ByteVector& before = fixture.original();
    const DemoFacts facts = Facts(before);
    const int slot = OrdinarySlot(before);
    // City 47 is the last of 0 to 47. rulerSlot is ruler 2's own general, where ruler 2's chain
    // starts.
    const int targetCity = 47;
    const int targetRuler = 2;
    const int rulerSlot = facts.rulerSlots[targetRuler];
    const auto r = General::Record(slot);

    const Outcome outcome = Sav({"general", fixture.path(), std::to_string(slot), "--city", std::to_string(targetCity),
                                 "--ruler", std::to_string(targetRuler), "--json"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const ByteVector after = fixture.current();

    // The general is put at the head of the target city's list: the city now points at it, and it
    // points at the previous head.
    EXPECT_EQ(GetI32(after, r + General::cityIndex), targetCity);
    EXPECT_EQ(GetI32(after, City::Record(targetCity) + City::firstGeneral), slot);
    EXPECT_EQ(GetI32(after, r + General::nextInCity), GetI32(before, City::Record(targetCity) + City::firstGeneral));
    // In ruler 2's chain it goes right after the ruler's own general and takes over that general's
    // former next link. serviceFlag must become 1.
    EXPECT_EQ(GetI32(after, r + General::rulerIndex), targetRuler);
    EXPECT_EQ(GetI32(after, r + General::serviceFlag), 1);
    EXPECT_EQ(GetI32(after, General::Record(rulerSlot) + General::nextInRuler), slot);
    EXPECT_EQ(GetI32(after, r + General::nextInRuler),
              GetI32(before, General::Record(rulerSlot) + General::nextInRuler));

    // The general is no longer reached from its old city or its old ruler.
    auto reaches = [&](std::int32_t from, std::int64_t link) {
        // Follows a link field from a start slot. It stops on a value outside 1 to 255 or after
        // 256 steps, so a cycle cannot make it loop forever.
        for (int steps = 0; from >= 1 && from <= 255 && steps < 256; ++steps) {
            if (from == slot)
                return true;
            from = GetI32(after, General::Record(from) + link);
        }
        return false;
    };
    const int oldCity = GetI32(before, r + General::cityIndex);
    // The old chain is ruler 1's, the ruler that OrdinarySlot picked the general from.
    EXPECT_FALSE(reaches(GetI32(after, City::Record(oldCity) + City::firstGeneral), General::nextInCity));
    EXPECT_FALSE(
        reaches(GetI32(after, General::Record(facts.rulerSlots[1]) + General::nextInRuler), General::nextInRuler));

    const Json g = JsonOf(outcome);
    EXPECT_EQ(g["cityIndex"].get<int>(), targetCity);
    EXPECT_EQ(g["rulerIndex"].get<int>(), targetRuler);
}

TEST(Cli, TheSameRulerChangesNoChain)
{
    SaveFixture fixture;
    const int slot = OrdinarySlot(fixture.original());
    // The general already serves ruler 1, so asking for ruler 1 must leave every byte alone.
    EXPECT_EQ(Sav({"general", fixture.path(), std::to_string(slot), "--ruler", "1"}).exitCode, 0);
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
}

TEST(Cli, SetsACityAndFillsTheStock)
{
    SaveFixture fixture;
    const int city = 9;
    // Five city fields at once: reserve 251 fits, population -1 lowers the value by one, defense
    // 65535 is the two-byte top, reserveCap 70000 wraps, and money max is the largest 32-bit
    // value.
    const Outcome outcome
        = Sav({"city", fixture.path(), std::to_string(city), "--json", "--set", "reserve=251", "--set", "population=-1",
               "--set", "defense=65535", "--set", "reserveCap=70000", "--set", "money=max"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    ByteVector expected = fixture.original();
    const auto base = City::Record(city);
    auto put = [&](std::int64_t at, std::initializer_list<int> values) {
        for (int v : values)
            expected[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(v);
    };
    // 0x11170 in full, so its low two bytes 0x70 and 0x11 are written.
    put(base + City::reserveCap, {0x70, 0x11}); // 70000 keeps its low 16 bits
    put(base + City::reserve, {0xFB, 0x00});
    // -1 is read as a change, not a value: population drops by 1 from what it held.
    test::PutI32(expected, base + City::population, GetI32(expected, base + City::population) - 1); // one less
    put(base + City::defense, {0xFF, 0xFF});
    // 2147483647 is 0x7FFFFFFF, stored low byte first.
    put(base + City::money, {0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_TRUE(test::SameBytes(expected, fixture.current()));
    const Json c = JsonOf(outcome);
    EXPECT_EQ(c["reserve"].get<int>(), 251);
    EXPECT_EQ(c["defense"].get<int>(), 65535);
    EXPECT_EQ(c["money"].get<int>(), 2147483647);

    const Outcome filled = Sav({"fill-stock", fixture.path()});
    ASSERT_EQ(filled.exitCode, 0) << filled.err;
    // fill-stock works on the save's current ruler, read here from the bytes before the filling.
    const int ruler = expected[SaveLayout::currentRuler];
    const Json rulers = JsonOf(Sav({"rulers", fixture.path(), "--json"}));
    EXPECT_EQ(filled.out,
              "filled the domestic stock of ruler " + std::to_string(ruler) + " ("
                  + Text(rulers[static_cast<std::size_t>(ruler)]["name"]) + ")\n");
    // WithFilledStock works out the bytes expected after filling that ruler's stock, starting from
    // the result of the city edit.
    EXPECT_TRUE(
        test::SameBytes(test::WithFilledStock(expected, expected[SaveLayout::currentRuler]), fixture.current()));
}

// Any command, reading ones too, first rolls back an edit that was
// interrupted, and says so; a journal the file no longer matches refuses
// the command, naming the journal; recover deals with every save at once.
TEST(Cli, InterruptedEditsAreRolledBackFirst)
{
    // Journals are kept under this state folder, which the refusal below must name.
    test::StateFolder state;
    SaveFixture first, second, copied;
    // Each of the three saves gets the same interrupted move, which leaves it waiting for a
    // restore.
    for (SaveFixture* fixture : {&first, &second, &copied})
        ASSERT_EQ(test::InterruptAMove(fixture->path(), 30, 7), SaveOutcome::RestorePending);

    // A mere read of the first save rolls the edit back, reports this on stderr, still exits 0,
    // and leaves the original bytes.
    const Outcome info = Sav({"info", first.path()});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_NE(info.err.find(first.path() + ": an interrupted edit was rolled back"), std::string::npos) << info.err;
    EXPECT_TRUE(test::SameBytes(first.original(), first.current()));

    // The copied save is then changed by hand, so its bytes no longer match what its journal
    // expects.
    ByteVector other = copied.original();
    test::PutI32(other, General::Record(30) + General::cityIndex, 123);
    WriteWholeFile(copied.path(), other);
    const Outcome refused = Sav({"general", copied.path(), "30"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find((state.path() / "velmar-editor").string()), std::string::npos) << refused.err;
    EXPECT_TRUE(test::SameBytes(other, copied.current()));

    // recover, given no file, handles the remaining journals: it rolls back the second save but
    // refuses the changed copy, so the whole run exits 2.
    const Outcome recover = Sav({"recover"});
    EXPECT_EQ(recover.exitCode, 2) << "one save could not be rolled back";
    EXPECT_NE(recover.err.find(second.path() + ": an interrupted edit was rolled back"), std::string::npos)
        << recover.err;
    EXPECT_TRUE(test::SameBytes(second.original(), second.current()));
    EXPECT_TRUE(test::SameBytes(other, copied.current()));
}

// The journal of an edit that another program is making (held by it):
// recover and every other command leave it and the save alone, without a
// word; once that program has let go, recover rolls it back.
TEST(Cli, RecoverLeavesAnEditUnderWayAlone)
{
    test::StateFolder state;
    SaveFixture fixture;
    ASSERT_EQ(test::InterruptAMove(fixture.path(), 30, 7), SaveOutcome::RestorePending);
    const ByteVector torn = fixture.current();
    // The folder holds this test's one journal; its file name is taken and the journal store then
    // holds it, as an editing program would.
    std::string name;
    for (const auto& entry : std::filesystem::directory_iterator(state.path() / "velmar-editor"))
        name = entry.path().filename().string();
    const auto editing = UserJournalStore();
    ASSERT_EQ(editing->hold(name).state, HeldJournal::State::Held);

    // Neither command may touch a held journal or the torn save, or print anything on stderr.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"recover"}, {"info", fixture.path()}}) {
        SCOPED_TRACE(command[0]);
        const Outcome outcome = Sav(command);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_TRUE(std::filesystem::exists(state.path() / "velmar-editor" / name));
        EXPECT_TRUE(test::SameBytes(torn, fixture.current()));
    }

    // Once released, the same journal is rolled back by recover.
    editing->release(name);
    const Outcome recover = Sav({"recover"});
    EXPECT_EQ(recover.exitCode, 0) << recover.err;
    EXPECT_NE(recover.err.find(fixture.path() + ": an interrupted edit was rolled back"), std::string::npos)
        << recover.err;
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
}

// A torn save whose journal is damaged: every command says so, with its own
// exit code, names the journal, and writes nothing; recover keeps it too.
TEST(Cli, ADamagedJournalIsSaidByEveryCommand)
{
    test::StateFolder state;
    SaveFixture fixture;
    ASSERT_EQ(test::InterruptAMove(fixture.path(), 30, 7), SaveOutcome::RestorePending);
    const ByteVector torn = fixture.current();
    std::filesystem::path journal;
    for (const auto& entry : std::filesystem::directory_iterator(state.path() / "velmar-editor"))
        journal = entry.path();
    // Flipping the lowest bit of the middle byte damages the journal without changing its length.
    ByteVector bytes = test::ReadWholeFile(journal.string());
    bytes[bytes.size() / 2] ^= 0x01;
    WriteWholeFile(journal.string(), bytes);

    // Each command, reading or writing, and recover as well, must stop with 5 and leave both the
    // journal and the torn save.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"info", fixture.path()},
                                                    {"check", fixture.path()},
                                                    {"undo", fixture.path()},
                                                    {"recover"}}) {
        SCOPED_TRACE(command[0]);
        const Outcome outcome = Sav(command);
        EXPECT_EQ(outcome.exitCode, 5) << outcome.err;
        EXPECT_NE(outcome.err.find("damaged"), std::string::npos) << outcome.err;
        EXPECT_TRUE(std::filesystem::exists(journal));
        EXPECT_TRUE(test::SameBytes(torn, fixture.current()));
    }
    // The message must give the discard command with the file in double quotes, ready to copy.
    EXPECT_NE(Sav({"info", fixture.path()}).err.find("velmar-sav recover --discard \"" + fixture.path() + "\""),
              std::string::npos);

    // Dropped at the player's request, saying what goes and what stays;
    // then the save opens as it is.
    const Outcome discard = Sav({"recover", "--discard", fixture.path()});
    EXPECT_EQ(discard.exitCode, 0) << discard.err;
    EXPECT_EQ(discard.out,
              "removed the journal " + journal.string() + " (damaged): the interrupted edit it held is not put back\n"
                  + fixture.path() + " stays as it is now, with whatever it holds, and opens again\n");
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_TRUE(test::SameBytes(torn, fixture.current()));
    EXPECT_EQ(Sav({"info", fixture.path()}).exitCode, 0);
    // A second discard finds no journal, still exits 0 and leaves the save as it is.
    const Outcome again = Sav({"recover", "--discard", fixture.path()});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, fixture.path() + ": no journal keeps it from opening; nothing was removed\n");
    EXPECT_TRUE(test::SameBytes(torn, fixture.current()));
}

// A general listed in one city whose cityIndex names another, and one in a
// chain its rulerIndex does not name: edits relink them where they are and
// leave the save consistent.
TEST(Cli, StaleLinksAreRelinkedWhereTheGeneralIs)
{
    ByteVector bytes = SaveFixture().original();
    const int slot = OrdinarySlot(bytes);
    const int city = GetI32(bytes, General::Record(slot) + General::cityIndex);
    // cityIndex is pointed at another city while the city lists still hold the general in its own;
    // e.g. city 45 becomes (45 + 5) % 48 = 2.
    test::PutI32(bytes, General::Record(slot) + General::cityIndex, (city + 5) % 48);
    // rulerIndex 3 names a chain the general is not in, since it serves ruler 1.
    test::PutI32(bytes, General::Record(slot) + General::rulerIndex, 3);
    const SaveFixture fixture(bytes);
    // The save starts inconsistent, so the final check shows that the edits mended it.
    ASSERT_FALSE(IsConsistent(bytes));
    // Moving the general to the city it is actually listed in, and then giving it ruler 2, must
    // relink it from where the lists really hold it.
    EXPECT_EQ(Sav({"general", fixture.path(), std::to_string(slot), "--city", std::to_string(city)}).exitCode, 0);
    EXPECT_EQ(Sav({"general", fixture.path(), std::to_string(slot), "--ruler", "2"}).exitCode, 0);
    EXPECT_TRUE(IsConsistent(fixture.current()));
}

TEST(Cli, HumanOutputNamesEveryField)
{
    SaveFixture fixture;
    const Outcome outcome = Sav({"general", fixture.path(), "1"});
    ASSERT_EQ(outcome.exitCode, 0);
    // Fields are searched for with their colon, as the human output labels them.
    for (const char* field : {"bodyTotal:", "tactics:", "formations:", "cityIndex:"})
        EXPECT_NE(outcome.out.find(field), std::string::npos) << field;
}

// The names the help lists for --set are the ones the commands take, and
// every value they print apart from the record's own (its number, name and
// links) is one of them.
TEST(Cli, TheHelpListsTheFieldsThatSetTakes)
{
    const std::string help = Sav({"--help"}).out;
    // Collects the words of the help between two headings. Each word is cut at its first '=' or
    // '.', so only the field name before any such text is kept.
    const auto listed = [&](const std::string& from, const std::string& to) {
        const std::size_t start = help.find(from);
        const std::size_t end = help.find(to, start);
        EXPECT_NE(end, std::string::npos) << help;
        std::istringstream words(help.substr(start + from.size(), end - start - from.size()));
        std::vector<std::string> names;
        for (std::string word; words >> word;)
            names.push_back(word.substr(0, word.find_first_of("=.")));
        return names;
    };
    struct Case {
        const char* command;
        std::vector<std::string> names;
        std::set<std::string> ownValues;
    };
    // The general fields end at the city heading, and the city fields end at the first blank line
    // after their heading.
    const Case cases[] = {
        {"general",
         listed("General fields for --set:", "City fields for --set:"),
         {"slot", "id", "name", "rulerIndex", "cityIndex"}},
        {"city", listed("City fields for --set:", "\n\n"), {"city", "name", "rulerIndex"}},
    };
    SaveFixture fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Every listed name is set on record 2 in one run, tactics with four values and every
        // other field with one; all of them must be accepted.
        std::vector<std::string> arguments = {c.command, fixture.path(), "2", "--json"};
        for (const std::string& name : c.names)
            arguments.insert(arguments.end(), {"--set", name + (name == "tactics" ? "=1,2,3,4" : "=1")});
        const Outcome outcome = Sav(arguments);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const Json record = JsonOf(outcome);
        for (const auto& [key, value] : record.items()) {
            // Keys ending in Name or Names are names printed beside a code, not fields of their
            // own.
            const bool name = key.ends_with("Name") || key.ends_with("Names"); // beside a code
            // Any other key the record prints, apart from its own number, name and links, must be
            // one of the listed names.
            if (!c.ownValues.count(key) && !name) {
                EXPECT_NE(std::find(c.names.begin(), c.names.end(), key), c.names.end()) << key << " is not listed";
            }
        }
    }
}

// --set takes the window's labels for the fields' names, and a field that
// neither names lists the closest in both forms.
TEST(Cli, SetTakesTheWindowsLabels)
{
    SaveFixture fixture;
    // Labels and values may both be in Chinese; heldItem given an item's name must store that
    // item's code, 12.
    const Outcome general = Sav({"general", fixture.path(), "2", "--json", "--set", "武力=77", "--set", "小兵（右）=5",
                                 "--set", "武将计=11,12,13,14", "--set", "持有物品=孙子兵法"});
    ASSERT_EQ(general.exitCode, 0) << general.err;
    const Json g = JsonOf(general);
    EXPECT_EQ(g["force"].get<int>(), 77);
    EXPECT_EQ(g["smallSoldier2"].get<int>(), 5);
    EXPECT_EQ(g["tactics"], Json::array({11, 12, 13, 14}));
    EXPECT_EQ(g["heldItem"].get<int>(), 12);
    const Outcome city = Sav({"city", fixture.path(), "3", "--json", "--set", "金钱=5"});
    ASSERT_EQ(city.exitCode, 0) << city.err;
    EXPECT_EQ(JsonOf(city)["money"].get<int>(), 5);

    const ByteVector before = fixture.current();
    // One field named twice, once by its key and once by its label, is a usage error that names
    // the field.
    const Outcome twice = Sav({"general", fixture.path(), "2", "--set", "force=1", "--set", "武力=2"});
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("names force twice"), std::string::npos) << twice.err;
    // An unknown label is answered with the closest field in both forms, and so is a misspelt key
    // below.
    const Outcome unknown = Sav({"general", fixture.path(), "2", "--set", "武里=1"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("no general field is called '武里'; the closest: force (武力)"), std::string::npos)
        << unknown.err;
    const Outcome misspelt = Sav({"city", fixture.path(), "3", "--set", "mony=1"});
    EXPECT_EQ(misspelt.exitCode, 1);
    EXPECT_NE(misspelt.err.find("the closest: money (金钱)"), std::string::npos) << misspelt.err;
    EXPECT_TRUE(test::SameBytes(before, fixture.current()));
}

// The lines of changes name items and tactics beside their codes, as the
// general command prints them; a code no record has stays a number.
TEST(Cli, ChangesNameItemsAndTacticsBesideTheirCodes)
{
    SaveFixture fixture;
    TempDir dir;
    const std::string after = dir.file("after.sav");
    // The edited copy is made beside the fixture so that diff can compare the two files.
    WriteWholeFile(after, fixture.original());
    const Outcome set = Sav({"general", after, "2", "--set", "heldItem=12", "--set", "tactics=11,12,13,250"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const Outcome text = Sav({"diff", fixture.path(), after});
    // diff exits 4 when the files differ.
    EXPECT_EQ(text.exitCode, 4) << text.err;
    // Item 12 and tactic 11 appear with their names; 250 has none, so it is printed bare and
    // followed directly by the next change, heldItem.
    for (const char* part : {"heldItem ", "-> 12 (孙子兵法)", "tactics[0] ", "-> 11 (命疗术)", "-> 250, heldItem"})
        EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n" << text.out;
}

// The lines of changes call a general's city and ruler by the options that
// set them, and a city's ruler by its field's name; JSON keeps the fields'
// names.
TEST(Cli, ChangesNameAGeneralsCityAndRulerAsItsOptionsDo)
{
    SaveFixture fixture;
    const int slot = 2, city = 3;
    ByteVector changed = fixture.original();
    const auto record = General::Record(slot);
    // Each of the three fields is raised by one, so diff sees exactly three changes.
    test::PutI32(changed, record + General::rulerIndex, GetI32(changed, record + General::rulerIndex) + 1);
    test::PutI32(changed, record + General::cityIndex, GetI32(changed, record + General::cityIndex) + 1);
    const auto cityRuler = City::Record(city) + City::rulerIndex;
    test::PutI32(changed, cityRuler, GetI32(changed, cityRuler) + 1);
    TempDir dir;
    const std::string after = dir.file("after.sav");
    WriteWholeFile(after, changed);

    const Outcome text = Sav({"diff", fixture.path(), after});
    EXPECT_EQ(text.exitCode, 4) << text.err;
    const std::string general = "(slot " + std::to_string(slot) + "): ruler ";
    // In text, the general's line begins with ruler and carries city further on; the city's change
    // keeps the field's name, rulerIndex.
    const std::size_t line = text.out.find(general);
    ASSERT_NE(line, std::string::npos) << text.out;
    EXPECT_NE(text.out.find(", city ", line), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("(city " + std::to_string(city) + "): rulerIndex "), std::string::npos) << text.out;

    // JSON reports the record kind and the field name for each change; collecting them into a set
    // makes the comparison independent of order.
    std::set<std::pair<std::string, std::string>> fields;
    const Json changes = JsonOf(Sav({"diff", fixture.path(), after, "--json"}));
    for (const Json& change : changes)
        fields.insert({Text(change["record"]), Text(change["field"])});
    EXPECT_EQ(fields,
              (std::set<std::pair<std::string, std::string>>{
                  {"general", "rulerIndex"}, {"general", "cityIndex"}, {"city", "rulerIndex"}}));
}

// A general's force and a city's money, each set by a command of its own.
struct TwoEdits {
    // The members are built before this body runs, so the fixture exists when the two commands
    // write to it; each snapshot is taken right after its write.
    TwoEdits()
    {
        EXPECT_EQ(Sav({"general", fixture.path(), "4", "--set", "force=99"}).exitCode, 0);
        afterFirst = fixture.current();
        EXPECT_EQ(Sav({"city", fixture.path(), "5", "--set", "money=9000"}).exitCode, 0);
        afterSecond = fixture.current();
    }
    SaveFixture fixture;
    // The file after the force edit and after the money edit.
    ByteVector afterFirst, afterSecond;
};

TEST(Cli, UndoRedoHistoryAndBackupsOfEachWritingCommand)
{
    TwoEdits edits;
    const std::string file = edits.fixture.path();

    // history lists records newest first, each with its number, the program that wrote it and a
    // text of its changes.
    const Outcome history = Sav({"history", file, "--json"});
    ASSERT_EQ(history.exitCode, 0) << history.err;
    const Json records = JsonOf(history);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["number"].get<int>(), 2); // newest first
    EXPECT_EQ(Text(records[0]["program"]), "velmar-sav");
    EXPECT_NE(Text(records[0]["changes"]).find("(city 5): money "), std::string::npos) << records[0];
    EXPECT_NE(Text(records[1]["changes"]).find("(slot 4): force "), std::string::npos) << records[1];

    const Json backups = JsonOf(Sav({"backups", file, "--json"}));
    // Backups are listed newest first as well: [0] was taken before the city edit and [1] before
    // the general edit, so [1] holds the original bytes.
    ASSERT_EQ(backups.size(), 2u); // one for each run that wrote
    EXPECT_EQ(backups[0]["cities"].get<int>(), 1);
    EXPECT_EQ(backups[0]["generals"].get<int>(), 0);
    EXPECT_EQ(backups[1]["generals"].get<int>(), 1);
    EXPECT_EQ(ReadWholeFile(Text(backups[1]["path"])), edits.fixture.original());

    // Each change as the value before the step -> the value the save holds now.
    const std::string money = std::to_string(GetI32(edits.fixture.original(), City::Record(5) + City::money));
    const std::string force = std::to_string(edits.fixture.original().at(General::Record(4) + General::force));
    // undo takes back the newest edit first and reports each change from the value before it to
    // the value now held.
    const Outcome undo = Sav({"undo", file});
    ASSERT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(undo.out.rfind("undid #2", 0), 0u) << undo.out;
    EXPECT_NE(undo.out.find("(city 5): money 9000 -> " + money + "\n"), std::string::npos) << undo.out;
    EXPECT_EQ(edits.fixture.current(), edits.afterFirst);
    ASSERT_EQ(Sav({"undo", file}).exitCode, 0);
    EXPECT_EQ(edits.fixture.current(), edits.fixture.original());
    // With both edits undone, a third undo is refused with 2.
    const Outcome none = Sav({"undo", file});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("nothing to undo"), std::string::npos) << none.err;

    // redo replays the oldest undone edit, #1, bringing the save back to its state after the first
    // edit.
    const Outcome redo = Sav({"redo", file});
    ASSERT_EQ(redo.exitCode, 0) << redo.err;
    EXPECT_EQ(redo.out.rfind("redid #1", 0), 0u) << redo.out;
    EXPECT_NE(redo.out.find("(slot 4): force " + force + " -> 99\n"), std::string::npos) << redo.out;
    EXPECT_EQ(edits.fixture.current(), edits.afterFirst);
}

// The history files under the data folder.
std::set<std::filesystem::path> HistoryFiles()
{
    // Walks the whole private data folder, subfolders included, and collects every file named
    // history.
    std::set<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(privateData.path()))
        if (entry.path().filename() == "history")
            found.insert(entry.path());
    return found;
}

// A history record cut short or written over: history lists it as
// damaged, undo and redo refuse naming it, and the next edit takes the
// number after it.
TEST(Cli, ADamagedHistoryRecordIsListedAndNamed)
{
    // Two kinds of damage: the last 40 bytes written over, or the last 7 cut off.
    for (const bool garbage : {false, true}) {
        SCOPED_TRACE(garbage ? "garbage over the record" : "its last 7 bytes gone");
        // Comparing the history files before and after TwoEdits finds the single one this run
        // created, even when files from earlier tests are in the folder.
        const std::set<std::filesystem::path> before = HistoryFiles();
        TwoEdits edits;
        const std::string file = edits.fixture.path();
        std::vector<std::filesystem::path> made;
        for (const std::filesystem::path& path : HistoryFiles())
            if (!before.count(path))
                made.push_back(path);
        ASSERT_EQ(made.size(), 1u);
        ByteVector history = ReadWholeFile(made[0].string());
        // Each overwritten byte is i * 37 + 11 kept to its low 8 bits, a pattern that varies along
        // the tail.
        if (garbage)
            for (std::size_t i = history.size() - 40; i < history.size(); ++i)
                history[i] = static_cast<std::uint8_t>(i * 37 + 11);
        else
            history.resize(history.size() - 7);
        WriteWholeFile(made[0].string(), history);

        const Outcome listed = Sav({"history", file});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        // history still exits 0, marks #2 as damaged and lists #1 after it.
        EXPECT_EQ(listed.out.rfind("#2  damaged: this record cannot be read\n#1  ", 0), 0u) << listed.out;
        const Outcome undo = Sav({"undo", file});
        EXPECT_EQ(undo.exitCode, 2);
        // undo refuses #2 and will not skip past it to reach #1; the whole message is matched.
        EXPECT_NE(undo.err.find(file
                                + ": #2 in the history is damaged (its record cannot be read), so it is not "
                                  "undone; nothing was written. No edit can be undone now (undo does not go "
                                  "past it to #1); a backup can be restored instead (velmar-sav backups)."),
                  std::string::npos)
            << undo.err;
        const Outcome redo = Sav({"redo", file});
        EXPECT_EQ(redo.exitCode, 2);
        EXPECT_NE(redo.err.find("#2 in the history is damaged"), std::string::npos) << redo.err;
        EXPECT_EQ(edits.fixture.current(), edits.afterSecond);

        // A new edit takes #3, the number after the damaged #2, and undo can take #3 back.
        ASSERT_EQ(Sav({"general", file, "7", "--set", "force=50"}).exitCode, 0);
        EXPECT_EQ(Sav({"history", file}).out.rfind("#3  ", 0), 0u);
        const Outcome undid = Sav({"undo", file});
        EXPECT_EQ(undid.out.rfind("undid #3", 0), 0u) << undid.out << undid.err;
    }
}

TEST(Cli, UndoRefusesAfterAnOutsideChangeAndSaysWhat)
{
    TwoEdits edits;
    ByteVector changed = edits.afterSecond;
    test::PutI32(changed, City::Record(5) + City::money, 1234);
    WriteWholeFile(edits.fixture.path(), changed);
    const Outcome undo = Sav({"undo", edits.fixture.path()});
    EXPECT_EQ(undo.exitCode, 2);
    EXPECT_NE(undo.err.find("money 9000 -> 1234"), std::string::npos) << undo.err;
    EXPECT_NE(undo.err.find("nothing was written"), std::string::npos) << undo.err;
    EXPECT_EQ(edits.fixture.current(), changed);
}

TEST(Cli, ABackupThatCannotBeMadeStopsTheEdit)
{
    SaveFixture fixture;
    TempDir dir;
    const std::string blocker = dir.file("not-a-folder");
    WriteWholeFile(blocker, ByteVector{1});
    const std::string home = blocker + "/data"; // below a file: no folder can be made there, not even by root
    const auto setData = [](const std::string& value) {
#ifdef _WIN32
        ::_putenv_s("XDG_DATA_HOME", value.c_str());
#else
        ::setenv("XDG_DATA_HOME", value.c_str(), 1);
#endif
    };
    // Points XDG_DATA_HOME below the blocking file for one run, then puts back the value it had,
    // or an empty one if it had none.
    const auto run = [&](std::vector<std::string> arguments) {
        const char* previous = std::getenv("XDG_DATA_HOME");
        const std::string kept = previous ? previous : "";
        setData(home);
        const Outcome outcome = Sav(arguments);
        setData(kept);
        return outcome;
    };
    // Every writing command must refuse with 3, suggest --no-backup, and leave the save as it was.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"general", fixture.path(), "4", "--set", "force=99"},
                                               {"city", fixture.path(), "5", "--set", "money=1"},
                                               {"fill-stock", fixture.path()}}) {
        const Outcome refused = run(arguments);
        EXPECT_EQ(refused.exitCode, 3) << arguments[0];
        EXPECT_NE(refused.err.find("cannot back the save up"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--no-backup"), std::string::npos) << refused.err;
        EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    }
    // With --no-backup the edit goes through even though the data folder still cannot be made.
    std::vector<std::string> anyway = {"general", fixture.path(), "4", "--set", "force=99", "--no-backup"};
    const Outcome written = run(anyway);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_NE(written.err.find("warning"), std::string::npos) << "the history could not be written either";
    EXPECT_EQ(GetU16(fixture.current(), General::Record(4) + General::force), 99);
}

TEST(Cli, RestoreWritesABackupBackByteForByte)
{
    TwoEdits edits;
    const std::string file = edits.fixture.path();
    const Outcome restored = Sav({"restore", file, "2"}); // the oldest: the save as first seen
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(edits.fixture.current(), edits.fixture.original());
    EXPECT_EQ(Sav({"restore", file, "9"}).exitCode, 2); // no such number
    // The restore is recorded in the history like any other edit.
    EXPECT_NE(Sav({"history", file}).out.find("restore from "), std::string::npos);
    ASSERT_EQ(Sav({"undo", file}).exitCode, 0); // a restore is undone like any edit
    EXPECT_EQ(edits.fixture.current(), edits.afterSecond);
}

TEST(Cli, RestoreRefusesAnotherLengthAndAnotherSavesBackup)
{
    SaveFixture fixture, other;
    // Editing the other save once gives it exactly one backup, which is [0] of its listing.
    ASSERT_EQ(Sav({"city", other.path(), "5", "--set", "money=1"}).exitCode, 0);
    const std::string othersBackup = Text(JsonOf(Sav({"backups", other.path(), "--json"}))[0]["path"]);
    TempDir dir;
    ByteVector shorter = fixture.original();
    // One byte shorter than the demo.
    shorter.pop_back();
    const std::string shortFile = dir.file("short.sav");
    WriteWholeFile(shortFile, shorter);
    ASSERT_EQ(Sav({"city", fixture.path(), "5", "--set", "money=2"}).exitCode, 0);
    const ByteVector edited = fixture.current();

    // Another save's backup is refused unless --force is given; a backup of another length is
    // refused even with --force.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"restore", fixture.path(), othersBackup},
                                               {"restore", fixture.path(), shortFile},
                                               {"restore", fixture.path(), shortFile, "--force"}}) {
        const Outcome refused = Sav(arguments);
        EXPECT_EQ(refused.exitCode, 2) << arguments[2] << refused.err;
        EXPECT_EQ(fixture.current(), edited);
    }
    // With --force, the other save's backup is written over this one byte for byte.
    EXPECT_EQ(Sav({"restore", fixture.path(), othersBackup, "--force"}).exitCode, 0);
    EXPECT_TRUE(test::SameBytes(other.original(), fixture.current()));
}

// City 6's list with its last general linked back to its first.
ByteVector CyclingSave(int& last, int& first)
{
    ByteVector bytes = SaveFixture().original();
    // Walks city 6's list from its head along nextInCity to the general whose link is 0, then
    // points that general back at the head.
    const std::int64_t head = City::Record(6) + City::firstGeneral;
    first = GetI32(bytes, head);
    last = first;
    while (GetI32(bytes, General::Record(last) + General::nextInCity) != 0)
        last = GetI32(bytes, General::Record(last) + General::nextInCity);
    // A list of one general would link to itself; the cycle needs at least two.
    EXPECT_NE(first, last);
    test::PutI32(bytes, General::Record(last) + General::nextInCity, first);
    return bytes;
}

TEST(Cli, DiffComparesFieldByField)
{
    TwoEdits edits;
    TempDir dir;
    const std::string before = dir.file("before.sav");
    WriteWholeFile(before, edits.fixture.original());
    // A file compared with itself gives exit 0.
    EXPECT_EQ(Sav({"diff", before, before}).exitCode, 0);

    const Outcome diff = Sav({"diff", before, edits.fixture.path()});
    EXPECT_EQ(diff.exitCode, 4) << diff.err;
    EXPECT_NE(diff.out.find("(slot 4): force "), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find("(city 5): money "), std::string::npos) << diff.out;

    int last = 0, first = 0;
    const std::string cycling = dir.file("cycling.sav");
    WriteWholeFile(cycling, CyclingSave(last, first));
    // With a single link changed, diff reports one change: nextInCity of the last general, from 0,
    // named (none), to the first.
    const Outcome links = Sav({"diff", before, cycling, "--json"});
    EXPECT_EQ(links.exitCode, 4);
    const Json changes = JsonOf(links);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(Text(changes[0]["field"]), "nextInCity");
    EXPECT_EQ(changes[0]["index"].get<int>(), last);
    EXPECT_EQ(changes[0]["before"].get<int>(), 0);
    EXPECT_EQ(changes[0]["after"].get<int>(), first);
    EXPECT_EQ(Text(changes[0]["beforeName"]), "(none)");

    // A missing second file is a file error, exit 3.
    const Outcome notASave = Sav({"diff", before, dir.file("missing.sav")});
    EXPECT_EQ(notASave.exitCode, 3);
}

TEST(Cli, CheckAndRepair)
{
    SaveFixture consistent;
    // On a consistent save, check exits 0 and repair says there is nothing to do, writes nothing
    // and leaves no history record.
    EXPECT_EQ(Sav({"check", consistent.path()}).exitCode, 0);
    const Outcome nothing = Sav({"repair", consistent.path()});
    EXPECT_EQ(nothing.exitCode, 0);
    EXPECT_NE(nothing.out.find("nothing to repair"), std::string::npos) << nothing.out;
    EXPECT_TRUE(test::SameBytes(consistent.original(), consistent.current()));
    EXPECT_EQ(Sav({"history", consistent.path(), "--json"}).out, "[]\n");

    int last = 0, first = 0;
    SaveFixture broken(CyclingSave(last, first));
    // check exits 4 on the cycle, names city 6 in text, and reports exactly one problem, of kind
    // cityListCycles, in JSON.
    const Outcome check = Sav({"check", broken.path()});
    EXPECT_EQ(check.exitCode, 4);
    EXPECT_NE(check.out.find("city 6 ("), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("cycles"), std::string::npos) << check.out;
    const Json problems = JsonOf(Sav({"check", broken.path(), "--json"}));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(Text(problems[0]["kind"]), "cityListCycles");

    // repair cuts the last general's link back to none, which gives exactly the demo's bytes
    // again.
    const Outcome repair = Sav({"repair", broken.path()});
    EXPECT_EQ(repair.exitCode, 0) << repair.err;
    EXPECT_NE(repair.out.find("(slot " + std::to_string(last) + "): nextInCity "), std::string::npos) << repair.out;
    EXPECT_NE(repair.out.find(" -> (none)"), std::string::npos) << repair.out;
    EXPECT_TRUE(test::SameBytes(consistent.original(), broken.current()));
    EXPECT_EQ(Sav({"check", broken.path()}).exitCode, 0);
    // repair is recorded like any edit, so undo brings the cycle back.
    ASSERT_EQ(Sav({"undo", broken.path()}).exitCode, 0);
    EXPECT_TRUE(test::SameBytes(broken.original(), broken.current()));
}

// The demo with no item held, so that only what a test gives is held.
ByteVector NothingHeld()
{
    ByteVector bytes = SaveFixture().original();
    // Every slot from firstSlot to lastSlot gets heldItem 0, so no item is held twice before a
    // test gives one out.
    for (int slot = General::firstSlot; slot <= General::lastSlot; ++slot)
        test::PutU16(bytes, General::Record(slot) + General::heldItem, 0);
    return bytes;
}

// A city that a ruler other than the general's holds.
int CityOfAnotherRuler(const ByteVector& bytes, int slot)
{
    // Cities held by nobody (a negative rulerIndex) are skipped; the first city held by a
    // different ruler is returned.
    const std::int32_t ruler = GetI32(bytes, General::Record(slot) + General::rulerIndex);
    for (int city = 0; city < City::count; ++city)
        if (const std::int32_t holder = GetI32(bytes, City::Record(city) + City::rulerIndex);
            holder >= 0 && holder != ruler)
            return city;
    // Returning city 0 after the recorded failure lets the test run on.
    ADD_FAILURE() << "every city is held by the general's own ruler";
    return 0;
}

// Moves and items the game may not expect are warned of before (--dry-run)
// and as they are written, and by check apart from the lists' problems;
// none is refused and none changes an exit code.
TEST(Cli, WhatTheGameMayNotExpectIsWarnedOfNeverRefused)
{
    SaveFixture fixture(NothingHeld());
    const std::string file = fixture.path();
    const int slot = OrdinarySlot(fixture.original());
    const int city = CityOfAnotherRuler(fixture.original(), slot);
    // The demo with no items held gives check nothing to warn of.
    EXPECT_TRUE(Sav({"check", file}).err.empty());

    const std::string rulerName = Text(JsonOf(Sav({"general", file, std::to_string(slot), "--json"}))["rulerName"]);
    // A dry run of the batch command selects the general by name and moves it into another ruler's
    // city. It only warns, exits 0 and writes nothing.
    const Outcome dry
        = Sav({"generals", file, "--name", Text(JsonOf(Sav({"general", file, std::to_string(slot), "--json"}))["name"]),
               "--move-to-city", std::to_string(city), "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_NE(dry.err.find("(slot " + std::to_string(slot) + ") of " + rulerName + " stands in "), std::string::npos)
        << dry.err;
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));

    // The real move warns again as it writes, and still succeeds.
    const Outcome moved = Sav({"general", file, std::to_string(slot), "--city", std::to_string(city)});
    EXPECT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_NE(moved.err.find("the game may fail over it"), std::string::npos) << moved.err;
    EXPECT_EQ(GetI32(fixture.current(), General::Record(slot) + General::cityIndex), city);
    // A second edit of the same general adds nothing new to warn of.
    const Outcome again = Sav({"general", file, std::to_string(slot), "--set", "force=50"});
    EXPECT_TRUE(again.err.empty()) << again.err;

    // Item 12 goes to slot 3 and then to slot 5; the second edit warns that two generals hold it
    // and names slot 3.
    ASSERT_EQ(Sav({"general", file, "3", "--set", "heldItem=12"}).exitCode, 0);
    const Outcome twice = Sav({"general", file, "5", "--set", "heldItem=12"});
    EXPECT_EQ(twice.exitCode, 0);
    EXPECT_NE(twice.err.find("item 12, is held by 2 generals: "), std::string::npos) << twice.err;
    EXPECT_NE(twice.err.find("(slot 3), "), std::string::npos) << twice.err;

    // check keeps these warnings apart from the lists' problems: it exits 0, reports the lists
    // consistent, warns on stderr and prints an empty JSON array of problems.
    const Outcome check = Sav({"check", file});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_NE(check.out.find("the lists are consistent"), std::string::npos) << check.out;
    EXPECT_NE(check.err.find(" stands in "), std::string::npos) << check.err;
    EXPECT_NE(check.err.find(" is held by 2 generals"), std::string::npos) << check.err;
    EXPECT_EQ(Sav({"check", file, "--json"}).out, "[]\n");
}

TEST(Cli, TheItemsTableNamesEveryHolderAndEveryCodeHeld)
{
    ByteVector bytes = NothingHeld();
    // Slots 3 and 7 share item 12, and slot 9 holds 999, which no table entry has.
    test::PutU16(bytes, General::Record(3) + General::heldItem, 12);
    test::PutU16(bytes, General::Record(7) + General::heldItem, 12);
    test::PutU16(bytes, General::Record(9) + General::heldItem, 999); // no item of the table
    SaveFixture fixture(bytes);
    const Json items = JsonOf(Sav({"tables", "items", "--holders", fixture.path(), "--json"}));
    const Json plain = JsonOf(Sav({"tables", "items", "--json"}));
    // With --holders the table gets one extra row, for the code 999 that is held but has no entry.
    ASSERT_EQ(items.size(), plain.size() + 1);
    // Each row lists its holding slots and one holder per slot; only code 999's name is null.
    for (const Json& item : items) {
        const int code = item["code"].get<int>();
        const std::vector<int> slots = item["slots"].get<std::vector<int>>();
        const std::vector<int> expected = code == 12 ? std::vector<int>{3, 7}
            : code == 999                            ? std::vector<int>{9}
                                                     : std::vector<int>{};
        EXPECT_EQ(slots, expected) << code;
        EXPECT_EQ(item["holders"].size(), slots.size());
        EXPECT_EQ(item["name"].is_null(), code == 999);
    }
}

// A ruler's cities, or all, listed and edited as one edit: relative values
// kept within the field, a dry run first, one undo takes it all back.
TEST(Cli, CitiesAreListedByRulerAndEditedAsOneEdit)
{
    SaveFixture fixture;
    const std::string file = fixture.path();
    const ByteVector demo = fixture.original();
    EXPECT_EQ(JsonOf(Sav({"cities", file, "--json"})).size(), static_cast<std::size_t>(City::count));
    // Ruler 1's name, taken from the rulers listing, selects the cities by name.
    const std::string ruler = Text(JsonOf(Sav({"rulers", file, "--json"}))[1]["name"]);
    std::vector<int> held, unheld;
    // Worked out from the bytes: held are the cities with rulerIndex 1, unheld those with -1.
    for (int city = 0; city < City::count; ++city) {
        const std::int32_t holder = GetI32(demo, City::Record(city) + City::rulerIndex);
        if (holder == 1)
            held.push_back(city);
        if (holder == -1)
            unheld.push_back(city);
    }
    ASSERT_FALSE(held.empty());
    const auto citiesOf = [](const Json& listing) {
        std::vector<int> cities;
        for (const Json& city : listing)
            cities.push_back(city["city"].get<int>());
        return cities;
    };
    EXPECT_EQ(citiesOf(JsonOf(Sav({"cities", file, "--ruler", ruler, "--json"}))), held);
    EXPECT_EQ(citiesOf(JsonOf(Sav({"cities", file, "--ruler", "none", "--json"}))), unheld);

    // The dry run must announce as many cities as ruler 1 holds, and write nothing.
    const Outcome dry = Sav({"cities", file, "--ruler", ruler, "--set", "defense=+100", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_NE(dry.out.find("would change " + std::to_string(held.size())), std::string::npos) << dry.out;
    EXPECT_TRUE(test::SameBytes(demo, fixture.current()));

    const Outcome edit = Sav({"cities", file, "--ruler", ruler, "--set", "defense=+100", "--set", "money=max"});
    EXPECT_EQ(edit.exitCode, 0) << edit.err;
    const ByteVector after = fixture.current();
    for (int city = 0; city < City::count; ++city) {
        const bool mine = std::find(held.begin(), held.end(), city) != held.end();
        const std::int64_t record = City::Record(city);
        // defense rises by 100 but stops at 65535; every city outside the selection keeps both
        // fields.
        EXPECT_EQ(GetU16(after, record + City::defense),
                  mine ? std::min(GetU16(demo, record + City::defense) + 100, 65535)
                       : GetU16(demo, record + City::defense))
            << city;
        EXPECT_EQ(GetI32(after, record + City::money), mine ? 2147483647 : GetI32(demo, record + City::money)) << city;
    }
    // All the cities went into one history record, so a single undo restores the demo.
    EXPECT_EQ(JsonOf(Sav({"history", file, "--json"})).size(), 1u);
    ASSERT_EQ(Sav({"undo", file}).exitCode, 0);
    EXPECT_TRUE(test::SameBytes(demo, fixture.current()));
}

// The generals of the listing, by slot.
std::vector<int> SlotsOf(const Json& listing)
{
    std::vector<int> slots;
    for (const Json& general : listing)
        slots.push_back(general["slot"].get<int>());
    return slots;
}

// Slots whose four-byte field equals value, over the roster count that SaveLinks reads from the
// bytes.
std::vector<int> SlotsWhere(const ByteVector& bytes, std::int64_t field, std::int32_t value)
{
    std::vector<int> slots;
    for (int slot = 1; slot <= SaveLinks(bytes).rosterCount(); ++slot)
        if (GetI32(bytes, General::Record(slot) + field) == value)
            slots.push_back(slot);
    return slots;
}

// A ruler's generals, by the ruler's name or number, get a value in one
// edit: the same file either way, one history record, and one undo takes
// the whole batch back. The filters list what they name.
TEST(Cli, GeneralsEditsARulersGeneralsAsOneEdit)
{
    SaveFixture byName, byNumber;
    const ByteVector demo = byName.original();
    // Ruler 1's generals, worked out from the bytes; more than two make the batch a real batch.
    const std::vector<int> ruler1 = SlotsWhere(demo, General::rulerIndex, 1);
    ASSERT_GT(ruler1.size(), 2u);

    // The ruler's name and ruler number 1 must select the same generals.
    EXPECT_EQ(SlotsOf(JsonOf(Sav({"generals", byName.path(), "--ruler", "刘备", "--json"}))), ruler1);
    EXPECT_EQ(SlotsOf(JsonOf(Sav({"generals", byName.path(), "--ruler", "none", "--json"}))),
              SlotsWhere(demo, General::rulerIndex, -1));
    // Filters combine: ruler 1 together with the city of ruler 1's first general selects only
    // generals that meet both.
    const std::int32_t city = GetI32(demo, General::Record(ruler1[0]) + General::cityIndex);
    std::vector<int> both;
    for (const int slot : SlotsWhere(demo, General::cityIndex, city))
        if (GetI32(demo, General::Record(slot) + General::rulerIndex) == 1)
            both.push_back(slot);
    EXPECT_EQ(
        SlotsOf(JsonOf(Sav({"generals", byName.path(), "--ruler", "1", "--city", std::to_string(city), "--json"}))),
        both);

    const Outcome named = Sav({"generals", byName.path(), "--ruler", "刘备", "--set", "force=100"});
    ASSERT_EQ(named.exitCode, 0) << named.err;
    EXPECT_NE(named.out.find("changed " + std::to_string(ruler1.size()) + " generals\n"), std::string::npos)
        << named.out;
    EXPECT_NE(named.out.find("force "), std::string::npos) << named.out;
    ASSERT_EQ(Sav({"generals", byNumber.path(), "--ruler", "1", "--set", "force=100"}).exitCode, 0);
    // Selecting by name and selecting by number write the same bytes.
    EXPECT_TRUE(test::SameBytes(byName.current(), byNumber.current()));
    const ByteVector after = byName.current();
    // Only the selected generals get force 100; every other slot of the 160 keeps its own value.
    for (int slot = 1; slot <= 160; ++slot) {
        const bool listed = std::find(ruler1.begin(), ruler1.end(), slot) != ruler1.end();
        EXPECT_EQ(GetU16(after, General::Record(slot) + General::force),
                  listed ? 100 : GetU16(demo, General::Record(slot) + General::force))
            << slot;
    }
    // One run gives one history record and one backup.
    EXPECT_EQ(JsonOf(Sav({"history", byName.path(), "--json"})).size(), 1u);
    EXPECT_EQ(JsonOf(Sav({"backups", byName.path(), "--json"})).size(), 1u);
    ASSERT_EQ(Sav({"undo", byName.path()}).exitCode, 0);
    EXPECT_TRUE(test::SameBytes(demo, byName.current()));
}

// A city's generals move and get a ruler, and without a filter every
// general of the roster is edited; each is one edit.
TEST(Cli, GeneralsMovesACitysGeneralsAndEditsEveryGeneral)
{
    SaveFixture fixture;
    const ByteVector demo = fixture.original();
    // The movers are the generals in city 10 who serve ruler 2, the same selection the names below
    // make.
    const std::vector<int> inCity = SlotsWhere(demo, General::cityIndex, 10);
    std::vector<int> movers;
    for (const int slot : inCity)
        if (GetI32(demo, General::Record(slot) + General::rulerIndex) == 2)
            movers.push_back(slot);
    ASSERT_FALSE(movers.empty());
    // The JSON lists exactly the moved generals, and each must report city 18 along with that
    // city's name.
    const Outcome moved = Sav({"generals", fixture.path(), "--city", "洛阳", "--ruler", "孙权", "--move-to-city",
                               "许昌", "--give-ruler", "2", "--json"});
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_EQ(SlotsOf(JsonOf(moved)), movers);
    for (const Json& general : JsonOf(moved)) {
        EXPECT_EQ(general["cityIndex"].get<int>(), 18);
        EXPECT_EQ(Text(general["cityName"]), "许昌");
    }
    const ByteVector after = fixture.current();
    // Moving a batch must keep the lists consistent.
    EXPECT_TRUE(IsConsistent(after));
    for (const int slot : movers)
        EXPECT_EQ(GetI32(after, General::Record(slot) + General::cityIndex), 18) << slot;

    // Without a filter, all 160 slots get bodyCurrent 1, as a second history record.
    const Outcome every = Sav({"generals", fixture.path(), "--set", "bodyCurrent=1"});
    ASSERT_EQ(every.exitCode, 0) << every.err;
    for (int slot = 1; slot <= 160; ++slot)
        EXPECT_EQ(GetU16(fixture.current(), General::Record(slot) + General::bodyCurrent), 1) << slot;
    EXPECT_EQ(JsonOf(Sav({"history", fixture.path(), "--json"})).size(), 2u);
}

// A batch that one general refuses writes nothing and names each general
// that refused; a dry run writes nothing and says what would change.
TEST(Cli, ARefusedBatchAndADryRunWriteNothing)
{
    SaveFixture fixture;
    const std::string file = fixture.path();
    // Giving every general ruler 0 is refused for each ruler's own general, except ruler 0's,
    // which has that ruler already. One refusal stops the whole batch.
    const Outcome refused = Sav({"generals", file, "--set", "level=3", "--give-ruler", "0"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("generals refuse the edit"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing was written"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("刘备 (slot 124): a ruler's own general cannot be given another ruler"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("马腾 (slot 34): "), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("曹操 (slot 157)"), std::string::npos) << "ruler 0's own general keeps its ruler";

    // A dry run lists what would change, says that nothing was written, and leaves no history.
    const Outcome dry = Sav({"generals", file, "--ruler", "1", "--set", "level=3", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_NE(dry.out.find("would change "), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("nothing was written"), std::string::npos) << dry.out;
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
    EXPECT_EQ(Sav({"history", file}).out, file + " has no history yet\n");
}

// Names stand for numbers: the same command with names and with numbers
// writes the same bytes. Flags by name set the named bits, clear the other
// named ones and keep the bits without a name.
TEST(Cli, NamesGiveTheSameBytesAsNumbers)
{
    ByteVector bytes = SaveFixture().original();
    const int slot = 7; // 乔玄, held once by the demo's roster
    // Slot 7's flag fields get a high bit that the tables do not name (0x8000, 0x0100) on top of
    // their low bits (0x7FF, 0x7F). The named values must replace the low bits and keep the high
    // bit.
    test::PutU16(bytes, General::Record(slot) + General::troopTypes, 0x8000 | 0x7FF);
    test::PutU16(bytes, General::Record(slot) + General::formations, 0x0100 | 0x7F);
    SaveFixture byName(bytes), byNumber(bytes);
    // Every value is given by name: the general itself, the item, tactics with 0 for an empty one,
    // the flags, the city and the ruler.
    const Outcome named = Sav({"general", byName.path(), "乔玄", "--set", "heldItem=赤兔马", "--set",
                               "tactics=火箭,八面火,0,鬼哭神号", "--set", "troopTypes=朴刀,弓箭", "--set",
                               "formations=鉤形", "--city", "洛阳", "--ruler", "孙权", "--json"});
    ASSERT_EQ(named.exitCode, 0) << named.err;
    // The same edit by number: the flags become 9 and 64 in their low bits, with the unnamed high
    // bit kept.
    const Outcome numbered
        = Sav({"general", byNumber.path(), std::to_string(slot), "--set", "heldItem=40", "--set", "tactics=12,53,0,81",
               "--set", std::string("troopTypes=") + std::to_string(0x8000 | 9), "--set",
               std::string("formations=") + std::to_string(0x0100 | 64), "--city", "10", "--ruler", "2", "--json"});
    ASSERT_EQ(numbered.exitCode, 0) << numbered.err;
    EXPECT_TRUE(test::SameBytes(byName.current(), byNumber.current()));
    // The two JSON outputs must match too, names included.
    EXPECT_EQ(JsonOf(named), JsonOf(numbered));

    const Json g = JsonOf(named);
    EXPECT_EQ(g["heldItem"].get<int>(), 40);
    EXPECT_EQ(Text(g["heldItemName"]), "赤兔马");
    EXPECT_EQ(g["tacticNames"], (Json{"火箭", "八面火", "", "鬼哭神号"}));
    EXPECT_EQ(g["troopTypeNames"], (Json{"朴刀", "弓箭"}));
    EXPECT_EQ(g["formationNames"], (Json{"鉤形"}));
    EXPECT_EQ(Text(g["cityName"]), "洛阳");
    EXPECT_EQ(Text(g["rulerName"]), "孙权");

    const Outcome text = Sav({"general", byName.path(), "7"});
    EXPECT_NE(text.out.find("heldItemName:   赤兔马\n"), std::string::npos) << text.out;
    // In text an empty tactic shows as '-'.
    EXPECT_NE(text.out.find("tacticNames:    火箭 八面火 - 鬼哭神号\n"), std::string::npos) << text.out;
}

// A name held by several slots or rulers, and a known name the save does
// not hold, are refused (2); a name that is no table's is a usage error (1)
// that names the closest names.
TEST(Cli, AmbiguousAbsentAndUnknownNames)
{
    ByteVector bytes = SaveFixture().original();
    test::PutGeneralId(bytes, 7, "001"); // 丁奉 twice
    test::PutGeneralId(bytes, 9, "001");
    bytes[static_cast<std::size_t>(Ruler::Record(3) + Ruler::rulerSlot)] = 124; // 刘备 leads rulers 1 and 3
    SaveFixture fixture(bytes);
    const std::string file = fixture.path();
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* says;
    };
    // Exit 2 where a name fits more than one entry, or none the save holds; exit 1 where the name
    // is in no table, with the closest names suggested.
    const Case cases[] = {
        {{"general", file, "丁奉"}, 2, "slots 7, 9 all hold 丁奉"},
        {{"general", file, "严纲"}, 2, "the roster holds no 严纲"},
        {{"general", file, "刘被"}, 1, "SLOT: no general is called '刘被'; the closest names: 刘表, 刘焉, 刘备"},
        {{"generals", file, "--ruler", "刘备"}, 2, "rulers 1, 3 are all 刘备"},
        {{"generals", file, "--ruler", "曹操", "--set", "level=1"}, 0, "changed "},
        {{"general", file, "7", "--ruler", "乔玄"}, 2, "no listed ruler is 乔玄"},
        {{"general", file, "7", "--city", "洛x"}, 1, "--city: no city is called '洛x'; the closest names: 洛阳"},
        {{"city", file, "邺"}, 0, "name:"},
        {{"generals", file, "--city", "none", "--json"}, 0, "[]"},
        {{"general", file, "8", "--set", "heldItem=赤兔x"}, 1, "no item is called '赤兔x'; the closest names: 赤兔马"},
        {{"general", file, "8", "--set", "tactics=火箭,地x,0,0"}, 1, "no tactic is called '地x'"},
        {{"general", file, "8", "--set", "troopTypes=朴刀,4"}, 1, "no troop type is called '4'"},
        {{"general", file, "8", "--set", "formations=朴刀"}, 1, "no formation is called '朴刀'"},
        {{"general", file, "8", "--set", "force=武力"}, 1, "force: not a whole 32-bit number"},
    };
    ByteVector expected = bytes;
    for (const Case& c : cases) {
        const Outcome outcome = Sav(c.arguments);
        const std::string call = c.arguments[0] + " " + c.arguments[2];
        EXPECT_EQ(outcome.exitCode, c.exitCode) << call << "\n" << outcome.err;
        // Refusals and usage errors are checked on stderr, successes on stdout.
        EXPECT_NE((c.exitCode ? outcome.err : outcome.out).find(c.says), std::string::npos)
            << call << "\n"
            << outcome.err << outcome.out;
        if (c.exitCode != 0) {
            EXPECT_TRUE(test::SameBytes(expected, fixture.current())) << call;
        }
        // expected follows the file from case to case, so the one successful edit does not break
        // the checks after it; only refused cases must leave the file unchanged.
        expected = fixture.current();
    }
}

// A name argument may be the start or any part of a name, its pinyin or its
// initials: the entry it names best is taken; several named equally well are
// refused (2), listed with their numbers and names, and nothing is written.
// generals --name lists every general whose name the text matches.
TEST(Cli, NamesByPartPinyinAndInitials)
{
    // Looks up a name's code in a table listing; a missing name is a test failure and gives 0.
    const auto codeOf = [](const Json& table, const std::string& name) {
        for (const Json& entry : table)
            if (entry["name"] == name)
                return entry["code"].get<int>();
        ADD_FAILURE() << name;
        return 0;
    };
    const Json generals = JsonOf(Sav({"tables", "generals", "--json"}));
    const Json cities = JsonOf(Sav({"tables", "cities", "--json"}));
    const Json items = JsonOf(Sav({"tables", "items", "--json"}));
    const std::pair<int, const char*> placed[] = {{7, "赵云"}, {8, "司马懿"}, {9, "司马炎"}};
    ByteVector bytes = SaveFixture().original();
    {
        // Those three in slots 7, 8 and 9, and no other 司马 anywhere.
        SaveFixture original(bytes);
        // Any general named 赵云 or whose name starts with 司马 is first given id 001, so the three
        // placed below are the only ones.
        for (const Json& general : JsonOf(Sav({"generals", original.path(), "--json"})))
            if (const std::string name = general["name"]; name.starts_with("司马") || name == "赵云")
                test::PutGeneralId(bytes, general["slot"].get<int>(), "001");
    }
    for (const auto& [slot, name] : placed) {
        char digits[4];
        // The code is written as three zero-padded digits; digits has room for three and the
        // terminator.
        std::snprintf(digits, sizeof digits, "%03d", codeOf(generals, name));
        test::PutGeneralId(bytes, slot, digits);
    }
    SaveFixture fixture(bytes);
    const std::string file = fixture.path();
    // Runs a command that must succeed and returns the slot of the general it printed, or 0 after
    // a failure.
    const auto slotOf = [&](const std::vector<std::string>& arguments) {
        const Outcome outcome = Sav(arguments);
        EXPECT_EQ(outcome.exitCode, 0) << arguments[2] << "\n" << outcome.err;
        return outcome.exitCode == 0 ? JsonOf(outcome)["slot"].get<int>() : 0;
    };
    // Pinyin with or without a space and capitals, a single character of the name, and a character
    // followed by a pinyin initial all find slot 7.
    EXPECT_EQ(slotOf({"general", file, "zhaoyun", "--json"}), 7);
    EXPECT_EQ(slotOf({"general", file, "Zhao Yun", "--json"}), 7);
    EXPECT_EQ(slotOf({"general", file, "云", "--json"}), 7);
    EXPECT_EQ(slotOf({"general", file, "simayi", "--json"}), 8);
    EXPECT_EQ(slotOf({"general", file, "赵y", "--json"}), 7);

    // City and item are given by pinyin as well.
    const Outcome moved = Sav({"general", file, "7", "--city", "luoyang", "--set", "heldItem=chitu", "--json"});
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_EQ(JsonOf(moved)["cityIndex"].get<int>(), codeOf(cities, "洛阳"));
    EXPECT_EQ(JsonOf(moved)["heldItem"].get<int>(), codeOf(items, "赤兔马"));

    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    };
    // Formats an item as the ambiguity message lists it: item, code and name.
    const auto item = [&](const char* name) { return "item " + std::to_string(codeOf(items, name)) + " " + name; };
    // Ties are refused with 2 and list each candidate with its number; 'zhaoyunx' matches nothing
    // and is a usage error.
    const Case cases[] = {
        {{"general", file, "sima"},
         2,
         "'sima' names 2 equally well: slot 8 司马懿, slot 9 司马炎; give more of the name"},
        {{"general", file, "simay"}, 2, "slot 8 司马懿, slot 9 司马炎"},
        {{"general", file, "8", "--set", "heldItem=马"},
         2,
         "heldItem: '马' names 3 equally well: " + item("的卢马") + ", " + item("赤兔马") + ", " + item("大宛马")},
        {{"general", file, "8", "--city", "chang"},
         2,
         "'chang' names 2 equally well: city " + std::to_string(codeOf(cities, "长安")) + " 长安, city "
             + std::to_string(codeOf(cities, "长沙")) + " 长沙"},
        {{"general", file, "8", "--set", "tactics=火箭,地,0,0"}, 2, "'地' names 3 equally well"},
        {{"general", file, "zhaoyunx"}, 1, "SLOT: no general is called 'zhaoyunx'"},
        {{"generals", file, "--ruler", "caocao", "--json"}, 0, "\"rulerName\": \"曹操\""},
        {{"generals", file, "--name", "zhaoyunx", "--json"}, 0, "[]"},
    };
    ByteVector expected = fixture.current();
    for (const Case& c : cases) {
        const Outcome outcome = Sav(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments[2] << "\n" << outcome.err;
        EXPECT_NE((c.exitCode ? outcome.err : outcome.out).find(c.says), std::string::npos)
            << outcome.err << outcome.out;
        // No case may write, whatever its exit code.
        EXPECT_TRUE(test::SameBytes(expected, fixture.current())) << c.arguments[2];
    }

    // --name: every match, in slot order, whatever its rank.
    std::vector<int> listed;
    // --name lists every match in slot order rather than refusing a tie.
    for (const Json& general : JsonOf(Sav({"generals", file, "--name", "sima", "--json"})))
        listed.push_back(general["slot"].get<int>());
    EXPECT_EQ(listed, (std::vector<int>{8, 9}));
    std::set<std::string> zhao;
    for (const Json& general : JsonOf(Sav({"generals", file, "--name", "zhao", "--json"})))
        zhao.insert(general["name"].get<std::string>());
    EXPECT_TRUE(zhao.contains("赵云"));
    // Every general that 'zhao' matches must have a name beginning with 赵.
    for (const std::string& name : zhao)
        EXPECT_TRUE(name.starts_with("赵")) << name;
}

// --full lists every field of each general with its names; with --json, the
// keys of general --json and those names, over a roster of all 255 slots.
TEST(Cli, FullListingOfEveryFieldOverAFullRoster)
{
    // A save whose roster fills all 255 slots.
    SaveFixture fixture(ReadWholeFile(VELMAR_FULL_ROSTER_SAVE));
    const Outcome full = Sav({"generals", fixture.path(), "--full", "--json"});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    const Json listing = JsonOf(full);
    ASSERT_EQ(listing.size(), 255u);
    // Each entry of the full listing must equal what the general command prints for that slot,
    // checked at the first, a middle and the last slot.
    for (const int slot : {1, 128, 255}) {
        const Json one = JsonOf(Sav({"general", fixture.path(), std::to_string(slot), "--json"}));
        EXPECT_EQ(listing[static_cast<std::size_t>(slot - 1)], one) << slot;
        EXPECT_TRUE(one.contains("rulerName") && one.contains("cityName") && one.contains("tacticNames")
                    && one.contains("troopTypeNames") && one.contains("heldItemName") && one.contains("formationNames"))
            << one.dump();
    }
    const Outcome text = Sav({"generals", fixture.path(), "--full"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // One header line starting with "slot  id " and one line per slot: 256 lines.
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 256);
    EXPECT_EQ(text.out.rfind("slot  id ", 0), 0u) << text.out.substr(0, 200);
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));

    // A last record that the end of the file cuts short is listed without values.
    ByteVector cut = fixture.original();
    // The file ends 100 bytes into record 255, so that record is listed with null values but with
    // the same keys as a whole record.
    cut.resize(static_cast<std::size_t>(General::Record(255) + 100));
    SaveFixture shortened(cut);
    const Outcome shortText = Sav({"generals", shortened.path(), "--full"});
    ASSERT_EQ(shortText.exitCode, 0) << shortText.err;
    const Json shortJson = JsonOf(Sav({"generals", shortened.path(), "--full", "--json"}));
    ASSERT_EQ(shortJson.size(), 255u);
    EXPECT_TRUE(shortJson[254]["force"].is_null()) << shortJson[254].dump();
    EXPECT_EQ(shortJson[254].size(), listing[254].size());
}

// tables lists the codes and names of each reference table, the names
// without their padding blanks.
TEST(Cli, TablesListTheCodesAndNames)
{
    struct Case {
        const char* table;
        std::size_t count;
        std::size_t at;
        int code;
        const char* name;
    };
    // Codes can differ from positions: item row 28 has code 40, troop type row 10 code 1024 and
    // formation row 6 code 64, while city and general rows match their codes.
    const Case cases[] = {
        {"cities", 48, 6, 6, "邺"},        {"items", 31, 28, 40, "赤兔马"},
        {"tactics", 50, 22, 53, "八面火"}, {"troop-types", 11, 10, 1024, "黄巾"},
        {"formations", 7, 6, 64, "鉤形"},  {"generals", 256, 135, 135, "刘备"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Sav({"tables", c.table, "--json"});
        ASSERT_EQ(outcome.exitCode, 0) << c.table << outcome.err;
        const Json table = JsonOf(outcome);
        ASSERT_EQ(table.size(), c.count) << c.table;
        EXPECT_EQ(table[c.at]["code"].get<int>(), c.code) << c.table;
        EXPECT_EQ(Text(table[c.at]["name"]), c.name) << c.table;
    }
    // In text, code 6 and its name stand on their own line, the code padded to a column.
    EXPECT_NE(Sav({"tables", "cities"}).out.find("\n6     邺\n"), std::string::npos);
    // An unknown table name is a usage error.
    const Outcome unknown = Sav({"tables", "weapons"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("no table is called 'weapons'"), std::string::npos) << unknown.err;
}

// The program's own words for a mistyped command, an option given twice and
// the refusals of values out of range.
TEST(Cli, MessagesNameWhatWasWrong)
{
    SaveFixture fixture;
    const std::string file = fixture.path();
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    };
    // Range refusals (exit 2) state the valid range and end with "nothing was written"; malformed
    // values and options given after -- are usage errors (exit 1).
    const Case cases[] = {
        {{"generls", file}, 1, "velmar-sav: unknown command 'generls'; the commands are: info, generals, rulers"},
        {{}, 1, "velmar-sav: no command given; the commands are: info, generals"},
        {{"general", file, "1", "--city", "5", "--city", "7"}, 1, "velmar-sav: --city is given twice\n"},
        {{"info", file, "--json", "--json"}, 1, "velmar-sav: --json is given twice\n"},
        {{"general", file, "161"}, 2, file + ": slot 161 is not in the roster (1 to 160); nothing was written\n"},
        {{"general", file, "5", "--ruler", "8"}, 2, file + ": ruler 8 is not listed (0 to 7); nothing was written\n"},
        {{"general", file, "5", "--city", "48"}, 2, file + ": city 48 is not one of 0 to 47; nothing was written\n"},
        {{"generals", file, "--ruler", "9"}, 2, file + ": ruler 9 is not listed (0 to 7); nothing was written\n"},
        {{"generals", file, "--city", "洛阳", "--move-to-city", "99"},
         2,
         file + ": city 99 is not one of 0 to 47; nothing was written\n"},
        {{"generals", file, "--give-ruler", "8"}, 2, file + ": ruler 8 is not listed (0 to 7); nothing was written\n"},
        {{"generals", file, "--dry-run"}, 1, "--dry-run goes with --set"},
        {{"general", file, "5", "--set", "force=+-5"}, 1, "velmar-sav: force: one sign at most in a number: '+-5'\n"},
        {{"city", file, "3", "--set", "money=--5"}, 1, "velmar-sav: money: one sign at most in a number: '--5'\n"},
        {{"general", file, "5", "--set", "force=max1"}, 1, "force: not a whole 32-bit number, +N, -N or max: 'max1'"},
        {{"general", file, "5", "--set", "heldItem=+1"}, 1, "heldItem: '+1': +N, -N and max change numbers"},
        {{"general", file, "5", "--set", "tactics=1,2,3,max"}, 1, "tactics: 'max': +N, -N and max change numbers"},
        {{"city", file, "--", "-1", "--set", "money=1"},
         1,
         "velmar-sav: city: --set is given after --, which only the operands (FILE INDEX) may follow; give the "
         "options before --\n"},
        {{"generals", file, "--", "--dry-run"}, 1, "generals: --dry-run is given after --"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Sav(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    }
    // None of these may write.
    EXPECT_TRUE(test::SameBytes(fixture.original(), fixture.current()));
}

// +N and -N change what a field holds, kept within 0 and the field's
// largest value, and max (最大) is that largest value: for one general, a
// city, and each general of a batch from its own value.
TEST(Cli, RelativeAndLargestValues)
{
    SaveFixture fixture;
    const ByteVector before = fixture.original();
    const int slot = OrdinarySlot(before);
    const auto r = General::Record(slot);
    const int force = test::GetU16(before, r + General::force);
    // force +10 counts from its own value, intellect -70000 stops at 0, experience max is
    // 2147483647 for its four bytes, and level 最大 is 65535 for its two.
    const Outcome one = Sav({"general", fixture.path(), std::to_string(slot), "--json", "--set", "force=+10", "--set",
                             "intellect=-70000", "--set", "experience=max", "--set", "level=最大"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.err, ""); // nothing to warn about: each value is one the field holds
    ByteVector after = fixture.current();
    EXPECT_EQ(test::GetU16(after, r + General::force), force + 10);
    EXPECT_EQ(test::GetU16(after, r + General::intellect), 0);
    EXPECT_EQ(GetI32(after, r + General::experience), 2147483647);
    EXPECT_EQ(test::GetU16(after, r + General::level), 65535);
    EXPECT_EQ(JsonOf(one)["level"].get<int>(), 65535);

    const int city = 9;
    const auto c = City::Record(city);
    const int reserve = test::GetU16(after, c + City::reserve);
    // money -2147483648 stops at 0, reserve -1 lowers it by one unless it is already 0, and
    // defense +70000 stops at 65535.
    ASSERT_EQ(Sav({"city", fixture.path(), std::to_string(city), "--set", "money=-2147483648", "--set", "reserve=-1",
                   "--set", "defense=+70000"})
                  .exitCode,
              0);
    after = fixture.current();
    EXPECT_EQ(GetI32(after, c + City::money), 0);
    EXPECT_EQ(test::GetU16(after, c + City::reserve), std::max(reserve - 1, 0));
    EXPECT_EQ(test::GetU16(after, c + City::defense), 65535);

    // Every general of ruler 0 one force up, from its own value, as one edit.
    const std::vector<int> slots = SlotsWhere(after, General::rulerIndex, 0);
    ASSERT_GE(slots.size(), 2u);
    // The first of ruler 0's generals starts at 65535, so +1 must leave it there while the others
    // go up by one.
    test::PutU16(after, General::Record(slots[0]) + General::force, 65535); // at the top already
    // A fresh fixture from these bytes, so its history holds only the batch and undo goes back to
    // exactly them.
    SaveFixture batch(after);
    ASSERT_EQ(Sav({"generals", batch.path(), "--ruler", "0", "--set", "force=+1"}).exitCode, 0);
    const ByteVector raised = batch.current();
    for (const int each : slots) {
        const int was = test::GetU16(after, General::Record(each) + General::force);
        EXPECT_EQ(test::GetU16(raised, General::Record(each) + General::force), std::min(was + 1, 65535)) << each;
    }
    const Outcome undone = Sav({"undo", batch.path()});
    ASSERT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_TRUE(test::SameBytes(after, batch.current()));
}

// History and diff say the name of a general's ruler, or that it had none.
TEST(Cli, ChangesOfRulerSayTheRulersName)
{
    SaveFixture fixture;
    // The first general with rulerIndex -1, whose ruler the history prints as (free).
    const int freeSlot = SlotsWhere(fixture.original(), General::rulerIndex, -1).front();
    ASSERT_EQ(Sav({"general", fixture.path(), std::to_string(freeSlot), "--ruler", "孙权"}).exitCode, 0);
    const std::string history = Sav({"history", fixture.path()}).out;
    EXPECT_NE(history.find(" ruler (free) -> 孙权"), std::string::npos) << history;
}

#ifdef __linux__
// The full path of a program on PATH, or empty.
std::string OnPath(const std::string& program)
{
    // Splits PATH at ':', skips empty entries, and returns the first candidate that may be
    // executed.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// A small FAT image in a temporary folder, mounted read-write by fusefat.
// Whatever happens, it is unmounted and the folder removed.
class FuseFatMount {
public:
    // The mount point is made with the object; the image is made on the first mount.
    FuseFatMount() { std::filesystem::create_directory(point_); }
    ~FuseFatMount() { unmount(); }
    FuseFatMount(const FuseFatMount&) = delete;
    FuseFatMount& operator=(const FuseFatMount&) = delete;

    // Empty once mounted; otherwise why this machine cannot mount.
    std::string mount()
    {
        // A missing tool or an unusable /dev/fuse is a reason to skip, returned without a failure.
        const std::string fusefat = OnPath("fusefat"), mkfs = OnPath("mkfs.vfat");
        if (fusefat.empty() || mkfs.empty() || OnPath("fusermount").empty())
            return "fusefat, fusermount or mkfs.vfat is not installed";
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return "/dev/fuse is missing or not ours to open";
        // The image is formatted only once, so mounting again after unmount shows the same file
        // system with what was written.
        if (!std::filesystem::exists(image_)) {
            // 4 << 20 bytes is 4 MiB of zeros for mkfs.vfat to format.
            WriteWholeFile(image_, ByteVector(4 << 20, 0));
            const Outcome made = test::RunChild(mkfs, {image_});
            if (made.exitCode != 0) {
                ADD_FAILURE() << "mkfs.vfat: " << made.err;
                return "mkfs.vfat failed";
            }
        }
        const Outcome run = test::RunChild(fusefat, {"-o", "rw+", image_, point_});
        // A mount the system forbids is a reason to skip; any other fusefat failure fails the
        // test.
        if (run.exitCode != 0
            && (run.err.find("ermission denied") != std::string::npos
                || run.err.find("not permitted") != std::string::npos))
            return "the mount is refused: " + run.err;
        if (run.exitCode != 0) {
            ADD_FAILURE() << "fusefat: " << run.err;
            return "fusefat failed";
        }
        // Set before the checks, so the destructor unmounts even if they fail.
        mounted_ = true;
        struct statfs mounted { };
        EXPECT_EQ(::statfs(point_.c_str(), &mounted), 0);
        EXPECT_EQ(mounted.f_type, 0x65735546) << "the save's folder is not a FUSE mount";
        return {};
    }

    void unmount()
    {
        if (!mounted_)
            return;
        // Cleared first, so a failed unmount is not tried again by the destructor.
        mounted_ = false;
        const Outcome run = test::RunChild(OnPath("fusermount"), {"-u", point_});
        if (run.exitCode == 0)
            return;
        ADD_FAILURE() << "fusermount -u: " << run.err;
        test::RunChild(OnPath("fusermount"), {"-u", "-z", point_}); // detached, so the folder can go
    }

    std::string file(const std::string& name) const { return point_ + "/" + name; }

private:
    // dir_ must be declared first: image_ and point_ are built from it, and members are
    // initialised in declaration order.
    TempDir dir_;
    std::string image_ = dir_.file("fat.img"), point_ = dir_.file("mnt");
    bool mounted_ = false;
};

// The file as the file system holds it, not as this machine's page cache does.
ByteVector ReadPastTheCache(const std::string& path)
{
    // Advising DONTNEED over the whole file (offset 0, length 0) asks the kernel to drop its
    // cached pages, so the next read goes to the file system. A failed open gives empty bytes.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return {};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    return ReadWholeFile(path);
}

// On a real FAT file system through FUSE, each of a run of edits is in the
// file, read afresh and after mounting again, exactly when it reported success.
TEST(Cli, EditsHoldOnAFuseFatMount)
{
    FuseFatMount fat;
    // A reason that comes with a recorded failure ends the test as failed; a reason alone skips
    // it.
    if (const std::string cannot = fat.mount(); !cannot.empty()) {
        if (::testing::Test::HasFailure())
            return;
        GTEST_SKIP() << cannot;
    }
    const std::string file = fat.file("SAVE1.SAV");
    ASSERT_EQ(Sav({"demo", file}).exitCode, 0);
    ByteVector expected = ReadPastTheCache(file);
    ASSERT_TRUE(test::SameBytes(SaveFixture().original(), expected));

    const int slot = OrdinarySlot(expected);
    const std::int64_t at = General::Record(slot) + General::force;
    for (int edit = 0; edit < 30; ++edit) {
        // Stays within 16 bits up to 58619 at edit 29; edit 0 gives 300 (0x012C) and edit 1 gives
        // 2311 (0x0907).
        const int force = 300 + edit * 2011; // both bytes change
        const Outcome set
            = Sav({"general", file, std::to_string(slot), "--set", "force=" + std::to_string(force), "--no-backup"});
        // expected changes only when the edit reported success, so the file must match it exactly
        // either way.
        if (set.exitCode == 0)
            test::PutU16(expected, at, force);
        else
            ADD_FAILURE() << "edit " << edit << ": " << set.err;
        // After each edit, the file read past the cache, check, and the program's own reading must
        // all agree.
        ASSERT_TRUE(test::SameBytes(expected, ReadPastTheCache(file))) << "after edit " << edit;
        EXPECT_EQ(Sav({"check", file}).exitCode, 0);
        EXPECT_EQ(JsonOf(Sav({"general", file, std::to_string(slot), "--json"}))["force"].get<int>(),
                  GetU16(expected, at));
    }
    // Unmounting and mounting again shows that the bytes reached the image, not only the mount's
    // cache.
    fat.unmount();
    ASSERT_EQ(fat.mount(), "");
    EXPECT_TRUE(test::SameBytes(expected, ReadWholeFile(file)));
    EXPECT_EQ(Sav({"check", file}).exitCode, 0);
    std::set<std::string> left;
    // fat.file(".") is the mount's root folder.
    for (const auto& entry : std::filesystem::directory_iterator(fat.file(".")))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{"SAVE1.SAV"}) << "no temporary file is left beside the save";
}
#endif

} // namespace
} // namespace velmar
