/*
 * Checks reading and writing a general's record in a demo save. ReadGeneral takes each member from
 * fixed offsets in the slot's 206-byte record, from the open file or from a given byte image.
 * Two-byte fields read as unsigned, and experience, rulerIndex and cityIndex read as signed
 * four-byte values. WriteGeneral writes back only the 40 bytes of the edited members, each low
 * byte first, and leaves the ruler, city and link fields alone. The remaining tests cover slots
 * outside the roster, records the file cuts short, and a write the operating system refuses, after
 * which the record is restored.
 */
#include "save/DemoSave.h"
#include "save/GeneralRecord.h"
#include "save/Reassign.h"
#include "save/SaveLayout.h"
#include "support/SaveFixture.h"

#include "FieldWriteCase.h"
#include "FileChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace velmar {
namespace {

namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using SaveLayout::Offset;
using test::ByteVector;
using test::ChangedOffsets;
using test::Join;
using test::PutBytes;
using test::PutI32;
using test::PutU16;
using test::Range;
using test::SameBytes;
using test::SaveFixture;

// Records lie 206 bytes apart, and slot 1's begins one record after offset 35284.
constexpr Offset slot1 = 35490; // 35284 + 206

// The record offsets that WriteGeneral writes, in file order.
std::vector<std::int64_t> WrittenOffsets(Offset record)
{
    // Traced: 44–51 holds four two-byte members from bodyTotal to skillCurrent, 60–65 holds
    // experience and level, and 70–81 holds six two-byte members from force to bigSoldier2. Then
    // come 92–99 for the four tactics and 112, 132 and 140 for troopTypes, heldItem and
    // formations, each two bytes. That makes 8+6+12+8+2+2+2 = 40 bytes.
    auto at = [record](int from, int to) { return Range(record + from, record + to); };
    return Join({at(44, 51), at(60, 65), at(70, 81), at(92, 99), at(112, 113), at(132, 133), at(140, 141)});
}

TEST(ReadGeneral, TakesEachMemberFromItsOffsetsFromTheFileOrItsImage)
{
    constexpr int slot = 7;
    const Offset r = 35284 + 206 * slot;
    ByteVector bytes = BuildDemoSave();
    // Slot 1 gets values of its own, so the test shows each slot is read from its own record.
    PutBytes(bytes, slot1 + 44, {0x34, 0x12});              // bodyTotal of slot 1
    // FE FF FF FF reads as the signed value -2.
    PutBytes(bytes, slot1 + 170, {0xFE, 0xFF, 0xFF, 0xFF}); // cityIndex of slot 1
    PutU16(bytes, r + 44, 0x0101);
    PutU16(bytes, r + 46, 0x0202);
    PutU16(bytes, r + 48, 0x0303);
    // 0xFFFE reads back as 65534, not -2: two-byte fields are unsigned.
    PutU16(bytes, r + 50, 0xFFFE);
    // Little-endian 01 02 03 84 is 0x84030201, negative as an int32, as the check below confirms.
    PutBytes(bytes, r + 60, {0x01, 0x02, 0x03, 0x84});
    PutU16(bytes, r + 64, 0x0505);
    PutU16(bytes, r + 70, 0x0606);
    PutU16(bytes, r + 72, 0x0707);
    PutU16(bytes, r + 74, 0x0808);
    PutU16(bytes, r + 76, 0x0909);
    PutU16(bytes, r + 78, 0x0A0A);
    PutU16(bytes, r + 80, 0x0B0B);
    PutU16(bytes, r + 92, 0x0C0C);
    PutU16(bytes, r + 94, 0x0D0D);
    PutU16(bytes, r + 96, 0x0E0E);
    PutU16(bytes, r + 98, 0x0F0F);
    PutU16(bytes, r + 112, 0x1010);
    PutU16(bytes, r + 132, 0x1111);
    PutU16(bytes, r + 140, 0x8000);
    // rulerIndex at 158 and cityIndex at 170 read as signed: -1 and INT32_MAX.
    PutI32(bytes, r + 158, -1);
    PutI32(bytes, r + 170, INT32_MAX);
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();

    GeneralEdit first;
    ASSERT_EQ(ReadGeneral(save, 1, first), EditResult::Done);
    EXPECT_EQ(first.bodyTotal, 0x1234);
    EXPECT_EQ(first.cityIndex, -2);

    GeneralEdit read;
    ASSERT_EQ(ReadGeneral(save, slot, read), EditResult::Done);
    GeneralEdit expected;
    expected.bodyTotal = 0x0101;
    expected.bodyCurrent = 0x0202;
    expected.skillTotal = 0x0303;
    expected.skillCurrent = 65534;
    expected.experience = static_cast<std::int32_t>(0x84030201u);
    expected.level = 0x0505;
    expected.force = 0x0606;
    expected.intellect = 0x0707;
    expected.smallSoldier1 = 0x0808;
    expected.smallSoldier2 = 0x0909;
    expected.bigSoldier1 = 0x0A0A;
    expected.bigSoldier2 = 0x0B0B;
    expected.tactics = {0x0C0C, 0x0D0D, 0x0E0E, 0x0F0F};
    expected.troopTypes = 0x1010;
    expected.heldItem = 0x1111;
    expected.formations = 32768;
    expected.rulerIndex = -1;
    expected.cityIndex = INT32_MAX;
    EXPECT_EQ(read, expected);
    EXPECT_LT(read.experience, 0);
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current())) << "reading writes nothing";

    GeneralEdit fromImage;
    // This overload reads from the given bytes instead of the open file and gives the same members
    // for both slots.
    ASSERT_EQ(ReadGeneral(save, bytes, slot, fromImage), EditResult::Done);
    EXPECT_EQ(fromImage, expected);
    ASSERT_EQ(ReadGeneral(save, bytes, 1, fromImage), EditResult::Done);
    EXPECT_EQ(fromImage, first);
}

