/*
 * General moves between city lists and ruler chains are done as staged edits. Each stage checks
 * the slot, the target and that the file holds the records it will write, then builds SaveLinks
 * over the staged bytes. It refuses, naming the lists in refusedLists, a general in several lists
 * or a cycling list, and every refusal returns before any byte is written. Only then does Fields
 * rewrite four-byte fields in place: the general's index first, then the unlink from the old list
 * and the link into the new one.
 */
#include "save/Reassign.h"

#include "save/Links.h"
#include "save/RecordIo.h"
#include "save/Stages.h"

#include <optional>

namespace velmar {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
using SaveLayout::Offset;

namespace {

// Writes go straight into the staged bytes it refers to; offsets are absolute, and the callers
// have checked the records are held before using it.
class Fields {
public:
    explicit Fields(std::vector<std::uint8_t>& bytes)
        : bytes_(bytes)
    {
    }
    std::int32_t get(Offset at) const
    {
        return DecodeI32(std::span<const std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(at)).first<4>());
    }
    void put(Offset at, std::int32_t value)
    {
        const auto raw = EncodeRaw<4>(value);
        std::copy(raw.begin(), raw.end(), bytes_.begin() + at);
    }
    Offset general(int slot, Offset field) const { return General::Record(slot) + field; }

private:
    std::vector<std::uint8_t>& bytes_;
};

// Takes slot out of a list that holds it (each record's link at linkField)
// and gives its place to the general after it: in the field headField when
// it is first (a city's firstGeneral; a chain's head is never unlinked).
void Unlink(Fields& fields, const SaveLinks::Walk& list, std::optional<Offset> headField, int slot, Offset linkField)
{
    // Whoever points at slot is given slot's own next: unlinking 9 from 5→9→12 sets 5's link to
    // 12. A list that does not hold slot is left as it is.
    const std::int32_t after = fields.get(fields.general(slot, linkField));
    // Callers pass only a list that holds slot, so members is not empty.
    if (list.members.front() == slot) {
        if (headField)
            fields.put(*headField, after);
        // Without a head field a first member stays linked, and its own link is never cleared
        // here.
        return;
    }
    for (std::size_t i = 1; i < list.members.size(); ++i)
        if (list.members[i] == slot) {
            fields.put(fields.general(list.members[i - 1], linkField), after);
            return;
        }
}

// Keeps the refused lists on the context and passes the result through, so each refusal is one
// return.
EditResult RefuseLists(SaveContext& staged, RefusedLists::Kind kind, std::vector<int> lists, EditResult why)
{
    staged.refusedLists = {kind, std::move(lists)};
    return why;
}

// Only ruler records that have a chain count, so a record whose rulerSlot is no roster slot never
// blocks.
bool IsAnyRulersOwnGeneral(const SaveLinks& links, int slot, int exceptRuler)
{
    for (int ruler = 0; ruler < links.rulerRecords(); ++ruler)
        if (ruler != exceptRuler && links.hasChain(ruler) && links.rulerSlot(ruler) == slot)
            return true;
    return false;
}

} // namespace

