/*
 * Checks the city-record calls against a built demo save: ReadCity and WriteCity move five fields
 * between a CityEdit and fixed offsets of a city record, and FillDomesticStock fills the stock
 * record of the ruler named at byte 80. Each test first edits the demo bytes and loads them
 * through SaveFixture. It then runs the call and compares the file with an expected image built
 * from fixture.original(), often also checking through ChangedOffsets that no other byte moved.
 * The refusal tests check that a bad city index, a bad ruler or a file too short for the record
 * leave both the file and the caller's CityEdit untouched.
 */
#include "save/CityRecord.h"
#include "save/DemoSave.h"
#include "save/SaveLayout.h"
#include "support/GeneralFields.h"
#include "support/SaveFixture.h"

#include "FieldWriteCase.h"
#include "FileChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
using SaveLayout::Offset;
using test::ByteVector;
using test::ChangedOffsets;
using test::Join;
using test::PutBytes;
using test::PutI32;
using test::Range;
using test::SameBytes;
using test::WithFilledStock;
using test::SaveFixture;

// The record offsets that WriteCity writes.
std::vector<std::int64_t> WrittenOffsets(Offset record)
{
    // Each span is given by its first and last offset, as the expected bytes of the write test
    // show. The four spans cover reserveCap at 118, reserve at 122, population and defense at 126
    // to 131, and money at 134 to 137, skipping the filler at 120 and 132.
    auto at = [record](int from, int to) { return Range(record + from, record + to); };
    return Join({at(118, 119), at(122, 123), at(126, 131), at(134, 137)});
}

TEST(ReadCity, TakesEachFieldFromItsOffsets)
{
    // A default CityEdit holds -1 in all six fields, so the test pins that starting point before
    // any read fills it.
    EXPECT_EQ(CityEdit{}, (CityEdit{-1, -1, -1, -1, -1, -1})) << "before any read";

    // Records start at 11352 and lie 166 bytes apart; writing the offsets out instead of calling
    // City::Record pins that layout, here city 5 at 12182 and city 47, the last index the range
    // test accepts, at 19154.
    const Offset five = 11352 + 166 * 5;
    const Offset last = 11352 + 166 * 47;
    ByteVector bytes = BuildDemoSave();
    // Offset 12 feeds the sixth CityEdit field as a signed 32-bit value: 03 00 00 00 reads as 3,
    // and the FF bytes for city 47 read as -1.
    PutBytes(bytes, five + 12, {0x03, 0x00, 0x00, 0x00});
    // From 118: reserveCap FE FF (65534, not sign-extended), two AA filler bytes that no field may
    // pick up, then reserve 34 12 (0x1234).
    PutBytes(bytes, five + 118, {0xFE, 0xFF, 0xAA, 0xAA, 0x34, 0x12});
    // From 126: population FF FF FF FF (-1), defense FF FF (65535), filler AA AA, then money 00 00
    // 00 80, which reads as INT32_MIN.
    PutBytes(bytes, five + 126, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0x00, 0x00, 0x00, 0x80});
    PutBytes(bytes, last + 12, {0xFF, 0xFF, 0xFF, 0xFF});
    // City 47 uses plain values: 10 27 is 10000, E8 03 is 1000, 40 42 0F 00 is 1000000, F4 01 is
    // 500, and money FF FF FF FF reads as -1.
    PutBytes(bytes, last + 118, {0x10, 0x27, 0xAA, 0xAA, 0xE8, 0x03});
    PutBytes(bytes, last + 126, {0x40, 0x42, 0x0F, 0x00, 0xF4, 0x01, 0xAA, 0xAA, 0xFF, 0xFF, 0xFF, 0xFF});
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());

    CityEdit city;
    ASSERT_EQ(ReadCity(fixture.save(), 5, city), EditResult::Done);
    // The literals show CityEdit's field order: reserveCap, reserve, money, population, defense,
    // then the value from offset 12.
    EXPECT_EQ(city, (CityEdit{65534, 0x1234, INT32_MIN, -1, 65535, 3}));
    ASSERT_EQ(ReadCity(fixture.save(), 47, city), EditResult::Done);
    EXPECT_EQ(city, (CityEdit{10000, 1000, -1, 1000000, 500, -1}));
    // Reading writes nothing: the file still matches what was loaded.
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

