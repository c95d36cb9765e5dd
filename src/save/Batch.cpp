/*
 * Applies one set of field values to many records in one edit, together with a move and a ruler
 * change for generals. EditGenerals and EditCities both hand a staging function to RunBatch.
 * RunBatch either runs it inside Transact, so all records are written together, or passes it to
 * DryRun, which stages on an image of the save and reports the bytes and differences the batch
 * would leave. Each general is staged on the bytes the earlier ones left. City staging stops at
 * the first refusal, while general staging goes on to collect every refusal.
 */
#include "save/Batch.h"

#include "save/GeneralRecord.h"
#include "save/History.h"
#include "save/Links.h"
#include "save/Stages.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace velmar {

namespace {

// Gives one record the value, as the batch gives it to each.
template <class Edit>
void PutValue(Edit& edit, const Field<Edit>& row, const BatchValue& given)
{
    // A field without the written mark is a caller error, so it is thrown rather than returned as
    // an EditResult.
    if (!row.written)
        throw std::invalid_argument(std::string(row.name) + " is not a field a batch writes");
    std::int32_t& member = row.of(edit);
    // The record's current value is passed in so that an Add form can build on each record's own
    // number.
    const std::int32_t value = ValueToWrite({given.form, given.value}, member, LargestValue(row));
    // Example: keptBits 0xFF00, member 0x1234 and value 0x0056 give 0x1256; the high byte stays
    // and the low byte is replaced.
    member = (member & given.keptBits) | (value & ~given.keptBits);
}

// One general's part of the batch, as a single edit of it would run.
EditResult StageGeneral(StagedSave& staged, int slot, const BatchEdit& edit)
{
    SaveContext& context = staged.context();
    if (!IsRosterSlot(context, slot))
        return EditResult::SlotNotInRoster;
    // Values are read, changed and written only when the batch has any, so a batch that only moves
    // generals never rewrites their records.
    if (!edit.values.empty()) {
        GeneralEdit values;
        if (const EditResult read = ReadGeneral(context, slot, values); read != EditResult::Done)
            return read;
        for (const BatchValue& given : edit.values)
            PutValue(values, GeneralFieldRow(given.field), given);
        if (const EditResult written = stages::GeneralValues(context, slot, values); written != EditResult::Done)
            return written;
    }
    // Links are read from the staged bytes after the values are written, so the comparisons below
    // see the record as this batch has left it.
    const SaveLinks links(staged.bytes());
    // A general already in the requested city is not moved, so one batch can cover generals from
    // different cities.
    if (edit.city && *edit.city != links.cityIndex(slot))
        if (const EditResult moved = stages::Move(staged, slot, *edit.city); moved != EditResult::Done)
            return moved;
    if (edit.ruler && *edit.ruler != links.rulerIndex(slot))
        return stages::RulerChange(staged, slot, *edit.ruler);
    return EditResult::Done;
}

// Runs every general's part, noting each refusal and going on, so that one
// run names every general that refuses.
EditResult StageBatch(StagedSave& staged, const BatchEdit& edit, BatchResult& result)
{
    // The set drops duplicate slots and sorts the rest, so each general is staged once, in slot
    // order.
    const std::set<int> slots(edit.slots.begin(), edit.slots.end());
    for (const int slot : slots) {
        // Cleared before each general, so a refusal records only the lists that this general
        // broke.
        staged.context().refusedLists = {};
        const EditResult why = StageGeneral(staged, slot, edit);
        if (why != EditResult::Done)
            result.refusals.push_back({slot, why, staged.context().refusedLists});
    }
    staged.context().refusedLists = {};
    if (result.refusals.empty())
        return EditResult::Done;
    // On refusal the context carries the first refusal's lists, matching the result returned.
    staged.context().refusedLists = result.refusals.front().lists;
    return result.refusals.front().why;
}

// The cities' part: each city's values as WriteCity writes them.
EditResult StageCities(StagedSave& staged, const CityBatchEdit& edit, BatchResult& result)
{
    const std::set<int> cities(edit.cities.begin(), edit.cities.end());
    for (const int city : cities) {
        CityEdit values;
        EditResult why = ReadCity(staged.context(), city, values);
        if (why == EditResult::Done) {
            for (const BatchValue& given : edit.values)
                PutValue(values, CityFieldRow(given.field), given);
            why = stages::CityValues(staged.context(), city, values);
        }
        if (why != EditResult::Done) {
            // No lists are kept for a city, and staging stops at the first refusal instead of
            // going on.
            result.refusals.push_back({city, why, {}});
            return why;
        }
    }
    return EditResult::Done;
}

// Everything but the write: stage(staged, result) on a copy of the save.
template <class Stage>
BatchResult DryRun(SaveContext& save, Stage stage)
{
    BatchResult result;
    // Cleared first, so a dry run with no file open leaves no lists from an earlier edit.
    save.refusedLists = {};
    if (!save.file) {
        result.result = EditResult::NoFileOpen;
        return result;
    }
    // before is const, so it still holds the original bytes for the link check and the comparison
    // at the end.
    const std::vector<std::uint8_t> before = ReadSaveImage(save);
    StagedSave staged(save, before);
    result.result = stage(staged, result);
    save.refusedLists = staged.context().refusedLists;
    if (result.result != EditResult::Done)
        return result;
    // A dry run checks the links itself, comparing the original bytes with the staged ones.
    if (!AddsNoLinkProblem(before, staged.bytes())) {
        result.result = EditResult::BreaksLinks;
        return result;
    }
    result.after = staged.bytes();
    result.changes = CompareSaves(before, result.after);
    return result;
}

// The batch as mode says: staged and written as one transaction, or a dry run.
template <class Stage>
BatchResult RunBatch(SaveContext& save, BatchMode mode, Stage stage)
{
    if (mode == BatchMode::DryRun)
        return DryRun(save, stage);
    BatchResult result;
    result.result = Transact(
        save, EditKind::Edit,
        [&](StagedSave& staged) {
            const EditResult staging = stage(staged, result);
            if (staging == EditResult::Done)
                result.after = staged.bytes();
            return staging;
        },
        &result.changes);
    if (result.result != EditResult::Done)
        result.after.clear();
    return result;
}

} // namespace

BatchResult EditGenerals(SaveContext& save, const BatchEdit& edit, BatchMode mode)
{
    return RunBatch(save, mode,
                    [&](StagedSave& staged, BatchResult& result) { return StageBatch(staged, edit, result); });
}

BatchResult EditCities(SaveContext& save, const CityBatchEdit& edit, BatchMode mode)
{
    return RunBatch(save, mode,
                    [&](StagedSave& staged, BatchResult& result) { return StageCities(staged, edit, result); });
}

} // namespace velmar
