#include "save/GeneralRecord.h"

#include "save/RecordIo.h"
#include "save/Stages.h"

namespace velmar {

using namespace recordio;
namespace General = SaveLayout::General;

namespace {

struct FieldRef {
    Offset offset; // in the record
    int width;     // 2 or 4 bytes
    std::int32_t* value;
};

// The written members in file order. The write visits them as a seek to the
// first, then a skip over each gap between fields.
std::array<FieldRef, 19> WrittenFields(GeneralEdit& e)
{
    using namespace General;
    constexpr int u16 = SaveLayout::u16Width;
    return {{
        {bodyTotal, u16, &e.bodyTotal},
        {bodyCurrent, u16, &e.bodyCurrent},
        {skillTotal, u16, &e.skillTotal},
        {skillCurrent, u16, &e.skillCurrent},
        {experience, SaveLayout::u32Width, &e.experience},
        {level, u16, &e.level},
        {force, u16, &e.force},
        {intellect, u16, &e.intellect},
        {smallSoldier1, u16, &e.smallSoldier1},
        {smallSoldier2, u16, &e.smallSoldier2},
        {bigSoldier1, u16, &e.bigSoldier1},
        {bigSoldier2, u16, &e.bigSoldier2},
        {tactics + 0 * u16, u16, &e.tactics[0]},
        {tactics + 1 * u16, u16, &e.tactics[1]},
        {tactics + 2 * u16, u16, &e.tactics[2]},
        {tactics + 3 * u16, u16, &e.tactics[3]},
        {troopTypes, u16, &e.troopTypes},
        {heldItem, u16, &e.heldItem},
        {formations, u16, &e.formations},
    }};
}

// Moves to a field: a seek to the first one, a skip past the gap otherwise.
// end is where the previous field ended, 0 before the first.
void MoveTo(FileAccess& file, Offset record, Offset& end, const FieldRef& field)
{
    if (end == 0)
        file.seekTo(record + field.offset);
    else if (field.offset != end)
        file.seekBy(field.offset - end);
    end = field.offset + field.width;
}

} // namespace

EditResult ReadGeneral(SaveContext& save, int slot, GeneralEdit& out)
{
    if (!save.file)
        return EditResult::NoFileOpen;
    if (!IsRosterSlot(save, slot))
        return EditResult::SlotNotInRoster;
    // The whole record in one read; a record the end of the file cuts
    // short comes back short.
    const Offset record = General::Record(slot);
    std::array<std::uint8_t, General::recordSize> bytes;
    if (ReadArea(*save.file, record, bytes) < bytes.size())
        return EditResult::RecordCutShort;

    GeneralEdit read;
    for (const FieldRef& field : WrittenFields(read))
        *field.value = field.width == SaveLayout::u16Width ? U16At(bytes, field.offset) : U32At(bytes, field.offset);
    read.rulerIndex = I32At(bytes, General::rulerIndex);
    read.cityIndex = I32At(bytes, General::cityIndex);
    // Only a general read whole becomes the current one: after a failed
    // read a Save must not write the shown values into another record.
    save.currentGeneralBase = record;
    out = read;
    return EditResult::Done;
}

EditResult WriteGeneral(SaveContext& save, const GeneralEdit& edit)
{
    if (save.currentGeneralBase == 0)
        return EditResult::NoGeneralSelected;
    return Transact(save, EditKind::Edit, [&](StagedSave& staged) { return stages::GeneralValues(staged.context(), edit); });
}

EditResult stages::GeneralValues(SaveContext& save, const GeneralEdit& edit)
{
    if (save.currentGeneralBase == 0)
        return EditResult::NoGeneralSelected;
    FileAccess& file = *save.file;
    const Offset record = save.currentGeneralBase;
    if (!Holds(file.length(), record, General::recordSize))
        return EditResult::RecordCutShort;

    file.seekTo(record + General::experience);
    const std::int32_t storedExperience = ReadU32(file);

    GeneralEdit values = edit;
    Offset end = 0;
    for (const FieldRef& field : WrittenFields(values)) {
        MoveTo(file, record, end, field);
        const std::int32_t v = *field.value;
        if (field.width == SaveLayout::u16Width)
            file.write(EncodeByteWise<2>(v));
        else if (v == storedExperience) // experience, the one four-byte member
            file.write(EncodeRaw<4>(v)); // the bytes it was read from
        else
            file.write(EncodeByteWise<4>(v));
    }
    return EditResult::Done;
}

} // namespace velmar