// The sixteen bytes of the five fields change and nothing else; rulerIndex
// and firstGeneral stay whatever the values hold.
TEST(WriteCity, WritesExactlyTheBytesOfTheFiveFields)
{
    constexpr int city = 20;
    const Offset base = City::Record(city);
    ByteVector bytes = BuildDemoSave();
    // Zeroing the written bytes first makes every one of them differ after the write, since none
    // of the expected bytes below is zero; ChangedOffsets can then be compared with WrittenOffsets
    // exactly.
    for (const std::int64_t at : WrittenOffsets(base))
        bytes[static_cast<std::size_t>(at)] = 0;
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());

    // Population -2 goes in raw as FE FF FF FF and money 0x01020304 byte-wise as 04 03 02 01; the
    // sixth value, 77, is not written.
    const CityEdit values{0x1A2B, 0x3C4D, 0x01020304, -2, 0x5E6F, 77};
    ASSERT_EQ(WriteCity(fixture.save(), city, values), EditResult::Done);

    ByteVector expected = fixture.original();
    PutBytes(expected, base + 118, {0x2B, 0x1A});
    PutBytes(expected, base + 122, {0x4D, 0x3C});
    PutBytes(expected, base + 126, {0xFE, 0xFF, 0xFF, 0xFF, 0x6F, 0x5E});
    PutBytes(expected, base + 134, {0x04, 0x03, 0x02, 0x01});
    const ByteVector after = fixture.current();
    EXPECT_TRUE(SameBytes(expected, after));
    EXPECT_EQ(ChangedOffsets(fixture.original(), after), WrittenOffsets(base));
}

using FieldCase = test::FieldWriteCase<CityEdit>;

// reserveCap, reserve and money are written byte-wise, population and
// defense raw; a money equal to the stored value keeps its stored bytes.
TEST(WriteCity, WritesEachFieldInItsEncoding)
{
    // Getters for the value each case reads back after its write. For example reserveCap -256 goes
    // byte-wise: byte 0 is -256 cut to 00, byte 1 is -256 / 256 = -1 cut to FF, and 00 FF then
    // reads back as 65280.
    const auto reserveCap = [](const CityEdit& c) { return c.reserveCap; };
    const auto reserve = [](const CityEdit& c) { return c.reserve; };
    const auto money = [](const CityEdit& c) { return c.money; };
    const auto population = [](const CityEdit& c) { return c.population; };
    const auto defense = [](const CityEdit& c) { return c.defense; };
    // clang-format off
    const std::vector<FieldCase> cases = {
        {"reserve -1", 122, {1, 1}, [](CityEdit& c) { c.reserve = -1; }, {0xFF, 0x00}, reserve, 255},
        {"reserve -5", 122, {1, 1}, [](CityEdit& c) { c.reserve = -5; }, {0xFB, 0x00}, reserve, 251},
        {"reserveCap above 65535", 118, {1, 1}, [](CityEdit& c) { c.reserveCap = 0x11234; }, {0x34, 0x12},
         reserveCap, 0x1234},
        {"reserveCap -256", 118, {1, 1}, [](CityEdit& c) { c.reserveCap = -256; }, {0x00, 0xFF}, reserveCap, 65280},
        {"defense -1", 130, {1, 1}, [](CityEdit& c) { c.defense = -1; }, {0xFF, 0xFF}, defense, 65535},
        {"defense 65537", 130, {5, 5}, [](CityEdit& c) { c.defense = 65537; }, {0x01, 0x00}, defense, 1},
        {"population -1", 126, {1, 1, 1, 1}, [](CityEdit& c) { c.population = -1; }, {0xFF, 0xFF, 0xFF, 0xFF},
         population, -1},
        {"population 1", 126, {9, 9, 9, 9}, [](CityEdit& c) { c.population = 1; }, {0x01, 0x00, 0x00, 0x00},
         population, 1},
        {"population -300", 126, {9, 9, 9, 9}, [](CityEdit& c) { c.population = -300; }, {0xD4, 0xFE, 0xFF, 0xFF},
         population, -300},
        {"money -1 typed over 5", 134, {5, 0, 0, 0}, [](CityEdit& c) { c.money = -1; }, {0xFF, 0x00, 0x00, 0x00},
         money, 255},
        {"money FF FF FF FF left as read", 134, {0xFF, 0xFF, 0xFF, 0xFF}, [](CityEdit&) {},
         {0xFF, 0xFF, 0xFF, 0xFF}, money, -1},
        {"money 00 00 00 80 left as read", 134, {0x00, 0x00, 0x00, 0x80}, [](CityEdit&) {},
         {0x00, 0x00, 0x00, 0x80}, money, INT32_MIN},
        {"money 01 00 00 80 left as read", 134, {0x01, 0x00, 0x00, 0x80}, [](CityEdit&) {},
         {0x01, 0x00, 0x00, 0x80}, money, INT32_MIN + 1},
        {"money FF FF FF FF set to -2", 134, {0xFF, 0xFF, 0xFF, 0xFF}, [](CityEdit& c) { c.money = -2; },
         {0xFE, 0x00, 0x00, 0x00}, money, 254},
        {"money -2147483648 typed over 0", 134, {0, 0, 0, 0}, [](CityEdit& c) { c.money = INT32_MIN; },
         {0x00, 0x00, 0x00, 0x80}, money, INT32_MIN},
        {"money -2147483647 typed over 0", 134, {0, 0, 0, 0}, [](CityEdit& c) { c.money = INT32_MIN + 1; },
         {0x01, 0x01, 0x01, 0x81}, money, static_cast<std::int32_t>(0x81010101u)},
    };
    // clang-format on
    constexpr int city = 33;
    // city is constexpr, so the captureless lambdas can name it. The money cases with an empty
    // edit check that an unchanged money writes back its stored FF FF FF FF, not the FF 00 00 00
    // that -1 gives byte-wise.
    const auto read = [](SaveContext& save, CityEdit& values) { return ReadCity(save, city, values); };
    const auto write = [](SaveContext& save, const CityEdit& values) { return WriteCity(save, city, values); };
    for (const FieldCase& c : cases)
        test::CheckFieldWrite(c, City::Record(city), read, write);
}