// The 40 bytes of the written members change, nothing else of the file:
// not the ID, serviceFlag, rulerIndex, cityIndex, the links or the bytes
// between the fields, whatever the edit's rulerIndex and cityIndex hold.
TEST(WriteGeneral, WritesExactlyTheFortyBytesOfTheEditedMembers)
{
    constexpr int slot = 12;
    const Offset r = General::Record(slot);
    ByteVector bytes = BuildDemoSave();
    // All 40 bytes written below are non-zero, so zeroing them first makes every written byte show
    // up as changed.
    for (const std::int64_t at : WrittenOffsets(r))
        bytes[static_cast<std::size_t>(at)] = 0;
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();

    GeneralEdit other;
    ASSERT_EQ(ReadGeneral(save, 3, other), EditResult::Done);
    GeneralEdit edit;
    ASSERT_EQ(ReadGeneral(save, slot, edit), EditResult::Done); // the slot given is written, not the last read
    edit.bodyTotal = 0x1121;
    edit.bodyCurrent = 0x1222;
    edit.skillTotal = 0x1323;
    edit.skillCurrent = -0x1415; // EB EC: -5141 & 0xFF = 0xEB, -5141 / 256 = -20 (0xEC)
    edit.experience = 0x41424344;
    edit.level = 0x1525;
    edit.force = 0x1626;
    edit.intellect = 0x1727;
    edit.smallSoldier1 = 0x1828;
    edit.smallSoldier2 = 0x1929;
    edit.bigSoldier1 = 0x1A2A;
    edit.bigSoldier2 = 0x1B2B;
    edit.tactics = {0x1C2C, 0x1D2D, 0x1E2E, 0x1F2F};
    edit.troopTypes = 0x2030;
    edit.heldItem = 0x2131;
    edit.formations = 0x12232; // above 16 bits: 32 22 only
    // The edit's ruler and city change, yet the expected bytes and changed offsets below leave 158
    // and 170 as they were.
    edit.rulerIndex = 5;
    edit.cityIndex = 9;
    ASSERT_EQ(WriteGeneral(save, slot, edit), EditResult::Done);

    ByteVector expected = fixture.original();
    // Each value goes low byte first: 0x1121 gives 21 11.
    PutBytes(expected, r + 44, {0x21, 0x11, 0x22, 0x12, 0x23, 0x13, 0xEB, 0xEC});
    // Experience 0x41424344 takes four bytes, 44 43 42 41, followed by level 0x1525 as 25 15.
    PutBytes(expected, r + 60, {0x44, 0x43, 0x42, 0x41, 0x25, 0x15});
    PutBytes(expected, r + 70, {0x26, 0x16, 0x27, 0x17, 0x28, 0x18, 0x29, 0x19, 0x2A, 0x1A, 0x2B, 0x1B});
    PutBytes(expected, r + 92, {0x2C, 0x1C, 0x2D, 0x1D, 0x2E, 0x1E, 0x2F, 0x1F});
    PutBytes(expected, r + 112, {0x30, 0x20});
    PutBytes(expected, r + 132, {0x31, 0x21});
    PutBytes(expected, r + 140, {0x32, 0x22});
    const ByteVector after = fixture.current();
    EXPECT_TRUE(SameBytes(expected, after));
    // Comparing the changed offsets with exactly the 40 written ones shows that no other byte
    // moved.
    EXPECT_EQ(ChangedOffsets(fixture.original(), after), WrittenOffsets(r));
}

