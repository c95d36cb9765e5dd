#include "save/GeneralRecord.h"

#include "save/FieldIo.h"
#include "save/RecordIo.h"
#include "save/Stages.h"

#include <algorithm>

namespace velmar {

using namespace recordio;
namespace General = SaveLayout::General;

namespace {

EditResult ReadRecord(std::span<const std::uint8_t> record, GeneralEdit& out)
{
    if (record.size() < General::recordSize)
        return EditResult::RecordCutShort;
    GeneralEdit read;
    ReadFields(record, fields::general, read);
    out = read;
    return EditResult::Done;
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
    std::array<std::uint8_t, General::recordSize> bytes;
    const std::size_t read = ReadArea(*save.file, General::Record(slot), bytes);
    return ReadRecord(std::span(bytes).first(read), out);
}

EditResult ReadGeneral(const SaveContext& save, std::span<const std::uint8_t> image, int slot, GeneralEdit& out)
{
    if (!IsRosterSlot(save, slot))
        return EditResult::SlotNotInRoster;
    const auto record = static_cast<std::size_t>(General::Record(slot));
    if (record >= image.size())
        return EditResult::RecordCutShort;
    return ReadRecord(image.subspan(record).first(std::min<std::size_t>(image.size() - record, General::recordSize)),
                      out);
}

EditResult WriteGeneral(SaveContext& save, int slot, const GeneralEdit& edit)
{
    if (!save.file)
        return EditResult::NoFileOpen;
    if (!IsRosterSlot(save, slot))
        return EditResult::SlotNotInRoster;
    return Transact(save, EditKind::Edit,
                    [&](StagedSave& staged) { return stages::GeneralValues(staged.context(), slot, edit); });
}

EditResult stages::GeneralValues(SaveContext& save, int slot, const GeneralEdit& edit)
{
    if (!IsRosterSlot(save, slot))
        return EditResult::SlotNotInRoster;
    FileAccess& file = *save.file;
    const Offset record = General::Record(slot);
    if (!Holds(file.length(), record, General::recordSize))
        return EditResult::RecordCutShort;

    WriteFields(file, record, writtenGeneralFields, edit);
    return EditResult::Done;
}

} // namespace velmar
