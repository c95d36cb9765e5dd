/*
 * Checks that a path is shown with each byte that is not part of valid UTF-8 written as a \x
 * escape, and how many characters the path counts.
 */
#include "window/DisplayPath.h"

#include <gtest/gtest.h>

#include <string>

namespace velmar::window {
namespace {

struct PathCase {
    const char* name;
    std::string path;
    std::string shown;
    std::size_t characters;
};

TEST(DisplayPath, BytesThatDoNotDecodeAreShownEscaped)
{
    // Each undecodable byte counts as one character: the GBK case is a slash, two escaped bytes
    // and four more, seven in all.
    const PathCase cases[] = {
        {"ASCII", "/tmp/a.sav", "/tmp/a.sav", 10},
        {"UTF-8", "/存档/大.sav", "/存档/大.sav", 9},
        {"GBK", "/\xb4\xf3.sav", "/\\xb4\\xf3.sav", 7},
        {"a sequence cut short", "/\xe5\xad.sav", "/\\xe5\\xad.sav", 7},
        {"cut short at the end", "/\xe5\xad", "/\\xe5\\xad", 3},
        {"an overlong form", "/\xc0\xaf", "/\\xc0\\xaf", 3},
        {"a surrogate", "/\xed\xa0\x80", "/\\xed\\xa0\\x80", 4},
        {"four bytes", "/\xf0\x9f\x98\x80", "/\U0001F600", 2},
        {"past U+10FFFF", "/\xf4\x90\x80\x80", "/\\xf4\\x90\\x80\\x80", 5},
        {"empty", "", "", 0},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(DisplayPath(c.path), c.shown) << c.name;
        EXPECT_EQ(PathCharacterCount(c.path), c.characters) << c.name;
    }
}

} // namespace
} // namespace velmar::window
