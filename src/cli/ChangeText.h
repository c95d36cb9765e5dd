#pragma once

#include "cli/Output.h"
#include "save/FieldChanges.h"
#include "save/Fields.h"
#include "save/History.h"
#include "save/Links.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How velmar-sav shows what differs between two images of a save, what a
// transaction changed and what is wrong with a save's lists: English, with
// the field names the other commands use and the names decoded (UTF-8).
namespace velmar::cli {

// The general's fields that the general command sets by options of their
// own (relinking other records), and that the lines of changes call by
// those options' names.
struct FieldOption {
    FieldId field;
    const char* name;  // the option without its dashes
    const char* value; // the value's name in the help
    const char* help;
};
inline constexpr FieldOption generalFieldOptions[] = {
    {FieldId::generalCity, "city", "N", "Move the general to a city."},
    {FieldId::generalRuler, "ruler", "R", "Give the general a ruler."},
};

// One line a record: "曹操 (slot 1): force 66 -> 99, city 许昌 -> 洛阳";
// then the bytes outside the known fields, as runs.
std::vector<std::string> ChangeLines(const SaveDiff& diff);
// One JSON record a field or a run of other bytes.
std::vector<Record> ChangeRecords(const SaveDiff& diff);

// One line a problem, naming the generals, cities and rulers from the bytes.
std::string ProblemText(const LinkProblem& problem, std::span<const std::uint8_t> bytes);
std::vector<Record> ProblemRecords(const std::vector<LinkProblem>& problems, std::span<const std::uint8_t> bytes);

// "#3 undo of #2", "#1 edit", "#4 restore from 20240501-134506.sav",
// "#5 damaged: this record cannot be read".
std::string WhatItWas(const HistoryRecord& record);

} // namespace velmar::cli