// Reading a general and writing it back unchanged leaves the file as it
// was, also for an experience whose top byte is 0x80 or more: a value equal
// to the stored one keeps the stored bytes.
TEST(WriteGeneral, WritingBackWhatWasReadChangesNothing)
{
    // A changed -1 would be written as FF 00 00 00, so these stored bytes come back intact only
    // because an unchanged value keeps them. At 44 of slot 6, bodyTotal is 65535 and bodyCurrent
    // 32768.
    ByteVector bytes = BuildDemoSave();
    PutBytes(bytes, General::Record(2) + 60, {0xFF, 0xFF, 0xFF, 0xFF});
    PutBytes(bytes, General::Record(3) + 60, {0x00, 0x00, 0x00, 0x80});
    PutBytes(bytes, General::Record(4) + 60, {0x01, 0x00, 0x00, 0x80});
    PutBytes(bytes, General::Record(5) + 60, {0x12, 0x34, 0x56, 0xF7});
    PutBytes(bytes, General::Record(6) + 44, {0xFF, 0xFF, 0x00, 0x80});
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();

    // Every slot from 1 to the roster's count is read and written.
    for (int slot = 1; slot <= save.roster.count; ++slot) {
        GeneralEdit edit;
        ASSERT_EQ(ReadGeneral(save, slot, edit), EditResult::Done);
        ASSERT_EQ(WriteGeneral(save, slot, edit), EditResult::Done);
    }
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

using MemberCase = test::FieldWriteCase<GeneralEdit>;

// One member changed: its field gets the byte-wise bytes of the new value,
// every other byte of the file stays, and a new read gives readBack.
TEST(WriteGeneral, WritesAChangedMemberByteWise)
{
    // The expected bytes follow byte k = (value / 256^k) & 0xFF with division toward zero. -300
    // gives D4 FF, and -1 over four bytes gives FF 00 00 00, read back as 255. INT32_MIN+1 gives
    // 01 01 01 81. From 0 up this is plain little-endian, and bits past the width drop: level
    // 65536 gives 00 00.
    const auto experience = [](const GeneralEdit& e) { return e.experience; };
    // clang-format off
    const std::vector<MemberCase> cases = {
        {"experience -1 typed over 5", 60, {5, 0, 0, 0}, [](GeneralEdit& e) { e.experience = -1; },
         {0xFF, 0x00, 0x00, 0x00}, experience, 255},
        {"experience FF FF FF FF left as read", 60, {0xFF, 0xFF, 0xFF, 0xFF}, [](GeneralEdit&) {},
         {0xFF, 0xFF, 0xFF, 0xFF}, experience, -1},
        {"experience FF FF FF FF set to -2", 60, {0xFF, 0xFF, 0xFF, 0xFF}, [](GeneralEdit& e) { e.experience = -2; },
         {0xFE, 0x00, 0x00, 0x00}, experience, 254},
        {"experience 01 00 00 80 left as read", 60, {0x01, 0x00, 0x00, 0x80}, [](GeneralEdit&) {},
         {0x01, 0x00, 0x00, 0x80}, experience, INT32_MIN + 1},
        {"experience -2147483647 typed over 0", 60, {0, 0, 0, 0}, [](GeneralEdit& e) { e.experience = INT32_MIN + 1; },
         {0x01, 0x01, 0x01, 0x81}, experience, static_cast<std::int32_t>(0x81010101u)},
        {"experience 2147483647", 60, {0, 0, 0, 0}, [](GeneralEdit& e) { e.experience = INT32_MAX; },
         {0xFF, 0xFF, 0xFF, 0x7F}, experience, INT32_MAX},
        {"level 65536", 64, {7, 0}, [](GeneralEdit& e) { e.level = 65536; }, {0x00, 0x00},
         [](const GeneralEdit& e) { return e.level; }, 0},
        {"level 65535", 64, {7, 0}, [](GeneralEdit& e) { e.level = 65535; }, {0xFF, 0xFF},
         [](const GeneralEdit& e) { return e.level; }, 65535},
        {"bodyTotal -256", 44, {1, 1}, [](GeneralEdit& e) { e.bodyTotal = -256; }, {0x00, 0xFF},
         [](const GeneralEdit& e) { return e.bodyTotal; }, 65280},
        {"skillCurrent -1", 50, {1, 1}, [](GeneralEdit& e) { e.skillCurrent = -1; }, {0xFF, 0x00},
         [](const GeneralEdit& e) { return e.skillCurrent; }, 255},
        {"force -300", 70, {1, 1}, [](GeneralEdit& e) { e.force = -300; }, {0xD4, 0xFF},
         [](const GeneralEdit& e) { return e.force; }, 65492},
        {"bigSoldier2 0", 80, {0x34, 0x12}, [](GeneralEdit& e) { e.bigSoldier2 = 0; }, {0x00, 0x00},
         [](const GeneralEdit& e) { return e.bigSoldier2; }, 0},
        {"the fourth tactic", 98, {0, 0}, [](GeneralEdit& e) { e.tactics[3] = 81; }, {81, 0x00},
         [](const GeneralEdit& e) { return e.tactics[3]; }, 81},
        {"heldItem 268", 132, {12, 0}, [](GeneralEdit& e) { e.heldItem = 268; }, {0x0C, 0x01},
         [](const GeneralEdit& e) { return e.heldItem; }, 268},
        {"troopTypes 2047", 112, {0, 0}, [](GeneralEdit& e) { e.troopTypes = 2047; }, {0xFF, 0x07},
         [](const GeneralEdit& e) { return e.troopTypes; }, 2047},
    };
    // clang-format on
    constexpr int slot = 9;
    // Both operations are fixed to slot 9, so CheckFieldWrite can read, change, write and read
    // again through them.
    const auto read = [](SaveContext& save, GeneralEdit& edit) { return ReadGeneral(save, slot, edit); };
    const auto write = [](SaveContext& save, const GeneralEdit& edit) { return WriteGeneral(save, slot, edit); };
    for (const MemberCase& c : cases)
        test::CheckFieldWrite(c, General::Record(slot), read, write);
}

TEST(WriteGeneral, IsRefusedForASlotOutsideTheRoster)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    // With 160 generals, 161 is the first slot past the roster, and 0 and the negatives lie below
    // slot 1.
    ASSERT_EQ(fixture.save().roster.count, 160);
    GeneralEdit edit;
    edit.bodyTotal = 500;
    for (const int slot : {0, -1, 161, 255, 256, INT_MIN})
        EXPECT_EQ(WriteGeneral(fixture.save(), slot, edit), EditResult::SlotNotInRoster) << slot;
    // The refused writes left every byte of the file as it was.
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

TEST(ReadGeneral, RefusesASlotOutsideTheRoster)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();
    ASSERT_EQ(save.roster.count, 160);
    GeneralEdit edit;
    ASSERT_EQ(ReadGeneral(save, 4, edit), EditResult::Done);
    const GeneralEdit four = edit;

    for (const int slot : {0, -1, 161, 255, 256, INT_MIN}) {
        EXPECT_EQ(ReadGeneral(save, slot, edit), EditResult::SlotNotInRoster) << slot;
        // A refused read leaves the edit holding slot 4's values.
        EXPECT_EQ(edit, four) << slot;
    }
    GeneralEdit last;
    // Slot 160, the last in the roster, is accepted.
    EXPECT_EQ(ReadGeneral(save, 160, last), EditResult::Done);
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

// A file that ends inside slot 150's record, with an ID there that the
// roster takes ("25" and a zero byte: 202). Rulers 0 to 7 have the own
// generals 1, 2, 3, 150, 5, 6, 7, 8.
TEST(GeneralRecord, ARecordThatTheFileCutsShortIsNeitherReadNorWritten)
{
    ByteVector bytes = BuildDemoSave();
    for (int r = 0; r < 8; ++r)
        bytes[static_cast<std::size_t>(Ruler::Record(r))] = static_cast<std::uint8_t>(r == 3 ? 150 : r + 1);
    const Offset id150 = General::Record(150) + General::generalId;
    bytes[static_cast<std::size_t>(id150)] = '2';
    bytes[static_cast<std::size_t>(id150) + 1] = '5';
    // The file now ends just after the two ID characters, so the rest of slot 150's record lies
    // past its end.
    bytes.resize(static_cast<std::size_t>(id150) + 2);
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    SaveContext& save = fixture.save();
    // The cut slot still counts in the roster, so the refusals below are RecordCutShort, not
    // SlotNotInRoster.
    ASSERT_EQ(save.roster.count, 150);

    GeneralEdit edit;
    EXPECT_EQ(ReadGeneral(save, 150, edit), EditResult::RecordCutShort);
    GeneralEdit fromImage;
    EXPECT_EQ(ReadGeneral(save, bytes, 150, fromImage), EditResult::RecordCutShort);
    // A refused read from the image leaves the edit at its defaults.
    EXPECT_EQ(fromImage, GeneralEdit{});
    EXPECT_EQ(MoveGeneralToCity(save, 150, 3), EditResult::RecordCutShort);
    EXPECT_EQ(ChangeGeneralRuler(save, 150, 3), EditResult::RecordCutShort);
    EXPECT_EQ(ChangeGeneralRuler(save, 40, 3), EditResult::RecordCutShort) << "the ruler's own record is cut";

    ASSERT_EQ(ReadGeneral(save, 149, edit), EditResult::Done) << "the record before is whole";
    edit.bodyTotal = 1;
    // Values read from the whole slot 149 are still refused for slot 150, and the file is left
    // untouched.
    EXPECT_EQ(WriteGeneral(save, 150, edit), EditResult::RecordCutShort);
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

// A write refused by the operating system ends WriteGeneral with the record
// as it was (what was written is put back), and the file stays open.
TEST(WriteGeneral, AFailedWriteLeavesTheRecordAsItWas)
{
    constexpr int slot = 20;
    const Offset r = General::Record(slot);
    // Offsets of the 40 written bytes, used below both to zero them and to build the expected
    // file.
    const std::vector<std::int64_t> order = WrittenOffsets(r);
    ByteVector bytes = BuildDemoSave();
    for (const std::int64_t at : order)
        bytes[static_cast<std::size_t>(at)] = 0;

    // Every member with two non-zero bytes, so that each written byte shows.
    GeneralEdit values;
    values.bodyTotal = values.bodyCurrent = values.skillTotal = values.skillCurrent = 0x0101;
    values.experience = 0x01010101;
    values.level = values.force = values.intellect = 0x0101;
    values.smallSoldier1 = values.smallSoldier2 = values.bigSoldier1 = values.bigSoldier2 = 0x0101;
    values.tactics = {0x0101, 0x0101, 0x0101, 0x0101};
    values.troopTypes = values.heldItem = values.formations = 0x0101;

    SaveFixture fixture(bytes);
    SaveContext& save = fixture.save();
    // Loading with FailOnWrite(1) gives the save a file that refuses a write, which WriteGeneral
    // reports by throwing FileError.
    ASSERT_TRUE(test::LoadWith(save, fixture.path(), test::FailOnWrite(1)));
    GeneralEdit edit;
    ASSERT_EQ(ReadGeneral(save, slot, edit), EditResult::Done);

    EXPECT_THROW((void)WriteGeneral(save, slot, values), FileError);
    // The whole file is compared, so any byte written before the failure must have been put back.
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));

    // The save stays open: saving again writes the record.
    ASSERT_TRUE(IsOpen(save));
    // The same values now write, so the failed write did not leave the save unable to write.
    ASSERT_EQ(WriteGeneral(save, slot, values), EditResult::Done);
    ByteVector expected = fixture.original();
    for (const std::int64_t at : order)
        expected[static_cast<std::size_t>(at)] = 0x01;
    EXPECT_TRUE(SameBytes(expected, fixture.current()));
}

} // namespace
} // namespace velmar
