/*
 * Checks the encoders and decoders of Encoding against hand-worked byte tables: EncodeByteWise and
 * EncodeRaw at two and four bytes, DecodeU16, DecodeU32 and DecodeI32 over little-endian input,
 * and DecodeGeneralId over three characters. Each table is walked in one loop that prints the
 * failing case on a mismatch.
 */
#include "save/Encoding.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace velmar {
namespace {

using ByteList = std::vector<std::uint8_t>;

// Copies a fixed-size encoder result into a vector, so two- and four-byte results compare against
// the same ByteList.
template <std::size_t N>
ByteList ToList(const std::array<std::uint8_t, N>& bytes)
{
    return ByteList(bytes.begin(), bytes.end());
}

// Selects which of the four encoder instantiations Encode calls.
enum class Kind { ByteWise2, ByteWise4, Raw2, Raw4 };

struct EncodeCase {
    const char* what;
    Kind kind;
    std::int32_t value;
    ByteList bytes;
};

ByteList Encode(Kind kind, std::int32_t v)
{
    switch (kind) {
    case Kind::ByteWise2:
        return ToList(EncodeByteWise<2>(v));
    case Kind::ByteWise4:
        return ToList(EncodeByteWise<4>(v));
    case Kind::Raw2:
        return ToList(EncodeRaw<2>(v));
    case Kind::Raw4:
        return ToList(EncodeRaw<4>(v));
    }
    // Reached only for a Kind outside the four named values; the empty list then fails any
    // comparison, since every case has bytes.
    return {};
}

// Byte k of the byte-wise encoding is v / 256^k truncated toward zero, cut to
// eight bits; the raw encoding is two's complement. The expected bytes are
// worked out by hand.
TEST(Encoding, WritesEachValueAsItsFieldsBytes)
{
    // Worked example for byte-wise -2147483647: its low byte is 01, and dividing by 256, 65536 and
    // 16777216 truncates to -8388607, -32767 and -127, whose low bytes are 01, 01 and 81. The
    // value 70000 gives 112 (0x70) and 273, which cut to eight bits is 17 (0x11).
    const std::vector<EncodeCase> cases = {
        {"u16 0", Kind::ByteWise2, 0, {0x00, 0x00}},
        {"u16 300", Kind::ByteWise2, 300, {0x2C, 0x01}},
        {"u16 65535", Kind::ByteWise2, 65535, {0xFF, 0xFF}},
        {"u16 65536 keeps only its low bytes", Kind::ByteWise2, 65536, {0x00, 0x00}},
        {"u16 70000", Kind::ByteWise2, 70000, {0x70, 0x11}},
        {"u16 -1 is FF 00, not FF FF", Kind::ByteWise2, -1, {0xFF, 0x00}},
        {"u16 -5", Kind::ByteWise2, -5, {0xFB, 0x00}},
        {"u16 -256", Kind::ByteWise2, -256, {0x00, 0xFF}},
        {"u16 -300", Kind::ByteWise2, -300, {0xD4, 0xFF}},
        {"u32 -1 is FF 00 00 00", Kind::ByteWise4, -1, {0xFF, 0x00, 0x00, 0x00}},
        {"u32 -2", Kind::ByteWise4, -2, {0xFE, 0x00, 0x00, 0x00}},
        {"u32 -65536", Kind::ByteWise4, -65536, {0x00, 0x00, 0xFF, 0x00}},
        {"u32 2147483647", Kind::ByteWise4, INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"u32 -2147483648", Kind::ByteWise4, INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
        {"u32 -2147483647", Kind::ByteWise4, INT32_MIN + 1, {0x01, 0x01, 0x01, 0x81}},
        {"u32 16909060", Kind::ByteWise4, 0x01020304, {0x04, 0x03, 0x02, 0x01}},
        {"raw 1", Kind::Raw4, 1, {0x01, 0x00, 0x00, 0x00}},
        {"raw -1", Kind::Raw4, -1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"raw -300", Kind::Raw4, -300, {0xD4, 0xFE, 0xFF, 0xFF}},
        {"raw -2147483648", Kind::Raw4, INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
        {"raw two bytes of -1", Kind::Raw2, -1, {0xFF, 0xFF}},
        {"raw two bytes of 65537", Kind::Raw2, 65537, {0x01, 0x00}},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(Encode(c.kind, c.value), c.bytes) << c.what;
}

struct DecodeCase {
    ByteList bytes;
    std::int32_t u16;
    std::int32_t u32; // also the i32 value: the same bits
};

TEST(Encoding, ReadsLittleEndianWithU32AboveTheSignedRangeNegative)
{
    const std::vector<DecodeCase> cases = {
        {{0x00, 0x00, 0x00, 0x00}, 0, 0},
        {{0x2C, 0x01, 0x00, 0x00}, 300, 300},
        {{0xFF, 0xFF, 0x00, 0x00}, 65535, 65535},
        {{0xFF, 0x00, 0x00, 0x00}, 255, 255},
        {{0x04, 0x03, 0x02, 0x01}, 0x0304, 0x01020304},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 65535, INT32_MAX},
        {{0x00, 0x00, 0x00, 0x80}, 0, INT32_MIN},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 65535, -1},
        {{0xD4, 0xFE, 0xFF, 0xFF}, 0xFED4, -300},
    };
    for (const DecodeCase& c : cases) {
        // The span covers the four case bytes; first<2>() gives DecodeU16 the two low bytes, so 2C
        // 01 reads as 300 and D4 FE as 0xFED4.
        const std::span<const std::uint8_t, 4> four(c.bytes.data(), 4);
        EXPECT_EQ(DecodeU16(four.first<2>()), c.u16) << testing::PrintToString(c.bytes);
        EXPECT_EQ(DecodeU32(four), c.u32) << testing::PrintToString(c.bytes);
        EXPECT_EQ(DecodeI32(four), c.u32) << testing::PrintToString(c.bytes);
    }
}

struct IdCase {
    ByteList bytes;
    int id;
};

// 100 * b0 + 10 * b1 + b2 - 5328, taken as it comes.
TEST(Encoding, DecodesTheGeneralIdFromItsThreeCharacters)
{
    // ASCII '0' is 48, so 100 * 48 + 10 * 48 + 48 = 5328 and "000" decodes to 0. '/' is 47, giving
    // 5327 and so -1, and three zero bytes give -5328.
    const std::vector<IdCase> cases = {
        {{'0', '0', '0'}, 0},   {{'0', '4', '2'}, 42},  {{'2', '5', '5'}, 255},
        {{'2', '5', '6'}, 256}, {{'9', '9', '9'}, 999}, {{0, 0, 0}, -5328}, // the end of the roster
        {{'/', '9', '9'}, -1},                                              // below "000": also an end
        {{'0', ':', '0'}, 100}, // not digits, but the sum is all that counts
        {{'2', '5', 0}, 202},   // a last character the file did not supply
    };
    for (const IdCase& c : cases)
        EXPECT_EQ(DecodeGeneralId(std::span<const std::uint8_t, 3>(c.bytes.data(), 3)), c.id)
            << testing::PrintToString(c.bytes);
}

} // namespace
} // namespace velmar
