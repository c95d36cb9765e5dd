/*
 * Turns a Save of the general panel and an apply of the city panel into one transaction each: the
 * lambda given to Transact runs the staged steps in order on a StagedSave and returns the first
 * refusal, so no later step runs after one fails.
 */
#include "save/Edits.h"

#include "save/Links.h"
#include "save/Stages.h"

namespace velmar {

EditResult SaveGeneralChanges(SaveContext& save, int slot, const GeneralChanges& changes)
{
    // The slot is checked before the transaction starts, so a bad slot is refused before anything
    // is staged.
    if (!IsRosterSlot(save, slot))
        return EditResult::SlotNotInRoster;
    return Transact(save, EditKind::Edit, [&](StagedSave& staged) {
        if (changes.values)
            if (const EditResult written = stages::GeneralValues(staged.context(), slot, *changes.values);
                written != EditResult::Done)
                return written;
        // Built from the staged bytes after the values are written, so the city and ruler checks
        // compare against what this edit has already staged.
        const SaveLinks links(staged.bytes());
        if (changes.city && *changes.city != links.cityIndex(slot))
            if (const EditResult moved = stages::Move(staged, slot, *changes.city); moved != EditResult::Done)
                return moved;
        if (changes.ruler && *changes.ruler != links.rulerIndex(slot))
            return stages::RulerChange(staged, slot, *changes.ruler);
        return EditResult::Done;
    });
}

EditResult ApplyCityChanges(SaveContext& save, int city, const CityEdit& values, StockFill stock)
{
    return Transact(save, EditKind::Edit, [&](StagedSave& staged) {
        if (const EditResult written = stages::CityValues(staged.context(), city, values); written != EditResult::Done)
            return written;
        return stock == StockFill::Fill ? stages::StockFill(staged.context()) : EditResult::Done;
    });
}

} // namespace velmar
