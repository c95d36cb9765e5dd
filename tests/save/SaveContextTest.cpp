/*
 * Tests how a save context decides that a file is a save, reads the general roster and the ruler
 * list from it, and opens, replaces and closes files. A file counts as a save when it is at least
 * 65536 bytes long and slot 1 holds a three-digit general ID from 0 to 255. Most tests take the
 * demo save, change a few bytes, hand them to a SaveFixture and check load() and the roster or
 * ruler list it fills in. The file tests also check that a refused operation leaves the bytes on
 * disk unchanged. They check that a closed or replaced file is let go by opening it again with
 * OpenExistingFile.
 */
#include "data/ReferenceTables.h"
#include "save/CityRecord.h"
#include "save/DemoSave.h"
#include "save/GeneralRecord.h"
#include "save/Reassign.h"
#include "save/SaveContext.h"
#include "save/SaveLayout.h"
#include "support/GeneralFields.h"
#include "support/SaveFixture.h"

#include "FileChecks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmar {
namespace {

namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using SaveLayout::Offset;
using test::ByteVector;
using test::PutGeneralId;
using test::SameBytes;
using test::SaveFixture;
using test::TempDir;

// The smallest file the editor takes for a save: 65536 zero bytes with the
// ID "000" in slot 1 (offset 35517).
ByteVector SmallestSave()
{
    // 65536 is the least size accepted; the first test shows that one byte fewer is refused.
    ByteVector bytes(65536, 0);
    bytes[35517] = '0';
    bytes[35518] = '0';
    bytes[35519] = '0';
    return bytes;
}

TEST(IsSaveFile, NeedsAFileOf65536BytesOrMore)
{
    SaveFixture smallest(SmallestSave());
    ASSERT_TRUE(smallest.load());
    EXPECT_EQ(smallest.save().roster.count, 1);
    // Roster IDs are indexed by slot number, so ids[1] is slot 1; the ID 0 still counts as an
    // entry and is named "NULL".
    EXPECT_EQ(smallest.save().roster.ids[1], 0);
    EXPECT_EQ(GeneralNameOf(smallest.save().roster.ids[1]), "NULL");

    ByteVector oneShort = SmallestSave();
    oneShort.pop_back();
    SaveFixture tooShort(oneShort);
    EXPECT_FALSE(tooShort.load());
    // The bytes given to the fixture must still be on disk as they were, so a refused load writes
    // nothing.
    EXPECT_TRUE(SameBytes(oneShort, tooShort.current()));
}

TEST(IsSaveFile, NeedsAGeneralIdOf0To255InSlot1)
{
    struct Case {
        const char* id;
        bool accepted;
    };
    // "256" and "999" are three digits but above 255; "/99" has a non-digit first character; all
    // three are refused in slot 1.
    for (const Case& c : {Case{"000", true}, Case{"001", true}, Case{"255", true}, Case{"256", false},
                          Case{"999", false}, Case{"/99", false}}) {
        ByteVector bytes = BuildDemoSave();
        PutGeneralId(bytes, 1, c.id);
        SaveFixture fixture(bytes);
        EXPECT_EQ(fixture.load(), c.accepted) << "slot 1 holding \"" << c.id << "\"";
    }

    ByteVector zeros = BuildDemoSave();
    // Three zero bytes in place of slot 1's digits are refused, just as an out-of-range ID is.
    std::fill_n(zeros.begin() + 35517, 3, 0);
    SaveFixture empty(zeros);
    EXPECT_FALSE(empty.load()) << "slot 1 holding three zero bytes";
}

TEST(IsSaveFile, IsFalseWithNoFileOpen)
{
    SaveContext save;
    EXPECT_FALSE(IsSaveFile(save));
    EXPECT_THROW(LoadRoster(save), FileError);
    EXPECT_THROW(LoadRulers(save), FileError);
}

TEST(LoadRoster, EndsAtTheFirstIdThatDecodesBelowZero)
{
    ByteVector bytes = BuildDemoSave();
    // Three zero bytes in slot 3's ID decode below zero, so the roster stops after slot 2 and
    // count is 2.
    std::fill_n(bytes.begin() + General::Record(3) + General::generalId, 3, 0);
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    const Roster& roster = fixture.save().roster;
    EXPECT_EQ(roster.count, 2);
    EXPECT_EQ(roster.ids[3], 0) << "nothing is taken from past the end";
}

// IDs above 255 in later slots keep their slots and are shown by number.
TEST(LoadRoster, KeepsIdsAbove255InLaterSlots)
{
    ByteVector bytes = BuildDemoSave();
    // The 300 in slot 2 would be refused in slot 1, but here it keeps its place. The count of 160
    // is the demo save's own roster length, and these changes do not shorten it.
    PutGeneralId(bytes, 2, "300");
    PutGeneralId(bytes, 3, "042");
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    const Roster& roster = fixture.save().roster;
    EXPECT_EQ(roster.count, 160);
    EXPECT_EQ(roster.ids[2], 300);
    EXPECT_EQ(roster.ids[3], 42);
    EXPECT_EQ(GeneralNameOf(roster.ids[2]), "#300");
}

// A full roster of 255 ends there, whatever follows the last record.
TEST(LoadRoster, ReadsAtMost255Slots)
{
    ByteVector bytes = BuildDemoSave();
    for (int slot = 161; slot <= 255; ++slot)
        PutGeneralId(bytes, slot, "007");
    // A valid ID past slot 255 would be read if the loader went one slot further; the count stays
    // 255.
    PutGeneralId(bytes, 256, "001"); // where a 256th ID would lie (offset 88047)
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    EXPECT_EQ(fixture.save().roster.count, 255);
    EXPECT_EQ(fixture.save().roster.ids[255], 7);
}

// A roster that runs to the end of the file ends there: the bytes the file
// does not supply read as zero bytes.
TEST(LoadRoster, EndsWhereTheFileEnds)
{
    // Slot 150's ID starts beyond 65536, so a file cut at or inside it is still long enough to be
    // a save.
    const Offset id150 = General::Record(150) + General::generalId; // 66211
    ByteVector bytes = BuildDemoSave();
    bytes[id150] = '2';
    bytes[id150 + 1] = '5';

    ByteVector cutInsideTheId(bytes.begin(), bytes.begin() + id150 + 2); // the last digit missing
    SaveFixture cutInside(cutInsideTheId);
    ASSERT_TRUE(cutInside.load());
    EXPECT_EQ(cutInside.save().roster.count, 150);
    // The missing third digit is read as a zero byte, and the expectation is that this decodes to
    // 202. That is not below zero, so slot 150 stays in the roster.
    EXPECT_EQ(cutInside.save().roster.ids[150], 202) << "'2', '5' and a zero byte";

    ByteVector cutBeforeTheId(bytes.begin(), bytes.begin() + id150);
    SaveFixture cutBefore(cutBeforeTheId);
    ASSERT_TRUE(cutBefore.load());
    // Here all three ID bytes are missing and read as zero bytes. As in the test above, they
    // decode below zero, so the roster ends at slot 149.
    EXPECT_EQ(cutBefore.save().roster.count, 149);
}

// The count is rulerCountByte - 1, kept within 0 to 50; the entries read are
// the rulerSlot bytes of the first rulerCountByte records, at most 50.
TEST(LoadRulers, ListsOneFewerRulerThanTheCountByteWithinTheListsRoom)
{
    struct Case {
        int countByte;
        int listed;
        int read;
    };
    // With a count byte of 0, the count is kept at 0 rather than -1. Count bytes of 51 and 255
    // both list 50 rulers and read 50 entries.
    for (const Case& c :
         {Case{0, 0, 0}, Case{1, 0, 1}, Case{9, 8, 9}, Case{50, 49, 50}, Case{51, 50, 50}, Case{255, 50, 50}}) {
        ByteVector bytes = BuildDemoSave();
        // Offset 116 is the count byte and 480 + 340 * r is ruler record r's rulerSlot byte, as
        // the expectations show. The value 100 + r marks which record an entry came from. Sixty
        // records are written so that the cap of 50 shows.
        bytes[116] = static_cast<std::uint8_t>(c.countByte);
        for (int r = 0; r < 60; ++r)
            bytes[static_cast<std::size_t>(480 + 340 * r)] = static_cast<std::uint8_t>(100 + r);
        SaveFixture fixture(bytes);
        ASSERT_TRUE(fixture.load());

        const RulerList& rulers = fixture.save().rulerList;
        EXPECT_EQ(rulers.count, c.listed) << "rulerCountByte " << c.countByte;
        // Entries past those read must stay zero.
        for (int r = 0; r < Ruler::maxListed; ++r)
            EXPECT_EQ(rulers.entries[static_cast<std::size_t>(r)], r < c.read ? 100 + r : 0)
                << "rulerCountByte " << c.countByte << ", entry " << r;
    }
}

TEST(OpenSave, ForgetsTheFormerFile)
{
    SaveFixture first;
    ASSERT_TRUE(first.load());
    SaveContext& save = first.save();
    GeneralEdit edit;
    // The edit holds values read from slot 5 of the first file; these are later written into a
    // file whose roster has no slot 5.
    ASSERT_EQ(ReadGeneral(save, 5, edit), EditResult::Done);

    ByteVector two = first.original();
    std::fill_n(two.begin() + General::Record(3) + General::generalId, 3, 0);
    SaveFixture second(two);
    OpenSave(save, second.path());
    ASSERT_TRUE(IsSaveFile(save));
    // The roster is reloaded after the open so the context lists the second file's two slots.
    LoadRoster(save);
    EXPECT_EQ(save.roster.count, 2);

    // The former file's slot 5 is not in the new file's roster.
    EXPECT_EQ(WriteGeneral(save, 5, edit), EditResult::SlotNotInRoster);
    // The refused write must leave the second file byte for byte as it was.
    EXPECT_TRUE(SameBytes(second.original(), second.current()));

    // The first file is no longer held.
    EXPECT_NO_THROW(OpenExistingFile(first.path()));
}

TEST(OpenSave, FailsOnAFileThatAnotherHolderHasOpen)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());

    SaveFixture other;
    SaveContext second;
    OpenSave(second, other.path());
    try {
        // The fixture's context already holds this file, so this open must fail. The file that
        // second held before must also be closed.
        OpenSave(second, fixture.path());
        ADD_FAILURE() << "the second open succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), fixture.path());
    }
    EXPECT_FALSE(IsOpen(second)) << "a failed open leaves no file open";
    EXPECT_NO_THROW(OpenExistingFile(other.path())) << "the file open before was closed";

    // The holder goes on working.
    GeneralEdit edit;
    // The failed open by another context does not disturb the holder's own open file.
    EXPECT_EQ(ReadGeneral(fixture.save(), 1, edit), EditResult::Done);
}

