#pragma once

#include "data/ReferenceTables.h"

#include <string>
#include <string_view>

// The reference tables' names as UTF-8 text for the windows.
namespace velmar::window {

// A general's name as the table stores it, blanks kept; for an ID the table
// does not hold, the placeholder GeneralNameOf gives ("#300").
std::string GeneralName(int id);

// A city's name as the table stores it, blanks kept; "城池N" for an index
// that names none of the 48 cities.
std::string CityName(int city);

// The name of an item's or a tactic's record.
std::string TableName(const CodedName& record);

// The text without the whitespace around it: ASCII blanks and the Unicode
// spaces (the ideographic space among them), as the lists' names are shown
// trimmed.
std::string Trimmed(std::string_view utf8);

} // namespace velmar::window
