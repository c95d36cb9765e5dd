#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reference tables' names as the command line shows and takes them:
// UTF-8, without the blanks that pad them to their width.
namespace velmar::cli {

// A table's name (GBK) as the command line prints it.
std::string TableName(std::string_view gbk);

// The tables a name can come from.
enum class NameKind { City, Item, Tactic, TroopType, Formation, General };

// What the command line calls the entries of a kind: "city", "item"...
const char* KindWord(NameKind kind);

// An entry of a table: its code (city index, item or tactic code, flag
// bit value, general ID) and its name.
struct NamedCode {
    int code;
    std::string name;
};
// Every entry of a kind, in table order.
std::vector<NamedCode> NamesOf(NameKind kind);

// The code of a name, given in UTF-8; none when no entry has it.
std::optional<int> CodeOfName(NameKind kind, const std::string& name);

// The entries of a kind that a text names best, in table order: the one
// whose whole name it is, as CodeOfName takes it; else those at the best rank
// that any entry of the kind matches it (data/NameMatch.h: the start of the
// name, a part of it, its pinyin, its initials). None when none matches.
// Troop types and formations go by their whole names only; ID 0 is no
// general's name but by its whole name.
std::vector<NamedCode> BestMatches(NameKind kind, const std::string& text);

// The names of the kind that come closest to a name no entry has (fewest
// characters to change), at most three, for the message that refuses it.
std::vector<std::string> ClosestNames(NameKind kind, const std::string& name);

// Of candidates known by one or more spellings each, the indexes of those
// closest to a name (the closest of their spellings), at most three, in
// the order given among equals.
std::vector<std::size_t> ClosestOf(const std::vector<std::vector<std::string>>& spellings, const std::string& name);

// Whether text is given as a number (digits after an optional sign), as
// opposed to a name.
bool LooksLikeNumber(const std::string& text);

} // namespace velmar::cli
