#include "save/CityRecord.h"

#include "save/FieldIo.h"
#include "save/RecordIo.h"
#include "save/Stages.h"

#include <vector>

namespace velmar {

using namespace recordio;
namespace City = SaveLayout::City;
namespace Ruler = SaveLayout::Ruler;

namespace {

// Whether a city can be named: a save open, an index of 0 to 47.
EditResult CheckCityIndex(const SaveContext& save, int city)
{
    if (!save.file)
        return EditResult::NoFileOpen;
    if (city < 0 || city >= City::count)
        return EditResult::CityOutOfRange;
    return EditResult::Done;
}

// Whether a city's record can be written: named, and held whole.
EditResult CheckCity(SaveContext& save, int city)
{
    if (const EditResult check = CheckCityIndex(save, city); check != EditResult::Done)
        return check;
    if (!HoldsCity(save.file->length(), city))
        return EditResult::RecordCutShort;
    return EditResult::Done;
}

} // namespace

EditResult ReadCity(SaveContext& save, int city, CityEdit& out)
{
    if (const EditResult check = CheckCityIndex(save, city); check != EditResult::Done)
        return check;
    // The whole record in one read; one the end of the file cuts short
    // comes back short.
    std::array<std::uint8_t, City::recordSize> bytes;
    if (ReadArea(*save.file, City::Record(city), bytes) < bytes.size())
        return EditResult::RecordCutShort;

    CityEdit read;
    ReadFields(bytes, fields::city, read);
    out = read;
    return EditResult::Done;
}

EditResult WriteCity(SaveContext& save, int city, const CityEdit& values)
{
    return Transact(save, EditKind::Edit,
                    [&](StagedSave& staged) { return stages::CityValues(staged.context(), city, values); });
}

EditResult stages::CityValues(SaveContext& save, int city, const CityEdit& values)
{
    if (const EditResult check = CheckCity(save, city); check != EditResult::Done)
        return check;
    WriteFields(*save.file, City::Record(city), writtenCityFields, values);
    return EditResult::Done;
}

int ReadCurrentRuler(SaveContext& save)
{
    FileAccess& file = RequireFile(save.file);
    file.seekTo(SaveLayout::currentRuler);
    return ReadU8(file);
}

EditResult FillDomesticStock(SaveContext& save)
{
    return Transact(save, EditKind::Edit, [&](StagedSave& staged) { return stages::StockFill(staged.context()); });
}

EditResult stages::StockFill(SaveContext& save)
{
    if (!save.file)
        return EditResult::NoFileOpen;
    FileAccess& file = *save.file;
    const int ruler = ReadCurrentRuler(save);
    file.seekTo(SaveLayout::rulerCountByte);
    const int present = ReadU8(file);

    const Offset record = Ruler::Record(ruler);
    // The fill writes up to and including stockCount; that must stay clear
    // of the city area, which the higher ruler records overlap.
    if (ruler >= present || record + Ruler::stockCount + SaveLayout::u8Width > City::areaStart)
        return EditResult::NoStockRecord;
    if (!Holds(file.length(), record, Ruler::recordSize))
        return EditResult::RecordCutShort;

    std::vector<std::uint8_t> stock;
    stock.reserve(Ruler::stockBytes);
    for (int item = 1; item <= Ruler::stockItems; ++item)
        stock.insert(stock.end(), Ruler::stockRepeats, static_cast<std::uint8_t>(item));

    file.seekTo(record + Ruler::domesticStock);
    file.write(stock);
    file.seekTo(record + Ruler::stockCount);
    const std::uint8_t count = Ruler::stockBytes;
    file.write(std::span(&count, 1));
    return EditResult::Done;
}

} // namespace velmar
