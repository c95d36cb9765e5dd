#include "save/SaveContext.h"

#include "save/RecordIo.h"

#include <algorithm>

namespace velmar {

using namespace recordio;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;

namespace {

int ReadGeneralId(FileAccess& file)
{
    const auto digits = ReadBytes<General::generalIdDigits>(file);
    return DecodeGeneralId(digits);
}

} // namespace

void OpenSave(SaveContext& save, const std::string& path, const FileOpener& open)
{
    CloseSave(save);
    save.currentGeneralBase = 0;
    save.file = open(path);
}

bool IsSaveFile(SaveContext& save)
{
    if (!save.file)
        return false;
    FileAccess& file = *save.file;
    if (file.length() < SaveLayout::minSaveLength)
        return false;
    file.seekTo(General::Record(General::firstSlot) + General::generalId);
    const int id = ReadGeneralId(file);
    return id >= 0 && id <= General::lastSlot;
}

void LoadRoster(SaveContext& save)
{
    FileAccess& file = RequireFile(save.file);
    Roster roster; // replaces the old one only once the whole walk has been read
    file.seekTo(General::Record(General::firstSlot) + General::generalId);
    for (int slot = General::firstSlot; slot <= General::lastSlot; ++slot) {
        const int id = ReadGeneralId(file);
        if (id < 0)
            break;
        roster.ids[static_cast<std::size_t>(slot)] = id;
        roster.count = slot;
        file.seekBy(General::recordSize - General::generalIdDigits);
    }
    save.roster = roster;
}

void LoadRulers(SaveContext& save)
{
    FileAccess& file = RequireFile(save.file);
    file.seekTo(SaveLayout::rulerCountByte);
    const int present = ReadU8(file);
    // One fewer ruler is listed than there are records; the list holds 50.
    const int read = std::min(present, Ruler::maxListed);
    RulerList rulers;
    rulers.count = std::clamp(present - 1, 0, Ruler::maxListed);

    file.seekTo(Ruler::Record(0) + Ruler::rulerSlot);
    for (int ruler = 0; ruler < read; ++ruler) {
        rulers.entries[static_cast<std::size_t>(ruler)] = ReadU8(file);
        file.seekBy(Ruler::recordSize - SaveLayout::u8Width);
    }
    save.rulerList = rulers;
}

void CloseSave(SaveContext& save)
{
    if (save.file) {
        save.file->close();
        save.file.reset();
    }
}

bool IsOpen(const SaveContext& save)
{
    return save.file != nullptr;
}

bool IsRosterSlot(const SaveContext& save, int slot)
{
    return slot >= General::firstSlot && slot <= save.roster.count;
}

bool IsListedRuler(const SaveContext& save, int ruler)
{
    return ruler >= 0 && ruler < save.rulerList.count;
}

} // namespace velmar
