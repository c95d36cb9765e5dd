#pragma once

// The steps of the edits, as they run on a staged copy of the save inside
// a transaction (see Transaction.h). Internal to the save model.

#include "save/CityRecord.h"
#include "save/GeneralRecord.h"
#include "save/Transaction.h"

namespace velmar::stages {

EditResult GeneralValues(SaveContext& staged, int slot, const GeneralEdit& edit);
EditResult CityValues(SaveContext& staged, int city, const CityEdit& values);
EditResult StockFill(SaveContext& staged);
EditResult Move(StagedSave& staged, int slot, int city);
EditResult RulerChange(StagedSave& staged, int slot, int ruler);

} // namespace velmar::stages
