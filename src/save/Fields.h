#pragma once

#include "save/CityRecord.h"
#include "save/FieldChanges.h"
#include "save/GeneralRecord.h"
#include "save/ReadBack.h"
#include "save/SaveLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

// The fields the editor knows, one row each: the name the history, the diff
// and velmar-sav use, where the field lies (from SaveLayout.h), how it is
// read and written, and the member of the record's struct it goes to. The
// record operations, the comparison of saves, the command line and the
// window's labels all go by these rows.
namespace velmar {

// A field, for whoever gives it a name of its own (the window's labels).
// Not stored: the history names fields by their names.
enum class FieldId {
    currentRuler,
    rulerCountByte,
    rulerSlot,
    domesticStock,
    stockCount,
    cityRuler,
    firstGeneral,
    reserveCap,
    reserve,
    population,
    defense,
    money,
    generalId,
    bodyTotal,
    bodyCurrent,
    skillTotal,
    skillCurrent,
    experience,
    level,
    force,
    intellect,
    smallSoldier1,
    smallSoldier2,
    bigSoldier1,
    bigSoldier2,
    tactic1,
    tactic2,
    tactic3,
    tactic4,
    troopTypes,
    serviceFlag,
    heldItem,
    formations,
    generalRuler,
    generalCity,
    nextInRuler,
    nextInCity,
};

// How a field's bytes are read.
enum class Decode { U8, U16, U32, I32, Id, Bytes };

// What a write does with a value equal to the one stored: encode it again,
// or keep the stored bytes (FF FF FF FF stays, where the byte-wise encoding
// of -1 would give FF 00 00 00).
enum class Unchanged { Rewritten, KeepsStoredBytes };

// One field of a record whose values go into an Edit (NoStruct for the
// header and the ruler records, which have none).
template <class Edit>
struct Field {
    FieldId id;
    const char* name;          // "force", "tactics[2]", "nextInCity"
    SaveLayout::Offset offset; // in the record (from the file's start for the header)
    int width;
    Decode decode;
    ValueKind kind = ValueKind::Number;
    // Where the value goes in Edit: a member, or an element of an array
    // member; none for a field the struct does not hold.
    std::int32_t Edit::*member = nullptr;
    std::array<std::int32_t, SaveLayout::General::tacticSlots> Edit::*array = nullptr;
    int element = 0;
    // How the record operations write it; none: only read.
    std::optional<FieldEncoding> written = std::nullopt;
    Unchanged unchanged = Unchanged::Rewritten;

