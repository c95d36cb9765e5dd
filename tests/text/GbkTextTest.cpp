#include "data/ReferenceTables.h"
#include "text/GbkText.h"

#include <gtest/gtest.h>

#include <string>

// The same table passes on Linux (iconv) and on Windows (the code page API),
// so both layers give these bytes; GbkTextDump compares the whole code page.
namespace velmar {
namespace {

TEST(GbkText, EveryNameOfTheTablesGoesAndComesBack)
{
    auto roundTrip = [](std::string_view gbk) {
        const std::string utf8 = GbkToUtf8(gbk);
        EXPECT_EQ(utf8.find('?'), std::string::npos) << utf8;
        EXPECT_EQ(Utf8ToGbk(utf8), gbk) << utf8;
    };
    for (const std::string_view name : GeneralNames)
        roundTrip(name);
    for (const std::string_view name : CityNames)
        roundTrip(name);
    for (const CodedName& record : ItemTable)
        roundTrip(record.name);
    for (const CodedName& record : TacticTable)
        roundTrip(record.name);
}

struct Case {
    const char* utf8;
    const char* gbk;
};

// What a search may type, and what code page 936 cannot hold.
TEST(GbkText, EncodesWhatASearchMayType)
{
    const Case cases[] = {
        {"", ""},
        {"曹", "\xb2\xdc"},
        {"司马", "\xcb\xbe\xc2\xed"},
        {"ab 1", "ab 1"},
        {"Ｚ", "\xa3\xda"},         // full-width letters are GBK's own
        {"·—", "\xa1\xa4\xa1\xaa"}, // the middle dot and the em dash
        {"€", "\x80"},
        {"한글", "??"},                  // Hangul
        {"曹😀操", "\xb2\xdc??\xb2\xd9"}, // beyond U+FFFF: one '?' for each UTF-16 unit
        {"ñ", "?"},                      // no look-alike 'n'
        {"\xe6\x9b", "?"},               // a cut character
        {"\xff曹", "?\xb2\xdc"},         // a byte that is no UTF-8
        {"\xee\x80\x80", "\xaa\xa1"},    // U+E000, the first user-defined code
        {"\xef\xa3\xb5", "\xff"},        // U+F8F5
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
}

// Byte sequences only Windows maps come out as Windows gives them.
TEST(GbkText, DecodesTheUserDefinedAreasAndBadBytesAsWindowsDoes)
{
    const Case cases[] = {
        {"\xee\x80\x80", "\xaa\xa1"}, // U+E000
        {"\xee\x88\xb3", "\xaf\xfe"}, // U+E233
        {"\xee\x88\xb4", "\xf8\xa1"}, // U+E234
        {"\xee\x93\x85", "\xfe\xfe"}, // U+E4C5
        {"\xee\x93\x86", "\xa1\x40"}, // U+E4C6
        {"\xee\x9d\xa6", "\xa2\xab"}, // U+E766
        {"\xef\xa3\xb5"
         "A",
         "\xff"
         "A"}, // U+F8F5
        {"€A",
         "\x80"
         "A"},
        {"?", "\x81"},       // a lead byte at the end
        {"?\n", "\x81\n\n"}, // a lead byte takes the next byte with it
        {"?", "\x81\x7f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.gbk;
    EXPECT_EQ(GbkToUtf8(std::string("\x81\0A", 3)), std::string("?\0A", 3));
}

} // namespace
} // namespace velmar
