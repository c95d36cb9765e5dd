/*
 * Converts between the reference tables' names, stored as blank-padded GBK, and the UTF-8 that the
 * command line prints and takes, and ranks table names against text that a user gives. NamesOf
 * builds each kind's entries from its table. CodeOfName looks up an exact name. BestMatches tries
 * that exact lookup first and falls back to the ranked matching of data/NameMatch. ClosestOf ranks
 * candidates by character edit distance, and ClosestNames uses it to suggest names. In every
 * switch, General breaks out to the return after the switch, which also covers any value outside
 * the enum.
 */
#include "cli/NameText.h"

#include "data/NameMatch.h"
#include "data/Pinyin.h"
#include "data/ReferenceTables.h"
#include "text/GbkText.h"
#include "text/Utf8.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace velmar::cli {

namespace {

// The characters of UTF-8 text; a malformed sequence counts as one.
std::u32string Characters(std::string_view text)
{
    std::u32string characters;
    while (!text.empty()) {
        char32_t c = 0;
        const int length = Utf8Length(text, c);
        // A positive length is a well-formed character; a negative one is the byte count of a
        // malformed sequence, which becomes one U+FFFD.
        characters += length > 0 ? c : U'\uFFFD';
        text.remove_prefix(static_cast<std::size_t>(length > 0 ? length : -length));
    }
    return characters;
}

// How many characters to insert, remove or replace to make one text the other.
std::size_t EditDistance(const std::u32string& a, const std::u32string& b)
{
    // Levenshtein distance kept in one row of the table: row[j] is the distance from the first i
    // characters of a to the first j of b. For "ab" against "b" the final row is [2, 1], so the
    // result is 1.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // diagonal carries the previous row's value at j-1, which row[j-1] has already
        // overwritten; above saves row[j] to become the next diagonal.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

template <std::size_t N>
std::vector<NamedCode> CodedNames(const std::array<CodedName, N>& table)
{
    std::vector<NamedCode> names;
    for (const CodedName& record : table)
        names.push_back({record.code, TableName(record.name)});
    return names;
}

template <std::size_t N>
std::vector<NamedCode> FlagNames(const std::array<FlagBit, N>& bits)
{
    std::vector<NamedCode> names;
    for (const FlagBit& bit : bits)
        names.push_back({bit.value, TableName(bit.label)});
    return names;
}

template <std::size_t N>
std::vector<NamedCode> IndexedNames(const std::array<std::string_view, N>& table)
{
    std::vector<NamedCode> names;
    for (std::size_t i = 0; i < N; ++i)
        names.push_back({static_cast<int>(i), TableName(table[i])});
    return names;
}

} // namespace

std::string TableName(std::string_view gbk)
{
    // The padding blanks are stripped while still GBK, before conversion.
    return GbkToUtf8(WithoutTrailingBlanks(gbk));
}

const char* KindWord(NameKind kind)
{
    switch (kind) {
    case NameKind::City:
        return "city";
    case NameKind::Item:
        return "item";
    case NameKind::Tactic:
        return "tactic";
    case NameKind::TroopType:
        return "troop type";
    case NameKind::Formation:
        return "formation";
    case NameKind::General:
        break;
    }
    return "general";
}

std::vector<NamedCode> NamesOf(NameKind kind)
{
    switch (kind) {
    case NameKind::City:
        return IndexedNames(CityNames);
    case NameKind::Item:
        return CodedNames(ItemTable);
    case NameKind::Tactic:
        return CodedNames(TacticTable);
    case NameKind::TroopType:
        return FlagNames(TroopTypeBits);
    case NameKind::Formation:
        return FlagNames(FormationBits);
    case NameKind::General:
        break;
    }
    return IndexedNames(GeneralNames);
}

std::optional<int> CodeOfName(NameKind kind, const std::string& name)
{
    // The tables hold GBK, so the name is converted before any lookup.
    const std::string gbk = Utf8ToGbk(name);
    switch (kind) {
    case NameKind::City:
        return FindCityByName(gbk);
    case NameKind::Item:
        return FindItemByName(gbk);
    case NameKind::Tactic:
        return FindTacticByName(gbk);
    case NameKind::TroopType:
        return FindTroopTypeByName(gbk);
    case NameKind::Formation:
        return FindFormationByName(gbk);
    case NameKind::General:
        break;
    }
    return FindGeneralIdByName(gbk);
}

std::vector<NamedCode> BestMatches(NameKind kind, const std::string& text)
{
    // An exact name returns just its entry, found by code in NamesOf. If no entry carries that
    // code, the text falls through to ranked matching.
    if (const std::optional<int> code = CodeOfName(kind, text)) {
        for (const NamedCode& entry : NamesOf(kind))
            if (entry.code == *code)
                return {entry};
    }
    // codes and names are parallel: an index that BestMatching returns picks both.
    std::vector<int> codes;
    std::vector<MatchableName> names;
    const auto add = [&](int code, std::string_view gbk, std::string_view pinyin) {
        codes.push_back(code);
        names.push_back({gbk, pinyin});
    };
    switch (kind) {
    case NameKind::City:
        for (std::size_t i = 0; i < CityNames.size(); ++i)
            add(static_cast<int>(i), CityNames[i], CityPinyin[i]);
        break;
    case NameKind::Item:
        for (std::size_t i = 0; i < ItemTable.size(); ++i)
            add(ItemTable[i].code, ItemTable[i].name, ItemPinyin[i]);
        break;
    case NameKind::Tactic:
        for (std::size_t i = 0; i < TacticTable.size(); ++i)
            add(TacticTable[i].code, TacticTable[i].name, TacticPinyin[i]);
        break;
    case NameKind::General:
        // IDs start at 1, so ID 0 takes part only through the exact lookup above.
        for (std::size_t id = 1; id < GeneralNames.size(); ++id)
            add(static_cast<int>(id), GeneralNames[id], GeneralPinyin[id]);
        break;
    case NameKind::TroopType:
    case NameKind::Formation:
        // Troop types and formations have no ranked matching, only exact names.
        return {};
    }
    std::vector<NamedCode> best;
    for (const std::size_t i : BestMatching(names, Utf8ToGbk(text)))
        best.push_back({codes[i], TableName(names[i].gbk)});
    return best;
}

std::vector<std::size_t> ClosestOf(const std::vector<std::vector<std::string>>& spellings, const std::string& name)
{
    const std::u32string given = Characters(name);
    struct Ranked {
        std::size_t distance;
        std::size_t shared; // characters of the name given that it holds: more is closer
        std::size_t index;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        // Starting at the maximum distance lets the first spelling always replace it; a candidate
        // with no spellings stays last.
        Ranked best{std::numeric_limits<std::size_t>::max(), 0, i};
        for (const std::string& spelling : spellings[i]) {
            const std::u32string characters = Characters(spelling);
            // Counts the given name's characters, repeats included, that occur anywhere in the
            // spelling; it breaks ties between equal distances.
            const auto shared = static_cast<std::size_t>(std::count_if(
                given.begin(), given.end(), [&](char32_t c) { return characters.find(c) != std::u32string::npos; }));
            const std::size_t distance = EditDistance(given, characters);
            if (distance < best.distance || (distance == best.distance && shared > best.shared))
                best = {distance, shared, i};
        }
        ranked.push_back(best);
    }
    // Stable: among equals, the order given.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.shared > b.shared;
    });
    std::vector<std::size_t> closest;
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i)
        closest.push_back(ranked[i].index);
    return closest;
}

std::vector<std::string> ClosestNames(NameKind kind, const std::string& name)
{
    const std::vector<NamedCode> entries = NamesOf(kind);
    std::vector<std::vector<std::string>> spellings;
    for (const NamedCode& entry : entries)
        spellings.push_back({entry.name});
    std::vector<std::string> closest;
    for (const std::size_t index : ClosestOf(spellings, name))
        closest.push_back(entries[index].name);
    return closest;
}

bool LooksLikeNumber(const std::string& text)
{
    // At most one leading sign is skipped. "-" and "" are not numbers because some digit must
    // remain; "+12" is one and "1.5" is not. No range is checked.
    const std::size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.size() > digits
        && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace velmar::cli