    bool inStruct() const { return member || array; }
    std::int32_t& of(Edit& edit) const
    {
        return member ? edit.*member : (edit.*array)[static_cast<std::size_t>(element)];
    }
    std::int32_t of(const Edit& edit) const
    {
        return member ? edit.*member : (edit.*array)[static_cast<std::size_t>(element)];
    }
    // The name of the whole array for an element ("tactics" for
    // "tactics[2]"), else the field's own name.
    std::string_view groupName() const
    {
        const std::string_view whole = name;
        return whole.substr(0, whole.find('['));
    }
};

struct NoStruct { };
using PlainField = Field<NoStruct>;

namespace fields {

namespace General = SaveLayout::General;
namespace City = SaveLayout::City;
namespace Ruler = SaveLayout::Ruler;
using E = GeneralEdit;
using C = CityEdit;
constexpr int u8 = SaveLayout::u8Width;
constexpr int u16 = SaveLayout::u16Width;
constexpr int u32 = SaveLayout::u32Width;
constexpr int i32 = SaveLayout::i32Width;
constexpr auto byteWise2 = FieldEncoding::ByteWise2;

constexpr PlainField header[] = {
    {FieldId::currentRuler, "currentRuler", SaveLayout::currentRuler, u8, Decode::U8, ValueKind::RulerIndex},
    {FieldId::rulerCountByte, "rulerCountByte", SaveLayout::rulerCountByte, u8, Decode::U8},
};

constexpr PlainField ruler[] = {
    {FieldId::rulerSlot, "rulerSlot", Ruler::rulerSlot, u8, Decode::U8, ValueKind::Slot},
    {FieldId::domesticStock, "domesticStock", Ruler::domesticStock, Ruler::stockBytes, Decode::Bytes, ValueKind::Bytes},
    {FieldId::stockCount, "stockCount", Ruler::stockCount, u8, Decode::U8},
};

// In the order the city dialog and velmar-sav show them; the comparison of
// saves goes by offset (InFileOrder).
constexpr Field<CityEdit> city[] = {
    {FieldId::reserveCap, "reserveCap", City::reserveCap, u16, Decode::U16, ValueKind::Number, &C::reserveCap, nullptr,
     0, byteWise2},
    {FieldId::reserve, "reserve", City::reserve, u16, Decode::U16, ValueKind::Number, &C::reserve, nullptr, 0,
     byteWise2},
    {FieldId::money, "money", City::money, u32, Decode::U32, ValueKind::Number, &C::money, nullptr, 0,
     FieldEncoding::ByteWise4, Unchanged::KeepsStoredBytes},
    {FieldId::population, "population", City::population, i32, Decode::I32, ValueKind::Number, &C::population, nullptr,
     0, FieldEncoding::Raw4},
    {FieldId::defense, "defense", City::defense, u16, Decode::U16, ValueKind::Number, &C::defense, nullptr, 0,
     FieldEncoding::Raw2},
    {FieldId::cityRuler, "rulerIndex", City::rulerIndex, i32, Decode::I32, ValueKind::RulerIndex, &C::rulerIndex},
    {FieldId::firstGeneral, "firstGeneral", City::firstGeneral, i32, Decode::I32, ValueKind::Slot},
};

constexpr Field<GeneralEdit> Number(FieldId id, const char* name, SaveLayout::Offset offset, std::int32_t E::*member)
{
    return {id, name, offset, u16, Decode::U16, ValueKind::Number, member, nullptr, 0, byteWise2};
}

constexpr Field<GeneralEdit> Flags(FieldId id, const char* name, SaveLayout::Offset offset, std::int32_t E::*member,
                                   ValueKind kind)
{
    return {id, name, offset, u16, Decode::U16, kind, member, nullptr, 0, byteWise2};
}

constexpr Field<GeneralEdit> Tactic(FieldId id, const char* name, int element)
{
    const SaveLayout::Offset offset = General::tactics + element * u16;
    return {id, name, offset, u16, Decode::U16, ValueKind::Tactic, nullptr, &E::tactics, element, byteWise2};
}

// In file order, which is also the order velmar-sav shows them in.
constexpr Field<GeneralEdit> general[] = {
    {FieldId::generalId, "generalId", General::generalId, General::generalIdDigits, Decode::Id},
    Number(FieldId::bodyTotal, "bodyTotal", General::bodyTotal, &E::bodyTotal),
    Number(FieldId::bodyCurrent, "bodyCurrent", General::bodyCurrent, &E::bodyCurrent),
    Number(FieldId::skillTotal, "skillTotal", General::skillTotal, &E::skillTotal),
    Number(FieldId::skillCurrent, "skillCurrent", General::skillCurrent, &E::skillCurrent),
    {FieldId::experience, "experience", General::experience, u32, Decode::U32, ValueKind::Number, &E::experience,
     nullptr, 0, FieldEncoding::ByteWise4, Unchanged::KeepsStoredBytes},
    Number(FieldId::level, "level", General::level, &E::level),
    Number(FieldId::force, "force", General::force, &E::force),
    Number(FieldId::intellect, "intellect", General::intellect, &E::intellect),
    Number(FieldId::smallSoldier1, "smallSoldier1", General::smallSoldier1, &E::smallSoldier1),
    Number(FieldId::smallSoldier2, "smallSoldier2", General::smallSoldier2, &E::smallSoldier2),
    Number(FieldId::bigSoldier1, "bigSoldier1", General::bigSoldier1, &E::bigSoldier1),
    Number(FieldId::bigSoldier2, "bigSoldier2", General::bigSoldier2, &E::bigSoldier2),
    Tactic(FieldId::tactic1, "tactics[0]", 0),
    Tactic(FieldId::tactic2, "tactics[1]", 1),
    Tactic(FieldId::tactic3, "tactics[2]", 2),
    Tactic(FieldId::tactic4, "tactics[3]", 3),
    Flags(FieldId::troopTypes, "troopTypes", General::troopTypes, &E::troopTypes, ValueKind::TroopTypes),
    {FieldId::serviceFlag, "serviceFlag", General::serviceFlag, i32, Decode::I32},
    {FieldId::heldItem, "heldItem", General::heldItem, u16, Decode::U16, ValueKind::Item, &E::heldItem, nullptr, 0,
     byteWise2},
    Flags(FieldId::formations, "formations", General::formations, &E::formations, ValueKind::Formations),
    // Only read: a new city or ruler relinks other records (see Reassign.h).
    {FieldId::generalRuler, "rulerIndex", General::rulerIndex, i32, Decode::I32, ValueKind::RulerIndex, &E::rulerIndex},
    {FieldId::generalCity, "cityIndex", General::cityIndex, i32, Decode::I32, ValueKind::CityIndex, &E::cityIndex},
    {FieldId::nextInRuler, "nextInRuler", General::nextInRuler, i32, Decode::I32, ValueKind::Slot},
    {FieldId::nextInCity, "nextInCity", General::nextInCity, i32, Decode::I32, ValueKind::Slot},
};

template <class Edit, std::size_t N>
constexpr std::size_t CountWritten(const Field<Edit> (&table)[N])
{
    const auto written = [](const Field<Edit>& f) { return f.written.has_value(); };
    return static_cast<std::size_t>(std::count_if(table, table + N, written));
}

// The fields the record operations write, in file order: the write visits
// them as one pass over the record.
template <std::size_t Count, class Edit, std::size_t N>
constexpr std::array<Field<Edit>, Count> WrittenOf(const Field<Edit> (&table)[N])
{
    std::array<Field<Edit>, Count> out{};
    std::copy_if(table, table + N, out.begin(), [](const Field<Edit>& f) { return f.written.has_value(); });
    std::sort(out.begin(), out.end(), [](const Field<Edit>& a, const Field<Edit>& b) { return a.offset < b.offset; });
    return out;
}

template <class Edit, std::size_t N>
constexpr std::array<Field<Edit>, N> InFileOrder(const Field<Edit> (&table)[N])
{
    std::array<Field<Edit>, N> out{};
    std::copy(table, table + N, out.begin());
    std::sort(out.begin(), out.end(), [](const Field<Edit>& a, const Field<Edit>& b) { return a.offset < b.offset; });
    return out;
}

} // namespace fields

// The written members of GeneralEdit (19: tactics counts four) and CityEdit
// (5), in file order.
inline constexpr auto writtenGeneralFields = fields::WrittenOf<fields::CountWritten(fields::general)>(fields::general);
inline constexpr auto writtenCityFields = fields::WrittenOf<fields::CountWritten(fields::city)>(fields::city);

// Every known field of a record, in file order.
inline constexpr auto headerFieldsInFileOrder = fields::InFileOrder(fields::header);
inline constexpr auto rulerFieldsInFileOrder = fields::InFileOrder(fields::ruler);
inline constexpr auto cityFieldsInFileOrder = fields::InFileOrder(fields::city);
inline constexpr auto generalFieldsInFileOrder = fields::InFileOrder(fields::general);

// A field's value in bytes that hold it whole, at offset at; 0 for a byte
// string.
constexpr std::int64_t ValueAt(std::span<const std::uint8_t> bytes, SaveLayout::Offset at, Decode decode)
{
    const auto from = bytes.subspan(static_cast<std::size_t>(at));
    switch (decode) {
    case Decode::U8:
        return from[0];
    case Decode::U16:
        return DecodeU16(from.first<2>());
    case Decode::U32:
        return DecodeU32(from.first<4>());
    case Decode::I32:
        return DecodeI32(from.first<4>());
    case Decode::Id:
        return DecodeGeneralId(from.first<3>());
    case Decode::Bytes:
        break;
    }
    return 0;
}

namespace fields {
template <class Row, std::size_t n>
constexpr const Row& RowIn(const Row (&table)[n], FieldId id)
{
    for (const Row& field : table)
        if (field.id == id)
            return field;
    throw std::invalid_argument("no row for this field in the record's table");
}
} // namespace fields

// The row of a general's or a city's field.
constexpr const Field<GeneralEdit>& GeneralFieldRow(FieldId id)
{
    return fields::RowIn(fields::general, id);
}
constexpr const Field<CityEdit>& CityFieldRow(FieldId id)
{
    return fields::RowIn(fields::city, id);
}

// The field of a record kind with that name, as a change names it; none
// for a name no row has (a history written by a later version).
constexpr std::optional<FieldId> FindField(RecordKind record, std::string_view name)
{
    const auto find = [name](const auto& table) -> std::optional<FieldId> {
        for (const auto& field : table)
            if (name == field.name)
                return field.id;
        return std::nullopt;
    };
    switch (record) {
    case RecordKind::Header:
        return find(fields::header);
    case RecordKind::Ruler:
        return find(fields::ruler);
    case RecordKind::City:
        return find(fields::city);
    case RecordKind::General:
        break;
    }
    return find(fields::general);
}

} // namespace velmar
