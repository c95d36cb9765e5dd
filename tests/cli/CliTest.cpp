#include "save/SaveLayout.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using test::ByteVector;
using test::ChangedOffsets;
using test::GetI32;
using test::GetU16;
using test::PutI32;
using test::ReadWholeFile;
using test::SaveFixture;
using test::TempDir;
using test::WriteWholeFile;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs velmar-sav with the arguments; gives up (and fails) after ten seconds,
// so that a hang shows as a failure rather than a stuck suite.
Outcome Sav(const std::vector<std::string>& arguments)
{
    TempDir dir;
    const std::string outPath = dir.file("out"), errPath = dir.file("err");
    const pid_t child = fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(VELMAR_SAV)};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VELMAR_SAV, argv.data());
        _exit(127);
    }
    Outcome outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "velmar-sav did not finish";
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const ByteVector out = ReadWholeFile(outPath), err = ReadWholeFile(errPath);
    outcome.out.assign(out.begin(), out.end());
    outcome.err.assign(err.begin(), err.end());
    return outcome;
}

QJsonDocument Json(const Outcome& outcome)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << outcome.out;
    return document;
}

std::string Text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// The demo save's facts that the tests lean on, read from its bytes.
struct DemoFacts {
    int rulerCount = 0;
    std::vector<int> rulerSlots;
};

DemoFacts Facts(const ByteVector& bytes)
{
    DemoFacts facts;
    facts.rulerCount = bytes[SaveLayout::rulerCountByte] - 1;
    for (int r = 0; r < facts.rulerCount; ++r)
        facts.rulerSlots.push_back(bytes[static_cast<std::size_t>(Ruler::Record(r) + Ruler::rulerSlot)]);
    return facts;
}

// A general of the demo that is nobody's ruler and serves ruler 0's rival.
int OrdinarySlot(const ByteVector& bytes, const DemoFacts& facts)
{
    for (int slot = 1;; ++slot) {
        const bool isRuler = std::find(facts.rulerSlots.begin(), facts.rulerSlots.end(), slot) != facts.rulerSlots.end();
        if (!isRuler && GetI32(bytes, General::Record(slot) + General::rulerIndex) == 1)
            return slot;
    }
}

