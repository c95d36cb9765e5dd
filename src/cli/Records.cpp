/*
 * Builds the Records that commands print for generals, cities and warnings, adding beside each
 * coded field the names its codes stand for. AddFields walks a field table and, for kinds listed
 * in nameKeys, appends a name entry after the field. NameValue turns a single code into a name, a
 * list of flag names, or null. General and city names are converted from GBK once per index in
 * function-local arrays through Remembered, since the same names repeat across the roster's rows.
 * SenseWarningText words each sense warning as one line.
 */
#include "cli/Records.h"

#include "cli/NameText.h"
#include "data/ReferenceTables.h"
#include "save/Fields.h"
#include "save/Names.h"
#include "text/GbkText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace velmar::cli {

namespace {

// A table's name, converted once a run: the roster names a ruler and a
// city on every row, and each conversion costs more than the row's reading.
template <std::size_t N, class Convert>
std::string Remembered(std::array<std::optional<std::string>, N>& made, int index, Convert convert)
{
    // An index outside the array is converted on every call and never cached, so the array is
    // never indexed out of range.
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return convert();
    std::optional<std::string>& name = made[static_cast<std::size_t>(index)];
    // The first call for an index converts; later calls return the cached string.
    if (!name)
        name = convert();
    return *name;
}

} // namespace

std::string NameOf(int generalId)
{
    // Static, so the cache lasts the whole run and is shared by every call.
    static std::array<std::optional<std::string>, generalNameCount> made;
    return Remembered(made, generalId, [&] { return GbkToUtf8(GeneralNameOf(generalId)); });
}

namespace {

// The key of the names printed beside the codes of a kind of value.
struct NameKey {
    ValueKind kind;
    const char* key;
};
constexpr NameKey nameKeys[] = {
    {ValueKind::CityIndex, "cityName"},        {ValueKind::RulerIndex, "rulerName"},
    {ValueKind::Item, "heldItemName"},         {ValueKind::Tactic, "tacticNames"},
    {ValueKind::TroopTypes, "troopTypeNames"}, {ValueKind::Formations, "formationNames"},
};

const char* NameKeyOf(ValueKind kind)
{
    // A kind with no entry returns nullptr, and its field gets no name column.
    for (const NameKey& key : nameKeys)
        if (key.kind == kind)
            return key.key;
    return nullptr;
}

std::string ItemName(std::int32_t code)
{
    const int record = FindItemByCode(code);
    // An unknown code gives an empty string, which NameValue turns into null.
    return record < 0 ? std::string() : TableName(ItemTable[static_cast<std::size_t>(record)].name);
}

std::string TacticName(std::int32_t code)
{
    const int record = FindTacticByCode(code);
    return record < 0 ? std::string() : TableName(TacticTable[static_cast<std::size_t>(record)].name);
}

// The names of the flags set in a word.
std::vector<std::string> FlagNamesOf(NameKind kind, std::int32_t word)
{
    std::vector<std::string> names;
    // Every flag whose bit is set is named, in table order, so a word with two bits gives two
    // names; a flag whose code is 0 never matches.
    for (const NamedCode& flag : NamesOf(kind))
        if ((word & flag.code) != 0)
            names.push_back(flag.name);
    return names;
}

std::string RulerName(const SaveContext& save, std::int32_t ruler)
{
    const int id = RulerGeneralId(save, ruler);
    // A negative ID means the ruler index names no general, which gives an empty name.
    return id < 0 ? std::string() : NameOf(id);
}

std::string CityNameOf(std::int32_t city)
{
    static std::array<std::optional<std::string>, cityCount> made;
    return Remembered(made, city, [&] {
        // The range is checked again because Remembered calls convert for out-of-range indexes
        // too.
        return city >= 0 && city < cityCount ? TableName(CityNames[static_cast<std::size_t>(city)]) : std::string();
    });
}

} // namespace

Value NameValue(const SaveContext& save, ValueKind kind, std::int32_t code)
{
    std::string name;
    switch (kind) {
    case ValueKind::CityIndex:
        name = CityNameOf(code);
        break;
    case ValueKind::RulerIndex:
        name = RulerName(save, code);
        break;
    case ValueKind::Item:
        name = ItemName(code);
        break;
    case ValueKind::TroopTypes:
        // Flag kinds return a list, possibly empty, never null. Kinds without a case, Tactic among
        // them, fall to null below.
        return FlagNamesOf(NameKind::TroopType, code);
    case ValueKind::Formations:
        return FlagNamesOf(NameKind::Formation, code);
    default:
        break;
    }
    return name.empty() ? Value(nullptr) : Value(name);
}