TEST(WriteCity, WritingBackWhatWasReadChangesNothing)
{
    ByteVector bytes = BuildDemoSave();
    // Money FF FF FF FF and 78 56 34 92 are both negative values that a byte-wise re-encode would
    // not reproduce, so the round trip only keeps them by leaving an unchanged money's bytes
    // alone.
    PutBytes(bytes, City::Record(0) + 134, {0xFF, 0xFF, 0xFF, 0xFF});
    PutBytes(bytes, City::Record(1) + 134, {0x78, 0x56, 0x34, 0x92});
    // City 2 gets reserveCap and reserve both 65535 with zero filler between them; city 3 gets
    // population INT32_MIN and defense 65535.
    PutBytes(bytes, City::Record(2) + 118, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF});
    PutBytes(bytes, City::Record(3) + 126, {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF});
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    for (int city = 0; city < City::count; ++city) {
        CityEdit values;
        ASSERT_EQ(ReadCity(fixture.save(), city, values), EditResult::Done);
        ASSERT_EQ(WriteCity(fixture.save(), city, values), EditResult::Done);
    }
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

TEST(CityRecord, RefusesACityOutsideTheCityArea)
{
    SaveFixture fixture;
    ASSERT_TRUE(fixture.load());
    // 48 is one past city 47, the last index the read test uses; INT_MIN is the most negative
    // index there is.
    for (const int city : {-1, 48, 1000, INT_MIN}) {
        CityEdit values{1, 2, 3, 4, 5, 6};
        EXPECT_EQ(ReadCity(fixture.save(), city, values), EditResult::CityOutOfRange) << city;
        // A refused read leaves the caller's values exactly as passed in.
        EXPECT_EQ(values, (CityEdit{1, 2, 3, 4, 5, 6})) << city;
        EXPECT_EQ(WriteCity(fixture.save(), city, values), EditResult::CityOutOfRange) << city;
    }
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

// A file (no save, but open) that ends one byte short of city 3's money.
TEST(CityRecord, RefusesACityRecordThatTheFileCutsShort)
{
    ByteVector bytes = BuildDemoSave();
    // The file ends at Record(3) + 137, so money's last byte, at 137, is missing while city 2's
    // record is whole.
    bytes.resize(static_cast<std::size_t>(City::Record(3) + 137));
    SaveFixture fixture(bytes);
    // The file is only opened, not loaded; ReadCity on city 2 still returns Done, so the city
    // calls work on an open file.
    OpenSave(fixture.save(), fixture.path());

    CityEdit values;
    EXPECT_EQ(ReadCity(fixture.save(), 2, values), EditResult::Done);
    const CityEdit two = values;
    EXPECT_EQ(ReadCity(fixture.save(), 3, values), EditResult::RecordCutShort);
    // The refused read kept city 2's values.
    EXPECT_EQ(values, two);
    EXPECT_EQ(WriteCity(fixture.save(), 3, values), EditResult::RecordCutShort);
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

TEST(FillDomesticStock, FillsTheStockOfCurrentRuler)
{
    ByteVector bytes = BuildDemoSave();
    // Byte 80 names the current ruler, here ruler 2.
    bytes[80] = 2;
    SaveFixture fixture(bytes);
    ASSERT_TRUE(fixture.load());
    ASSERT_EQ(FillDomesticStock(fixture.save()), EditResult::Done);

    ByteVector expected = fixture.original();
    // Ruler 2's stock is the 245 bytes from 1200: byte i gets i / 5 + 1, so the values 1 to 49
    // each appear five times and the last, at 1444, is 49; the count byte at 1456 gets 245.
    for (int i = 0; i < 245; ++i)
        expected[static_cast<std::size_t>(1200 + i)] = static_cast<std::uint8_t>(i / 5 + 1);
    expected[1456] = 245;
    EXPECT_EQ(expected[1444], 49);
    const ByteVector after = fixture.current();
    EXPECT_TRUE(SameBytes(expected, after));
    for (const std::int64_t at : ChangedOffsets(fixture.original(), after)) {
        EXPECT_TRUE((at >= 1200 && at <= 1444) || at == 1456) << at;
    }

    // Filling an already full stock writes the same bytes, so the file stays equal to the expected
    // image.
    ASSERT_EQ(FillDomesticStock(fixture.save()), EditResult::Done);
    EXPECT_TRUE(SameBytes(expected, fixture.current())) << "a second fill changes nothing";
}

// currentRuler must name a ruler record (below rulerCountByte) whose stock
// ends before the city area at 11352: ruler 31's count lies at 11316,
// ruler 32's would lie at 11656.
TEST(FillDomesticStock, IsRefusedForARulerWithoutAStockRecord)
{
    // currentRuler goes to byte 80, countByte to byte 116.
    struct Case {
        int currentRuler;
        int countByte;
        EditResult result;
    };
    // A fill is refused when currentRuler is not below the count (9 of 9, 0 of 0, 255 of 255), or
    // when its record would reach the city area although the count allows it, as with 32. Count
    // bytes lie 340 apart (11656 less 11316), so ruler r's count is at 776 + 340 r, and ruler 2's
    // is at 1456 as above.
    for (const Case& c :
         {Case{0, 9, EditResult::Done}, Case{8, 9, EditResult::Done}, Case{9, 9, EditResult::NoStockRecord},
          Case{0, 0, EditResult::NoStockRecord}, Case{31, 40, EditResult::Done},
          Case{32, 40, EditResult::NoStockRecord}, Case{255, 255, EditResult::NoStockRecord}}) {
        SCOPED_TRACE("currentRuler " + std::to_string(c.currentRuler) + ", rulerCountByte "
                     + std::to_string(c.countByte));
        ByteVector bytes = BuildDemoSave();
        bytes[80] = static_cast<std::uint8_t>(c.currentRuler);
        bytes[116] = static_cast<std::uint8_t>(c.countByte);
        SaveFixture fixture(bytes);
        ASSERT_TRUE(fixture.load());
        EXPECT_EQ(FillDomesticStock(fixture.save()), c.result);
        // WithFilledStock gives the image a successful fill must produce for that ruler; a refusal
        // must leave the file as loaded.
        const ByteVector expected
            = c.result == EditResult::Done ? WithFilledStock(fixture.original(), c.currentRuler) : fixture.original();
        EXPECT_TRUE(SameBytes(expected, fixture.current()));
    }
}

TEST(FillDomesticStock, IsRefusedWhenTheFileCutsTheRulerRecordShort)
{
    // With a count of 2, ruler 1 passes the count check, but its count byte would lie at 1116
    // (1456 less 340), past the end of this 1100-byte file of 0x5A filler.
    ByteVector bytes(1100, 0x5A);
    bytes[80] = 1;
    bytes[116] = 2;
    SaveFixture fixture(bytes);
    OpenSave(fixture.save(), fixture.path());
    EXPECT_EQ(FillDomesticStock(fixture.save()), EditResult::RecordCutShort);
    EXPECT_TRUE(SameBytes(fixture.original(), fixture.current()));
}

} // namespace
} // namespace velmar