TEST(Cli, HelpAndVersion)
{
    const Outcome help = Sav({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"info", "generals", "rulers", "general", "city", "fill-stock", "demo"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    const Outcome version = Sav({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("velmar-sav"), std::string::npos);
}

TEST(Cli, UsageErrorsExitOneAndWriteNothing)
{
    SaveFixture fixture;
    const std::string file = fixture.path();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", file},
        {"info"},
        {"info", file, "extra"},
        {"info", file, "--bogus"},
        {"info", file, "--set", "level=1"},
        {"rulers", file, "--city", "3"},
        {"fill-stock", file, "--json"},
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
        {"general", file, "1", "--set", "tactics=11,12,13,x"},
        {"general", file, "1", "--set", "rulerIndex=2"}, // not a written member
        {"general", file, "one"},
        {"general", file, "1", "--city", "north"},
        {"general", file, "1", "--set", "level=5", "--ruler", "r"},
        {"city", file, "1", "--set", "rulerIndex=3"},
        {"city", file, "1", "--set", "money=lots"},
        {"city", file, "1", "--ruler", "1"},
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = Sav(arguments);
        std::string call;
        for (const auto& a : arguments)
            call += a + " ";
        EXPECT_EQ(outcome.exitCode, 1) << call << "\n" << outcome.err;
        EXPECT_FALSE(outcome.err.empty()) << call;
    }
    EXPECT_EQ(fixture.current(), fixture.original());
}

TEST(Cli, RefusalsExitTwoAndWriteNothing)
{
    SaveFixture fixture;
    const std::string file = fixture.path();
    const ByteVector& demo = fixture.original();
    const DemoFacts facts = Facts(demo);
    const std::string slot = std::to_string(OrdinarySlot(demo, facts));
    const std::string rulersOwn = std::to_string(facts.rulerSlots[0]);
    const std::string unlisted = std::to_string(facts.rulerCount);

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
    EXPECT_EQ(fixture.current(), fixture.original());
}

TEST(Cli, RefusesTheNullRulerAndAStockRulerWithoutRecord)
{
    ByteVector bytes = velmar::test::SaveFixture().original();
    bytes[static_cast<std::size_t>(Ruler::Record(3) + Ruler::rulerSlot)] = 0; // shown as "NULL"
    bytes[SaveLayout::currentRuler] = bytes[SaveLayout::rulerCountByte];      // one past the records
    SaveFixture fixture(bytes);
    const int slot = OrdinarySlot(bytes, Facts(bytes));

    EXPECT_EQ(Sav({"general", fixture.path(), std::to_string(slot), "--ruler", "3"}).exitCode, 2);
    EXPECT_EQ(Sav({"fill-stock", fixture.path()}).exitCode, 2);
    EXPECT_EQ(fixture.current(), bytes);
}

TEST(Cli, NotASaveFileExitsTwo)
{
    ByteVector bytes(SaveLayout::minSaveLength - 1, 0x30);
    SaveFixture fixture(bytes);
    const Outcome info = Sav({"info", fixture.path(), "--json"});
    EXPECT_EQ(info.exitCode, 2);
    EXPECT_FALSE(Json(info).object()["saveFile"].toBool());
    EXPECT_EQ(Json(info).object()["length"].toInt(), SaveLayout::minSaveLength - 1);
    for (const char* command : {"generals", "rulers", "fill-stock"})
        EXPECT_EQ(Sav({command, fixture.path()}).exitCode, 2) << command;
    EXPECT_EQ(Sav({"general", fixture.path(), "1"}).exitCode, 2);
    EXPECT_EQ(fixture.current(), bytes);
}

TEST(Cli, FileErrorsExitThreeAndNameTheFile)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.sav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = dir.file("missing.sav");
    for (const std::string& path : {missing, dir.path().string(), fifo}) {
        const Outcome outcome = Sav({"info", path});
        EXPECT_EQ(outcome.exitCode, 3) << path;
        EXPECT_NE(outcome.err.find(path), std::string::npos) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing save must not be created";

    const std::string longPath = dir.file(std::string(260, 'x') + ".sav");
    EXPECT_EQ(Sav({"info", longPath}).exitCode, 3);
}

TEST(Cli, CannotOpenASaveAnotherProcessHolds)
{
    SaveFixture fixture;
    const int held = ::open(fixture.path().c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const Outcome outcome = Sav({"general", fixture.path(), "1", "--set", "level=9"});
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_NE(outcome.err.find(fixture.path()), std::string::npos) << outcome.err;
    ::close(held);
    EXPECT_EQ(fixture.current(), fixture.original());
    EXPECT_EQ(Sav({"info", fixture.path()}).exitCode, 0) << "the lock is gone with its holder";
}

TEST(Cli, DemoNeverOverwrites)
{
    TempDir dir;
    const std::string path = dir.file("demo.sav");
    ASSERT_EQ(Sav({"demo", path}).exitCode, 0);
    const ByteVector made = ReadWholeFile(path);
    EXPECT_EQ(made, SaveFixture().original()) << "the tests' fixture is the demo save";

    const ByteVector other(10, 7);
    WriteWholeFile(path, other);
    const Outcome again = Sav({"demo", path});
    EXPECT_EQ(again.exitCode, 3);
    EXPECT_NE(again.err.find(path), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path), other);
}

TEST(Cli, ListsDescribeTheSaveInJson)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    CloseSave(fixture.save()); // the lists stay; the lock goes
    const SaveContext& save = fixture.save();
    const ByteVector& bytes = fixture.original();

    const QJsonObject info = Json(Sav({"info", fixture.path(), "--json"})).object();
    EXPECT_EQ(info["length"].toInt(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(info["saveFile"].toBool());
    EXPECT_EQ(info["rosterCount"].toInt(), save.roster.count);
    EXPECT_EQ(info["rulerCount"].toInt(), save.rulerList.count);
    EXPECT_EQ(info["currentRuler"].toInt(), bytes[SaveLayout::currentRuler]);

    const QJsonArray generals = Json(Sav({"generals", fixture.path(), "--json"})).array();
    ASSERT_EQ(generals.size(), save.roster.count);
    for (int slot = 1; slot <= save.roster.count; ++slot) {
        const QJsonObject g = generals[slot - 1].toObject();
        EXPECT_EQ(g["slot"].toInt(), slot);
        EXPECT_EQ(g["id"].toInt(), save.roster.ids[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(g["cityIndex"].toInt(), GetI32(bytes, General::Record(slot) + General::cityIndex));
        EXPECT_EQ(g["rulerIndex"].toInt(), GetI32(bytes, General::Record(slot) + General::rulerIndex));
    }

    const QJsonArray rulers = Json(Sav({"rulers", fixture.path(), "--json"})).array();
    ASSERT_EQ(rulers.size(), save.rulerList.count);
    const QJsonObject first = rulers[0].toObject();
    EXPECT_EQ(first["ruler"].toInt(), 0);
    EXPECT_EQ(first["slot"].toInt(), save.rulerList.entries[0]);
    EXPECT_EQ(Text(first["name"]), "曹操"); // names are UTF-8
    EXPECT_EQ(Text(generals[save.rulerList.entries[0] - 1].toObject()["name"]), "曹操");
    EXPECT_EQ(fixture.current(), bytes);
}

TEST(Cli, ReadingAGeneralOrCityWritesNothing)
{
    SaveFixture fixture;
    const QJsonObject g = Json(Sav({"general", fixture.path(), "3", "--json"})).object();
    const ByteVector& bytes = fixture.original();
    const auto record = General::Record(3);
    EXPECT_EQ(g["level"].toInt(), GetU16(bytes, record + General::level));
    EXPECT_EQ(g["tactics"].toArray().size(), 4);
    EXPECT_EQ(g["tactics"].toArray()[1].toInt(), GetU16(bytes, record + General::tactics + 2));

    const QJsonObject c = Json(Sav({"city", fixture.path(), "6", "--json"})).object();
    EXPECT_EQ(Text(c["name"]), "邺  ");
    EXPECT_EQ(c["population"].toInt(), GetI32(bytes, City::Record(6) + City::population));
    EXPECT_EQ(fixture.current(), bytes);
}

// Sets every written member and checks that exactly their bytes changed.
TEST(Cli, SetsEveryGeneralFieldInItsBytes)
{
    SaveFixture fixture;
    const int slot = 3;
    const Outcome outcome = Sav({"general", fixture.path(), std::to_string(slot), "--json",
                                 "--set", "bodyTotal=1", "--set", "bodyCurrent=2", "--set", "skillTotal=3",
                                 "--set", "skillCurrent=4", "--set", "experience=-1", "--set", "level=65536",
                                 "--set", "force=-256", "--set", "intellect=8", "--set", "smallSoldier1=9",
                                 "--set", "smallSoldier2=10", "--set", "bigSoldier1=11", "--set", "bigSoldier2=12",
                                 "--set", "tactics=11,12,-1,+81", "--set", "troopTypes=2047", "--set", "heldItem=268",
                                 "--set", "formations=127"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

    ByteVector expected = fixture.original();
    const auto r = General::Record(slot);
    auto put = [&](std::int64_t at, std::initializer_list<int> values) {
        for (int v : values)
            expected[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(v);
    };
    put(r + General::bodyTotal, {1, 0, 2, 0, 3, 0, 4, 0});
    put(r + General::experience, {0xFF, 0, 0, 0}); // -1 byte-wise, as it differs from the stored value
    put(r + General::level, {0, 0});
    put(r + General::force, {0, 0xFF, 8, 0, 9, 0, 10, 0, 11, 0, 12, 0});
    put(r + General::tactics, {11, 0, 12, 0, 0xFF, 0, 81, 0});
    put(r + General::troopTypes, {0xFF, 0x07});
    put(r + General::heldItem, {12, 1});
    put(r + General::formations, {127, 0});
    EXPECT_EQ(fixture.current(), expected);

    const QJsonObject g = Json(outcome).object(); // as read back
    EXPECT_EQ(g["experience"].toInt(), 255);
    EXPECT_EQ(g["level"].toInt(), 0);
    EXPECT_EQ(g["force"].toInt(), 65280);
    EXPECT_EQ(g["heldItem"].toInt(), 268);
}

TEST(Cli, MovesAndReassignsAGeneralThroughTheLinks)
{
    SaveFixture fixture;
    const ByteVector& before = fixture.original();
    const DemoFacts facts = Facts(before);
    const int slot = OrdinarySlot(before, facts);
    const int targetCity = 47;
    const int targetRuler = 2;
    const int rulerSlot = facts.rulerSlots[targetRuler];
    const auto r = General::Record(slot);

    const Outcome outcome = Sav({"general", fixture.path(), std::to_string(slot), "--city",
                                 std::to_string(targetCity), "--ruler", std::to_string(targetRuler), "--json"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const ByteVector after = fixture.current();

    EXPECT_EQ(GetI32(after, r + General::cityIndex), targetCity);
    EXPECT_EQ(GetI32(after, City::Record(targetCity) + City::firstGeneral), slot);
    EXPECT_EQ(GetI32(after, r + General::nextInCity), GetI32(before, City::Record(targetCity) + City::firstGeneral));
    EXPECT_EQ(GetI32(after, r + General::rulerIndex), targetRuler);
    EXPECT_EQ(GetI32(after, r + General::serviceFlag), 1);
    EXPECT_EQ(GetI32(after, General::Record(rulerSlot) + General::nextInRuler), slot);
    EXPECT_EQ(GetI32(after, r + General::nextInRuler), GetI32(before, General::Record(rulerSlot) + General::nextInRuler));

    // The general is no longer reached from its old city or its old ruler.
    auto reaches = [&](std::int32_t from, std::int64_t link) {
        for (int steps = 0; from >= 1 && from <= 255 && steps < 256; ++steps) {
            if (from == slot)
                return true;
            from = GetI32(after, General::Record(from) + link);
        }
        return false;
    };
    const int oldCity = GetI32(before, r + General::cityIndex);
    EXPECT_FALSE(reaches(GetI32(after, City::Record(oldCity) + City::firstGeneral), General::nextInCity));
    EXPECT_FALSE(reaches(GetI32(after, General::Record(facts.rulerSlots[1]) + General::nextInRuler), General::nextInRuler));

    const QJsonObject g = Json(outcome).object();
    EXPECT_EQ(g["cityIndex"].toInt(), targetCity);
    EXPECT_EQ(g["rulerIndex"].toInt(), targetRuler);
}

TEST(Cli, TheSameRulerChangesNoChain)
{
    SaveFixture fixture;
    const DemoFacts facts = Facts(fixture.original());
    const int slot = OrdinarySlot(fixture.original(), facts);
    EXPECT_EQ(Sav({"general", fixture.path(), std::to_string(slot), "--ruler", "1"}).exitCode, 0);
    EXPECT_EQ(fixture.current(), fixture.original());
}

TEST(Cli, SetsACityAndFillsTheStock)
{
    SaveFixture fixture;
    const int city = 9;
    const Outcome outcome = Sav({"city", fixture.path(), std::to_string(city), "--json", "--set", "reserve=-5",
                                 "--set", "population=-1", "--set", "defense=-1", "--set", "reserveCap=70000",
                                 "--set", "money=-2147483648"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    ByteVector expected = fixture.original();
    const auto base = City::Record(city);
    auto put = [&](std::int64_t at, std::initializer_list<int> values) {
        for (int v : values)
            expected[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(v);
    };
    put(base + City::reserveCap, {0x70, 0x11}); // 70000 keeps its low 16 bits
    put(base + City::reserve, {0xFB, 0x00});
    put(base + City::population, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    put(base + City::money, {0, 0, 0, 0x80});
    EXPECT_EQ(fixture.current(), expected);
    const QJsonObject c = Json(outcome).object();
    EXPECT_EQ(c["reserve"].toInt(), 251);
    EXPECT_EQ(c["defense"].toInt(), 65535);
    EXPECT_EQ(c["money"].toInt(), -2147483647 - 1);

    ASSERT_EQ(Sav({"fill-stock", fixture.path()}).exitCode, 0);
    const int ruler = expected[SaveLayout::currentRuler];
    const auto stock = Ruler::Record(ruler) + Ruler::domesticStock;
    for (int i = 0; i < Ruler::stockBytes; ++i)
        expected[static_cast<std::size_t>(stock + i)] = static_cast<std::uint8_t>(i / 5 + 1);
    expected[static_cast<std::size_t>(Ruler::Record(ruler) + Ruler::stockCount)] = 245;
    EXPECT_EQ(fixture.current(), expected);
}

TEST(Cli, HumanOutputNamesEveryField)
{
    SaveFixture fixture;
    const Outcome outcome = Sav({"general", fixture.path(), "1"});
    ASSERT_EQ(outcome.exitCode, 0);
    for (const char* field : {"bodyTotal:", "tactics:", "formations:", "cityIndex:"})
        EXPECT_NE(outcome.out.find(field), std::string::npos) << field;
}

} // namespace
} // namespace velmar
