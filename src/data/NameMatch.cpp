#include "data/NameMatch.h"

#include "data/ReferenceTables.h"

#include <optional>

namespace velmar {

namespace {

constexpr std::string_view ideographicSpace = "\xA1\xA1"; // GBK's full-width blank

// A unit of a typed text read as pinyin: a lower-case Latin letter, or a
// character that stands for a syllable of its own.
struct Token {
    char letter = 0; // 0 for a character
    std::string_view character;
};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c)
{
    const char lower = Lower(c);
    return lower >= 'a' && lower <= 'z';
}

// The text as pinyin tokens; none when it holds no letter, as a text of
// characters alone is not read as pinyin.
std::optional<std::vector<Token>> PinyinTokens(std::string_view gbkText)
{
    std::vector<Token> tokens;
    bool letters = false;
    for (const std::string_view character : GbkCharacters(gbkText)) {
        if (character == " " || character == "'" || character == ideographicSpace)
            continue;
        if (character.size() == 1 && IsLetter(character[0])) {
            tokens.push_back({Lower(character[0]), {}});
            letters = true;
        } else {
            tokens.push_back({0, character});
        }
    }
    if (!letters)
        return std::nullopt;
    return tokens;
}

std::vector<std::string_view> Syllables(std::string_view pinyin)
{
    std::vector<std::string_view> syllables;
    while (!pinyin.empty()) {
        const std::size_t blank = pinyin.find(' ');
        if (blank != 0) // a doubled blank makes no empty syllable
            syllables.push_back(pinyin.substr(0, blank));
        pinyin.remove_prefix(blank == std::string_view::npos ? pinyin.size() : blank + 1);
    }
    return syllables;
}

// A typed letter against a syllable's: "u" stands for ü ("v") too.
bool LetterMatches(char typed, char syllable)
{
    return typed == syllable || (typed == 'u' && syllable == 'v');
}

// Whether the tokens spell the start of the name's syllables written out in
// full, each Chinese character typed in place of a whole syllable.
bool StartsFullPinyin(const std::vector<Token>& tokens, const std::vector<std::string_view>& characters,
                      const std::vector<std::string_view>& syllables)
{
    std::size_t syllable = 0;
    std::size_t letter = 0; // within the syllable
    for (const Token& token : tokens) {
        if (syllable == syllables.size())
            return false;
        if (token.letter == 0) {
            if (letter != 0 || token.character != characters[syllable])
                return false;
            ++syllable;
            continue;
        }
        if (!LetterMatches(token.letter, syllables[syllable][letter]))
            return false;
        if (++letter == syllables[syllable].size()) {
            ++syllable;
            letter = 0;
        }
    }
    return true;
}

// Whether the tokens are the start of the name's initials, one token a
// syllable, a Chinese character in place of its syllable's initial.
bool StartsInitials(const std::vector<Token>& tokens, const std::vector<std::string_view>& characters,
                    const std::vector<std::string_view>& syllables)
{
    if (tokens.size() > syllables.size())
        return false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool matches = tokens[i].letter == 0 ? tokens[i].character == characters[i]
                                                   : LetterMatches(tokens[i].letter, syllables[i][0]);
        if (!matches)
            return false;
    }
    return true;
}

} // namespace

std::vector<std::string_view> GbkCharacters(std::string_view gbk)
{
    std::vector<std::string_view> characters;
    for (std::size_t i = 0; i < gbk.size();) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        const std::size_t length = byte >= 0x81 && byte <= 0xFE && i + 1 < gbk.size() ? 2 : 1;
        characters.push_back(gbk.substr(i, length));
        i += length;
    }
    return characters;
}

MatchRank MatchName(std::string_view gbkName, std::string_view pinyin, std::string_view gbkText)
{
    const std::string_view name = WithoutTrailingBlanks(gbkName);
    if (gbkText.empty())
        return MatchRank::None;
    if (name.starts_with(gbkText))
        return MatchRank::Start;
    // A part begins at a character's start, never inside a two-byte character.
    std::size_t offset = 0;
    const std::vector<std::string_view> characters = GbkCharacters(name);
    for (const std::string_view character : characters) {
        if (offset > 0 && name.substr(offset).starts_with(gbkText))
            return MatchRank::Part;
        offset += character.size();
    }

    const std::optional<std::vector<Token>> tokens = PinyinTokens(gbkText);
    const std::vector<std::string_view> syllables = Syllables(pinyin);
    if (!tokens || tokens->empty() || syllables.size() != characters.size())
        return MatchRank::None;
    if (StartsFullPinyin(*tokens, characters, syllables))
        return MatchRank::Pinyin;
    if (StartsInitials(*tokens, characters, syllables))
        return MatchRank::Initials;
    return MatchRank::None;
}

std::vector<std::size_t> BestMatching(const std::vector<MatchableName>& names, std::string_view gbkText)
{
    std::vector<std::size_t> best;
    MatchRank bestRank = MatchRank::None;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const MatchRank rank = MatchName(names[i].gbk, names[i].pinyin, gbkText);
        if (rank == MatchRank::None || rank > bestRank)
            continue;
        if (rank < bestRank)
            best.clear();
        bestRank = rank;
        best.push_back(i);
    }
    return best;
}

} // namespace velmar
