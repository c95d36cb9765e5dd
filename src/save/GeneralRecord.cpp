#include "save/GeneralRecord.h"

#include "save/FieldIo.h"
#include "save/RecordIo.h"
#include "save/Stages.h"

namespace velmar {

using namespace recordio;
namespace General = SaveLayout::General;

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
    ReadFields(bytes, fields::general, read);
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
    return Transact(save, EditKind::Edit,
                    [&](StagedSave& staged) { return stages::GeneralValues(staged.context(), edit); });
}

EditResult stages::GeneralValues(SaveContext& save, const GeneralEdit& edit)
{
    if (save.currentGeneralBase == 0)
        return EditResult::NoGeneralSelected;
    FileAccess& file = *save.file;
    const Offset record = save.currentGeneralBase;
    if (!Holds(file.length(), record, General::recordSize))
        return EditResult::RecordCutShort;

    WriteFields(file, record, writtenGeneralFields, edit);
    return EditResult::Done;
}

} // namespace velmar