TEST(OpenSave, ThrowsNamingTheFileAndCreatesNothing)
{
    TempDir dir;
    const std::string missing = dir.file("missing.sav");
    // The file name is cut to whatever length makes the whole path, directory plus separator plus
    // name, exactly 260 characters.
    const std::string tooLong = dir.file(std::string(260, 'x').substr(dir.path().string().size() + 1));
    ASSERT_EQ(tooLong.size(), 260u);
    // The long path names a real file, so the only reason to refuse it is its length.
    test::WriteWholeFile(tooLong, ByteVector(10, 0));

    std::vector<std::string> refused = {missing, dir.path().string()};
#ifdef _WIN32
    refused.push_back(tooLong); // Windows' own limit; on Linux the system's holds
#else
    SaveContext opens;
    EXPECT_NO_THROW(OpenSave(opens, tooLong));
#endif
    for (const std::string& path : refused) {
        SaveContext save;
        try {
            OpenSave(save, path);
            ADD_FAILURE() << path << " was opened";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), path);
        }
        EXPECT_FALSE(IsOpen(save));
    }
    // The refused open of a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(CloseSave, KeepsTheLists)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();
    GeneralEdit edit;
    ASSERT_EQ(ReadGeneral(save, 5, edit), EditResult::Done);
    const Roster roster = save.roster;
    const RulerList rulers = save.rulerList;

    // Closing lets go of the file; the roster and ruler list stay as they were loaded.
    CloseSave(save);
    EXPECT_FALSE(IsOpen(save));
    EXPECT_EQ(save.roster.count, roster.count);
    EXPECT_EQ(save.roster.ids, roster.ids);
    EXPECT_EQ(save.rulerList.count, rulers.count);
    EXPECT_NO_THROW(OpenExistingFile(fixture.path()));
}