namespace stages {

EditResult Move(StagedSave& staged, int slot, int city)
{
    SaveContext& save = staged.context();
    if (!IsRosterSlot(save, slot))
        return EditResult::SlotNotInRoster;
    if (city < 0 || city >= City::count)
        return EditResult::CityOutOfRange;
    const std::vector<std::uint8_t>& bytes = staged.bytes();
    const std::int64_t length = static_cast<std::int64_t>(bytes.size());
    if (!recordio::HoldsGeneral(length, slot) || !recordio::HoldsCity(length, city))
        return EditResult::RecordCutShort;

    const SaveLinks links(bytes);
    const std::vector<int> holders = links.citiesHolding(slot);
    // A general in two lists has no single place to be taken from, so the move is refused naming
    // all of them.
    if (holders.size() > 1)
        return RefuseLists(save, RefusedLists::Kind::Cities, holders, EditResult::InSeveralLists);
    const SaveLinks::Walk target = links.cityList(city);
    if (!holders.empty() && links.cityList(holders.front()).cycles)
        return RefuseLists(save, RefusedLists::Kind::Cities, holders, EditResult::ListCycles);
    if (target.cycles)
        return RefuseLists(save, RefusedLists::Kind::Cities, {city}, EditResult::ListCycles);

    Fields fields(staged.bytes());
    // The index is written even when the target list holds the general already, so a move within
    // its own city only corrects cityIndex.
    fields.put(fields.general(slot, General::cityIndex), city);
    if (target.holds(slot))
        return EditResult::Done;
    if (!holders.empty()) {
        const int old = holders.front();
        // The old city differs from the target here, because the target did not hold the slot.
        Unlink(fields, links.cityList(old), City::Record(old) + City::firstGeneral, slot, General::nextInCity);
    }
    const Offset first = City::Record(city) + City::firstGeneral;
    const std::int32_t formerFirst = fields.get(first);
    // The general goes in front: moving 12 into 7→3 sets firstGeneral to 12 and 12's link to 7,
    // giving 12→7→3.
    fields.put(first, slot);
    fields.put(fields.general(slot, General::nextInCity), formerFirst);
    return EditResult::Done;
}

EditResult RulerChange(StagedSave& staged, int slot, int ruler)
{
    SaveContext& save = staged.context();
    if (!IsRosterSlot(save, slot))
        return EditResult::SlotNotInRoster;
    if (!IsListedRuler(save, ruler))
        return EditResult::RulerNotListed;
    const std::vector<std::uint8_t>& bytes = staged.bytes();
    const SaveLinks links(bytes);
    // A listed ruler can still lie past the ruler records, which stop at 32, and then has no
    // record to chain from.
    if (ruler >= links.rulerRecords())
        return EditResult::NotARulerRecord;
    const int rulerSlot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
    if (!IsRosterSlot(save, rulerSlot))
        return EditResult::RulerWithoutGeneral;
    if (IsAnyRulersOwnGeneral(links, slot, ruler))
        return EditResult::RulersOwnGeneral;
    const std::int64_t length = static_cast<std::int64_t>(bytes.size());
    // Both records are written or read: the slot's own fields and the nextInRuler of the ruler's
    // own general.
    if (!recordio::HoldsGeneral(length, slot) || !recordio::HoldsGeneral(length, rulerSlot))
        return EditResult::RecordCutShort;

    const std::vector<int> holders = links.chainsHolding(slot);
    if (holders.size() > 1)
        return RefuseLists(save, RefusedLists::Kind::RulerChains, holders, EditResult::InSeveralLists);
    const SaveLinks::Walk target = links.rulerChain(ruler);
    if (!holders.empty() && links.rulerChain(holders.front()).cycles)
        return RefuseLists(save, RefusedLists::Kind::RulerChains, holders, EditResult::ListCycles);
    if (target.cycles)
        return RefuseLists(save, RefusedLists::Kind::RulerChains, {ruler}, EditResult::ListCycles);

    Fields fields(staged.bytes());
    if (!holders.empty() && holders.front() != ruler) {
        // The general is not the head of its old chain: the head is a
        // ruler's own general, refused above unless it is this ruler's.
        const int old = holders.front();
        Unlink(fields, links.rulerChain(old), std::nullopt, slot, General::nextInRuler);
    }
    fields.put(fields.general(slot, General::serviceFlag), 1);
    fields.put(fields.general(slot, General::rulerIndex), ruler);
    if (target.holds(slot))
        return EditResult::Done;
    const Offset behind = fields.general(rulerSlot, General::nextInRuler);
    const std::int32_t formerNext = fields.get(behind);
    // Linked in directly behind the head: putting 11 into R→4→8 gives R→11→4→8.
    fields.put(behind, slot);
    fields.put(fields.general(slot, General::nextInRuler), formerNext);
    return EditResult::Done;
}

} // namespace stages

// Each wrapper hands its stage to Transact as an edit of kind Edit, and the stage works on the
// StagedSave it is given.
EditResult MoveGeneralToCity(SaveContext& save, int slot, int city)
{
    return Transact(save, EditKind::Edit, [&](StagedSave& staged) { return stages::Move(staged, slot, city); });
}

EditResult ChangeGeneralRuler(SaveContext& save, int slot, int ruler)
{
    return Transact(save, EditKind::Edit, [&](StagedSave& staged) { return stages::RulerChange(staged, slot, ruler); });
}

} // namespace velmar
