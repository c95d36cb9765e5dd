#pragma once

#include "cli/NameText.h"
#include "save/FieldValues.h"
#include "save/Fields.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The values the command line gives: numbers, names of the tables' entries,
// and the NAME=VALUE of --set, checked against the fields' table before the
// save is opened.
namespace velmar::cli {

// A whole decimal number that fits in 32 bits, with an optional sign.
std::int32_t ParseNumber(const std::string& text, const std::string& what);

// A usage error for a name no entry of the kind has, with the closest names.
[[noreturn]] void UnknownName(NameKind kind, const std::string& name, const std::string& what);

// A refusal (exit 2) of a text that names several entries equally well:
// the candidates, each with its number and name ("slot 4 司马懿"), and what
// to give instead.
[[noreturn]] void SeveralNamed(const std::string& where, const std::string& text,
                               const std::vector<std::string>& candidates, const std::string& number);

// A number, or a name of an entry of the kind: its whole name, or the start,
// a part, the pinyin or the initials that name one entry best.
int CodeOrNumber(NameKind kind, const std::string& text, const std::string& what);

// One value given by --set, with the row of its field, for the write and
// for the check that it reads back as given. The bits in keptBits stay as
// stored (flags given by name keep the bits that have no name). A number
// field's value may be a change of what it holds, or its largest value.
template <class Edit>
struct Change {
    const Field<Edit>* field;
    std::int32_t value;
    std::int32_t keptBits = 0;
    ValueForm form = ValueForm::Absolute;
};

// The --set values of a command; record ("general", "city") for the
// message about a name no field has.
template <class Edit>
std::vector<Change<Edit>> ParseChanges(const std::vector<std::string>& assignments, std::span<const Field<Edit>> table,
                                       const std::string& record);

// Puts the changes into edit; returns them as the values written, for the
// check that each reads back as written.
template <class Edit>
std::vector<Change<Edit>> Apply(const std::vector<Change<Edit>>& changes, Edit& edit)
{
    std::vector<Change<Edit>> written;
    for (const Change<Edit>& change : changes) {
        std::int32_t& member = change.field->of(edit);
        const std::int32_t value = ValueToWrite({change.form, change.value}, member, LargestValue(*change.field));
        member = (member & change.keptBits) | (value & ~change.keptBits);
        written.push_back({change.field, value, change.keptBits});
    }
    return written;
}

// The names --set takes, for the help text: "tactics=A,B,C,D" for an array.
template <class Edit>
std::vector<std::string> SetNames(std::span<const Field<Edit>> table);

extern template std::vector<Change<GeneralEdit>> ParseChanges(const std::vector<std::string>&,
                                                              std::span<const Field<GeneralEdit>>, const std::string&);
extern template std::vector<Change<CityEdit>> ParseChanges(const std::vector<std::string>&,
                                                           std::span<const Field<CityEdit>>, const std::string&);
// The window's labels of those names, in the same order: "武将计" for tactics.
template <class Edit>
std::vector<std::string> SetLabels(std::span<const Field<Edit>> table);

extern template std::vector<std::string> SetNames(std::span<const Field<GeneralEdit>>);
extern template std::vector<std::string> SetLabels(std::span<const Field<GeneralEdit>>);
extern template std::vector<std::string> SetLabels(std::span<const Field<CityEdit>>);
extern template std::vector<std::string> SetNames(std::span<const Field<CityEdit>>);

} // namespace velmar::cli
