#pragma once

#include "data/ReferenceTables.h"

#include <array>
#include <string_view>

// How the reference tables' names are read, for finding a name by its
// pinyin: written by the build tool velmar_pinyin into PinyinTable.cpp, one
// entry for each name of a table, by the same index. An entry holds one
// syllable for each character of the name without its trailing blanks,
// separated by single blanks: lower-case letters without tones, "v" for ü;
// a character that is no Chinese one (the digits of 兵书24篇) stands for
// itself, lower case.
namespace velmar {

extern const std::array<std::string_view, generalNameCount> GeneralPinyin; // by general ID
extern const std::array<std::string_view, cityCount> CityPinyin;           // by city index
extern const std::array<std::string_view, itemCount> ItemPinyin;           // by ItemTable record
extern const std::array<std::string_view, tacticCount> TacticPinyin;       // by TacticTable record

} // namespace velmar
