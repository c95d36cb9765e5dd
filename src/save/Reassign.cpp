#include "save/Reassign.h"

#include "save/RecordIo.h"

#include <algorithm>

namespace velmar {

using namespace recordio;
namespace City = SaveLayout::City;
namespace General = SaveLayout::General;

namespace {

// A list holds at most one general per slot: a walk that has read this many
// links without an end has met a cycle.
constexpr int maxLinks = General::lastSlot;

Offset GeneralField(int slot, Offset field)
{
    return General::Record(slot) + field;
}

// Walks a list from head through the link field of each record and takes
// the general out where it is found: its predecessor gets its link. The walk
// ends at a link that is not a general record held by the file, and after
// maxLinks + 1 links read, whatever the links hold.
void Unlink(FileAccess& file, std::int64_t length, std::int64_t head, int slot, Offset link)
{
    std::int64_t previous = head;
    for (int linksRead = 0;;) {
        if (!HoldsGeneral(length, previous))
            return;
        const std::int32_t next = ReadI32At(file, GeneralField(static_cast<int>(previous), link));
        if (++linksRead > maxLinks)
            return;
        if (next == slot) {
            const std::int32_t after = ReadI32At(file, GeneralField(slot, link));
            WriteI32At(file, GeneralField(static_cast<int>(previous), link), after);
            return;
        }
        previous = next;
    }
}

bool IsRulersOwnGeneral(const SaveContext& save, int slot, int exceptRuler)
{
    for (int ruler = 0; ruler < save.rulerList.count; ++ruler)
        if (ruler != exceptRuler && save.rulerList.entries[static_cast<std::size_t>(ruler)] == slot)
            return true;
    return false;
}

EditResult CheckMove(const SaveContext& save, std::int64_t length, int slot, int city)
{
    if (!IsRosterSlot(save, slot))
        return EditResult::SlotNotInRoster;
    if (city < 0 || city >= City::count)
        return EditResult::CityOutOfRange;
    const int old = save.currentCity;
    if (!HoldsGeneral(length, slot) || !HoldsCity(length, city)
        || (old >= 0 && old < City::count && !HoldsCity(length, old)))
        return EditResult::RecordCutShort;
    return EditResult::Done;
}

EditResult CheckChange(const SaveContext& save, std::int64_t length, int slot, int ruler)
{
    if (!IsRosterSlot(save, slot))
        return EditResult::SlotNotInRoster;
    if (!IsListedRuler(save, ruler))
        return EditResult::RulerNotListed;
    const int rulerSlot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
    if (!IsRosterSlot(save, rulerSlot))
        return EditResult::RulerWithoutGeneral;
    if (IsRulersOwnGeneral(save, slot, ruler))
        return EditResult::RulersOwnGeneral;
    if (!HoldsGeneral(length, slot) || !HoldsGeneral(length, rulerSlot))
        return EditResult::RecordCutShort;
    return EditResult::Done;
}

} // namespace

EditResult CheckMoveGeneralToCity(SaveContext& save, int slot, int city)
{
    if (!save.file)
        return EditResult::NoFileOpen;
    return CheckMove(save, save.file->length(), slot, city);
}

EditResult MoveGeneralToCity(SaveContext& save, int slot, int city)
{
    if (!save.file)
        return EditResult::NoFileOpen;
    FileAccess& file = *save.file;
    const std::int64_t length = file.length();
    if (const EditResult check = CheckMove(save, length, slot, city); check != EditResult::Done)
        return check;
    const int old = save.currentCity;

    WriteI32At(file, GeneralField(slot, General::cityIndex), city);

    if (old >= 0 && old < City::count) {
        const Offset oldFirst = City::Record(old) + City::firstGeneral;
        const std::int32_t head = ReadI32At(file, oldFirst);
        if (head == slot)
            WriteI32At(file, oldFirst, ReadI32At(file, GeneralField(slot, General::nextInCity)));
        else
            Unlink(file, length, head, slot, General::nextInCity);
    }

    const Offset newFirst = City::Record(city) + City::firstGeneral;
    const std::int32_t formerFirst = ReadI32At(file, newFirst);
    WriteI32At(file, newFirst, slot);
    WriteI32At(file, GeneralField(slot, General::nextInCity), formerFirst);
    return EditResult::Done;
}

EditResult CheckChangeGeneralRuler(SaveContext& save, int slot, int ruler)
{
    if (!save.file)
        return EditResult::NoFileOpen;
    return CheckChange(save, save.file->length(), slot, ruler);
}

EditResult ChangeGeneralRuler(SaveContext& save, int slot, int ruler)
{
    if (!save.file)
        return EditResult::NoFileOpen;
    FileAccess& file = *save.file;
    const std::int64_t length = file.length();
    if (const EditResult check = CheckChange(save, length, slot, ruler); check != EditResult::Done)
        return check;
    const int rulerSlot = save.rulerList.entries[static_cast<std::size_t>(ruler)];

    // Out of the previous chain first: with a single nextInRuler, a general
    // that its old chain still reaches would join both chains.
    const std::int32_t previous = ReadI32At(file, GeneralField(slot, General::rulerIndex));
    if (IsListedRuler(save, previous)) {
        const int previousHead = save.rulerList.entries[static_cast<std::size_t>(previous)];
        if (previousHead != slot)
            Unlink(file, length, previousHead, slot, General::nextInRuler);
    }

    WriteI32At(file, GeneralField(slot, General::serviceFlag), 1);
    WriteI32At(file, GeneralField(slot, General::rulerIndex), ruler);
    const std::int32_t formerNext = ReadI32At(file, GeneralField(rulerSlot, General::nextInRuler));
    WriteI32At(file, GeneralField(rulerSlot, General::nextInRuler), slot);
    WriteI32At(file, GeneralField(slot, General::nextInRuler), formerNext);
    return EditResult::Done;
}

} // namespace velmar