// With no file open every operation is refused and nothing it was given
// changes.
TEST(SaveContext, EveryOperationIsRefusedWithNoFileOpen)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();
    GeneralEdit edit;
    // The edit is read while the file is open, so the write below is refused for the closed file
    // and not for bad input.
    ASSERT_EQ(ReadGeneral(save, 5, edit), EditResult::Done);
    CloseSave(save);

    GeneralEdit general;
    general.bodyTotal = 77;
    EXPECT_EQ(ReadGeneral(save, 5, general), EditResult::NoFileOpen);
    // The refused read must not touch the edit it was given.
    EXPECT_EQ(general.bodyTotal, 77);
    EXPECT_EQ(WriteGeneral(save, 5, edit), EditResult::NoFileOpen);

    CityEdit city;
    EXPECT_EQ(ReadCity(save, 0, city), EditResult::NoFileOpen);
    // A CityEdit built by default has every field at -1, and a refused read leaves it that way.
    EXPECT_EQ(city, CityEdit{}) << "every field stays -1";
    EXPECT_EQ(city.reserveCap, -1);
    EXPECT_EQ(WriteCity(save, 0, city), EditResult::NoFileOpen);
    EXPECT_EQ(FillDomesticStock(save), EditResult::NoFileOpen);

    EXPECT_EQ(MoveGeneralToCity(save, 5, 0), EditResult::NoFileOpen);
    EXPECT_EQ(ChangeGeneralRuler(save, 5, 0), EditResult::NoFileOpen);

    // None of the refused operations may change a byte of the file.
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

} // namespace
} // namespace velmar
