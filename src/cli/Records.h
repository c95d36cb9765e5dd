#pragma once

#include "cli/Output.h"
#include "save/CityRecord.h"
#include "save/GameSense.h"
#include "save/GeneralRecord.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <string>

// The records velmar-sav prints: a general's and a city's fields in the
// table's order, with the names of their codes beside them.
namespace velmar::cli {

// A general's name (UTF-8) by its ID.
std::string NameOf(int generalId);

// The name of a single value of a kind (a city, a ruler, an item, the
// flags set); null when it names nothing.
Value NameValue(const SaveContext& save, ValueKind kind, std::int32_t code);

Record GeneralRecordOf(const SaveContext& save, int slot, const GeneralEdit& edit);
// A general's every field, its ruler and city (with their names) after its name.
Record FullRecordOf(const SaveContext& save, int slot, const GeneralEdit& edit);
Record CityRecordOf(const SaveContext& save, int city, const CityEdit& edit);

// A warning of what the game may not expect, naming the generals, rulers,
// cities and items it is about.
std::string SenseWarningText(const SaveContext& save, const SenseWarning& warning);

} // namespace velmar::cli
