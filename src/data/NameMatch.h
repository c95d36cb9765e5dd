#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Finding a name the way a Chinese player types it: by its start, by any part
// of it, by its pinyin or by its initials, in characters, in letters or in a
// mix of both.
namespace velmar {

// How well a name matches a text, the best first: a caller that lists
// matches puts a better rank before a worse one.
enum class MatchRank {
    Start,    // the name starts with the text, byte for byte
    Part,     // the text is a part of the name, from a later character on
    Pinyin,   // the text starts the name's full pinyin: "zhaoyun", "zhao yun", "ZhaoY", "赵y"
    Initials, // the text starts the initials of the name's syllables: "zy", "z", "赵y"
    None,
};

// The rank at which the name (GBK, as the tables hold it: trailing blanks do
// not count) matches the text (GBK, as typed). pinyin is the name's reading
// as data/Pinyin.h gives it, or empty for a name without one.
//
// A text of characters alone (no Latin letter) matches only by the start or a
// part of the name, so that a text matches exactly as it always did: "张飞 "
// does not match 张飞. Once it holds a letter, the text is read as pinyin,
// each Chinese character of it standing for its own syllable: letters in any
// case, "u" or "v" for ü, blanks and apostrophes ignored. An empty text
// matches nothing.
MatchRank MatchName(std::string_view gbkName, std::string_view pinyin, std::string_view gbkText);

// A name to match: its GBK bytes and its reading (empty for none).
struct MatchableName {
    std::string_view gbk;
    std::string_view pinyin;
};

// The positions, in order, of the names that match the text at the best
// rank that any of them does; none when no name matches. An empty name
// matches nothing.
std::vector<std::size_t> BestMatching(const std::vector<MatchableName>& names, std::string_view gbkText);

// The characters of GBK text: a lead byte (0x81 to 0xFE) and the byte after
// it as one, any other byte (and a lead byte at the very end) alone.
std::vector<std::string_view> GbkCharacters(std::string_view gbk);

} // namespace velmar
