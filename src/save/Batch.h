#pragma once

#include "save/EditResult.h"
#include "save/FieldChanges.h"
#include "save/FieldValues.h"
#include "save/Fields.h"
#include "save/SaveContext.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velmar {

// One field value that a batch gives each of its generals: the field's
// stored bits in keptBits stay as each general has them, the others become
// those of value (keptBits 0: the value as given). Flags given by name keep
// the bits that have no name this way. A value of the form Add changes
// each general's own value, within 0 and the field's largest.
struct BatchValue {
    FieldId field; // a written field of the general table
    std::int32_t value = 0;
    std::int32_t keptBits = 0;
    ValueForm form = ValueForm::Absolute;
};

// The same changes for a set of generals, as one edit.
struct BatchEdit {
    std::vector<int> slots; // roster slots; the edit goes through them in slot order, each once
    std::vector<BatchValue> values;
    std::optional<int> city;  // none: no move
    std::optional<int> ruler; // none: no change of ruler
};

// Why one general of a batch refused, with the lists it refused for.
struct GeneralRefusal {
    int slot = 0;
    EditResult why = EditResult::Done;
    RefusedLists lists;
};

enum class BatchMode {
    Write,  // one transaction: one backup at most, one journal, one history record
    DryRun, // everything but the write: what would change, and every refusal
};

struct BatchResult {
    // Done, or why the batch refused: the first general's refusal when any
    // refused, else the refusal of the whole (a guard of the transaction,
    // lists the edit as a whole would break).
    EditResult result = EditResult::Done;
    std::vector<GeneralRefusal> refusals; // every general that refused, in slot order
    SaveDiff changes;                     // what the batch changed, or would change
    std::vector<std::uint8_t> after;      // the save's bytes as the batch leaves them (DryRun: would)
};

// The same values for a set of cities, as one edit.
struct CityBatchEdit {
    std::vector<int> cities;        // city indexes, 0 to 47; each written once, in index order
    std::vector<BatchValue> values; // written fields of the city table
};

// Gives every city of the batch the values, as WriteCity gives one city
// its values, in one transaction. Refused as a whole, writing nothing, for
// a city index outside the 48 (refusals then names the first as its slot).
// A batch that changes nothing writes nothing.
BatchResult EditCities(SaveContext& save, const CityBatchEdit& edit, BatchMode mode = BatchMode::Write);

// Gives every general of the batch the values, then moves it and gives it
// the ruler, each as a single edit of that general does (values, then a
// move when the city differs from its cityIndex, then a new ruler when it
// differs from its rulerIndex), one general after another in slot order on
// the lists as the ones before left them. Refused as a whole, writing
// nothing, when any general refuses; the lists are checked once, for the
// whole edit. A batch that changes nothing writes nothing.
BatchResult EditGenerals(SaveContext& save, const BatchEdit& edit, BatchMode mode = BatchMode::Write);

} // namespace velmar
