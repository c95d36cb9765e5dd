/*
 * Turns the ways a command stops early into a thrown Stop that carries an exit code and a message:
 * usage errors, refusals and refused opens. Describe maps each EditResult to a sentence. Its
 * overload taking the save and a Tried names the value that was out of range and the range this
 * save allows. WithLists appends the lists the save model refused for. Require joins these, puts
 * the file's printable name first and ends with "nothing was written"; it returns only when the
 * result is Done.
 */
#include "cli/Refusals.h"

#include "cli/Commands.h"
#include "cli/NameText.h"
#include "cli/Output.h"
#include "data/ReferenceTables.h"
#include "platform/ProcessStart.h"

namespace velmar::cli {

void Usage(const std::string& message)
{
    throw Stop{exitUsage, message};
}

void Refuse(const std::string& message)
{
    throw Stop{exitRefused, message};
}

void RefuseOpen(const OpenRefused& refused)
{
    // A damaged journal gets its own exit code, exitDamaged, and every other reason gets
    // exitRefused. The exception's text goes through PrintableText before it becomes the message.
    throw Stop{refused.reason() == OpenRefused::Reason::JournalDamaged ? exitDamaged : exitRefused,
               PrintableText(refused.what())};
}

std::string Describe(EditResult result)
{
    switch (result) {
    case EditResult::Done:
        return "done";
    case EditResult::NoFileOpen:
        return "no save file is open";
    case EditResult::SlotNotInRoster:
        return "the slot is not in the roster";
    case EditResult::CityOutOfRange:
        return "the city is not one of 0 to 47";
    case EditResult::RulerNotListed:
        return "the ruler is not in the ruler list";
    case EditResult::RulerWithoutGeneral:
        return "the ruler has no general in the roster";
    case EditResult::RulersOwnGeneral:
        return "a ruler's own general cannot be given another ruler";
    case EditResult::NoStockRecord:
        return "the current ruler names no ruler record whose stock can be filled";
    case EditResult::RecordCutShort:
        return "the end of the file cuts the record short";
    case EditResult::NotARulerRecord:
        return "the ruler's record would lie in the city area";
    case EditResult::ReadOnly:
        return "the file is read-only";
    case EditResult::FileChangedOutside:
        return "the file was replaced or changed by another program since it was read";
    case EditResult::InSeveralLists:
        return "the general is in more than one list";
    case EditResult::ListCycles:
        return "a list cycles";
    case EditResult::BreaksLinks:
        return "the edit would break the save's lists";
    case EditResult::NothingToUndo:
        return "there is nothing to undo";
    case EditResult::NothingToRedo:
        return "there is nothing to redo";
    case EditResult::HistoryDiffers:
        return "the file no longer holds what the transaction left there";
    case EditResult::BackupLengthDiffers:
        return "the backup is not as long as the save";
    case EditResult::NotThisSavesBackup:
        return "the backup was taken of another save (--force restores it all the same)";
    }
    // Reached for a value that no case above names.
    return "refused";
}

namespace {

std::string ListNames(const SaveContext& save)
{
    const RefusedLists& refused = save.refusedLists;
    std::string names;
    for (const int list : refused.lists) {
        if (!names.empty())
            names += ", ";
        // For cities each number is also used, unchecked, as an index into CityNames, so each city
        // number must lie within that table; the result looks like "city 3 (its name)". Ruler
        // lists give only the number.
        if (refused.kind == RefusedLists::Kind::Cities)
            names += "city " + std::to_string(list) + " (" + TableName(CityNames[static_cast<std::size_t>(list)]) + ")";
        else
            names += "ruler " + std::to_string(list);
    }
    return names;
}

std::string RosterRange(const SaveContext& save)
{
    // Slots count from 1, so a roster of 5 gives "1 to 5"; a count below 1 gives a sentence
    // instead of a range.
    return save.roster.count < 1 ? "the roster is empty" : "1 to " + std::to_string(save.roster.count);
}

std::string RulerRange(const SaveContext& save)
{
    const int count = save.rulerList.count;
    if (count < 1)
        return "the save lists no ruler";
    // Rulers count from 0: a count of 3 gives "0 to 2", and a count of 1 gives "only 0" rather
    // than "0 to 0".
    return count == 1 ? "only 0" : "0 to " + std::to_string(count - 1);
}

} // namespace

std::string FileNameOf(const SaveContext& save)
{
    return PrintablePath(PathArgument(save.path));
}

std::string Describe(EditResult result, const SaveContext& save, const Tried& tried)
{
    // Each specific text is used only when the caller recorded the value it tried; otherwise the
    // generic sentence stands. For example, slot 9 in a roster of 5 gives "slot 9 is not in the
    // roster (1 to 5)".
    if (result == EditResult::SlotNotInRoster && tried.slot)
        return "slot " + std::to_string(*tried.slot) + " is not in the roster (" + RosterRange(save) + ")";
    // The upper bound comes from the constant cityCount, not from the save.
    if (result == EditResult::CityOutOfRange && tried.city)
        return "city " + std::to_string(*tried.city) + " is not one of 0 to " + std::to_string(cityCount - 1);
    if (result == EditResult::RulerNotListed && tried.ruler)
        return "ruler " + std::to_string(*tried.ruler) + " is not listed (" + RulerRange(save) + ")";
    return Describe(result);
}

std::string WithLists(const SaveContext& save, const std::string& why)
{
    // With no refused lists the reason is returned unchanged; otherwise ": " and the names from
    // ListNames follow it.
    return save.refusedLists.lists.empty() ? why : why + ": " + ListNames(save);
}

void Require(const SaveContext& save, EditResult result, const Tried& tried)
{
    if (result == EditResult::Done)
        return;
    // Refuse throws, so a failed result never returns to the caller. The message reads "FILE:
    // reason[: lists]; nothing was written".
    Refuse(FileNameOf(save) + ": " + WithLists(save, Describe(result, save, tried)) + "; nothing was written");
}

} // namespace velmar::cli