namespace {

// The members of a record's struct, in the table's order; an array as one
// value under its own name. The names of the codes follow their codes.
template <class Edit>
void AddFields(Record& record, std::span<const Field<Edit>> table, const Edit& edit, const SaveContext& save)
{
    for (const Field<Edit>& field : table) {
        // Members outside the struct are skipped, as are array elements after the first, since the
        // array is printed once, whole, under its group name.
        if (!field.inStruct() || field.element > 0)
            continue;
        const char* nameKey = NameKeyOf(field.kind);
        if (field.array) {
            const auto& values = edit.*field.array;
            std::vector<std::int64_t> numbers(values.begin(), values.end());
            record.emplace_back(std::string(field.groupName()), std::move(numbers));
            if (nameKey) {
                std::vector<std::string> names;
                // The names of an array's codes always go through TacticName, whatever the field's
                // kind.
                for (const std::int32_t code : values)
                    names.push_back(TacticName(code));
                record.emplace_back(nameKey, std::move(names));
            }
        } else {
            // A scalar field is added, followed by its name when its kind has a key.
            record.emplace_back(field.name, field.of(edit));
            if (nameKey)
                record.emplace_back(nameKey, NameValue(save, field.kind, field.of(edit)));
        }
    }
}

} // namespace

Record GeneralRecordOf(const SaveContext& save, int slot, const GeneralEdit& edit)
{
    const int id = save.roster.ids[static_cast<std::size_t>(slot)];
    Record record{{"slot", slot}, {"id", id}, {"name", NameOf(id)}};
    AddFields<GeneralEdit>(record, fields::general, edit, save);
    return record;
}

Record FullRecordOf(const SaveContext& save, int slot, const GeneralEdit& edit)
{
    Record record = GeneralRecordOf(save, slot, edit);
    // Moves the identity, ruler and city entries to the front, keeping their order and the order
    // of the rest. For example, slot, id, name, a, cityIndex, cityName becomes slot, id, name,
    // cityIndex, cityName, a.
    const auto placed = std::stable_partition(record.begin(), record.end(), [](const auto& entry) {
        return entry.first == "slot" || entry.first == "id" || entry.first == "name" || entry.first == "rulerIndex"
            || entry.first == "rulerName" || entry.first == "cityIndex" || entry.first == "cityName";
    });
    static_cast<void>(placed);
    return record;
}

Record CityRecordOf(const SaveContext& save, int city, const CityEdit& edit)
{
    Record record{{"city", city}, {"name", CityNameOf(city)}};
    AddFields<CityEdit>(record, fields::city, edit, save);
    return record;
}

std::string SenseWarningText(const SaveContext& save, const SenseWarning& warning)
{
    const auto general = [&](int slot) {
        // The name is shown only for a slot in the roster; otherwise the text is just "(slot 7)".
        const std::string name
            = IsRosterSlot(save, slot) ? NameOf(save.roster.ids[static_cast<std::size_t>(slot)]) + " " : "";
        return name + "(slot " + std::to_string(slot) + ")";
    };
    const auto ruler = [&](int index) {
        const std::string name = RulerName(save, index);
        // A ruler without a name is shown as "ruler 3".
        return name.empty() ? "ruler " + std::to_string(index) : name;
    };
    const std::string risk = ": the game may fail over it";
    // Only InAnotherRulersCity gets the city wording; every other kind is described as one item
    // held by several generals.
    if (warning.kind == SenseWarning::Kind::InAnotherRulersCity)
        return general(warning.slots.front()) + " of " + ruler(warning.generalRuler) + " stands in "
            + CityNameOf(warning.city) + ", which " + ruler(warning.cityRuler) + " holds" + risk;
    const std::string item = ItemName(warning.item);
    // Reads, for example, "item 57, is held by 2 generals: A (slot 3), B (slot 9): the game may
    // fail over it", with the item's name before "item" when the table has one.
    std::string text = (item.empty() ? "item " : item + ", item ") + std::to_string(warning.item) + ", is held by "
        + std::to_string(warning.slots.size()) + " generals:";
    for (std::size_t i = 0; i < warning.slots.size(); ++i)
        text += (i == 0 ? " " : ", ") + general(warning.slots[i]);
    return text + risk;
}

} // namespace velmar::cli
