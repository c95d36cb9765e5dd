/*
 * Turns the NAME=VALUE texts of --set into changes for a record's field table. Each assignment is
 * split at its first '=' and matched to the written fields that carry that name or window label.
 * Its value is then parsed by the field's kind into a number with its form, an entry's code, or
 * flag bits. An array takes one comma-separated value per element, in element order. Bad input is
 * reported through Usage or Refuse, with the closest fields or names where there are any. SetNames
 * and SetLabels list the same fields in the same order for the help text.
 */
#include "cli/SetValues.h"

#include "cli/Output.h"
#include "cli/Refusals.h"
#include "save/FieldLabels.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace velmar::cli {

namespace {

// Empty when no name is close, so callers can always append it to a message.
std::string ClosestText(NameKind kind, const std::string& name)
{
    std::string text;
    for (const std::string& closest : ClosestNames(kind, name))
        text += (text.empty() ? "; the closest names: " : ", ") + closest;
    return text;
}

// NAME=VALUE of a --set option.
std::pair<std::string, std::string> SplitAssignment(const std::string& assignment)
{
    // Only the first '=' splits, so "a=b=c" gives name "a" and value "b=c". An empty value passes
    // here and is refused later by the value's parser.
    const std::size_t equals = assignment.find('=');
    if (equals == 0 || equals == std::string::npos)
        Usage("--set takes NAME=VALUE, not '" + PrintableText(assignment) + "'");
    return {assignment.substr(0, equals), assignment.substr(equals + 1)};
}

// A field named twice in one command would leave which value wins to chance.
void RequireOnce(std::set<std::string>& seen, const std::string& field)
{
    if (!seen.insert(field).second)
        Usage("--set names " + field + " twice");
}

// The window's label of a --set name: 武力 for force; for an array, its
// elements' label without their numbers (武将计 for 武将计1 to 武将计4).
template <class Edit>
std::string GroupLabel(const Field<Edit>& field)
{
    std::string label = FieldLabelText(field.id);
    // Only arrays lose trailing digits, so a plain field whose label ends in a digit keeps it.
    if (field.array)
        while (!label.empty() && label.back() >= '0' && label.back() <= '9')
            label.pop_back();
    return label;
}

// The rows a --set name (or the window's label of one) gives a value to: a
// written field, or every element of an array ("tactics").
template <class Edit>
std::vector<const Field<Edit>*> SetRows(std::span<const Field<Edit>> table, std::string_view name)
{
    std::vector<const Field<Edit>*> rows;
    for (const Field<Edit>& field : table)
        if (field.written && (field.groupName() == name || GroupLabel(field) == name))
            rows.push_back(&field);
    return rows;
}

// The --set names closest to one that no field has, in both forms: "force
// (武力)".
template <class Edit>
std::string ClosestFields(std::span<const Field<Edit>> table, const std::string& name)
{
    std::vector<std::vector<std::string>> spellings;
    std::vector<std::string> shown;
    for (const Field<Edit>& field : table) {
        // Skipping elements after the first lists each array once, under its group name.
        if (!field.written || field.element > 0)
            continue;
        spellings.push_back({std::string(field.groupName()), GroupLabel(field)});
        shown.push_back(std::string(field.groupName()) + " (" + GroupLabel(field) + ")");
    }
    std::string text;
    // ClosestOf gives positions into spellings, and shown was filled in step with it, so the same
    // position picks the text to show.
    for (const std::size_t closest : ClosestOf(spellings, name))
        text += (text.empty() ? "; the closest: " : ", ") + shown[closest];
    return text;
}

// How an array's codes are given: "A,B,C,D" for four.
std::string CodesForm(std::size_t count)
{
    std::string form;
    for (std::size_t i = 0; i < count; ++i)
        form += (i ? "," : "") + std::string(1, static_cast<char>('A' + i));
    return form;
}

std::string CountWord(std::size_t count)
{
    // Index 0 is "no". Counts from nine on are printed as digits.
    constexpr const char* words[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight"};
    return count < std::size(words) ? words[count] : std::to_string(count);
}

// The names a field's values may be given by; none for plain numbers.
std::optional<NameKind> NameKindOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Item:
        return NameKind::Item;
    case ValueKind::Tactic:
        return NameKind::Tactic;
    case ValueKind::TroopTypes:
        return NameKind::TroopType;
    case ValueKind::Formations:
        return NameKind::Formation;
    default:
        return std::nullopt;
    }
}

std::string ValueErrorText(GivenValueError error)
{
    switch (error) {
    case GivenValueError::TwoSigns:
        return "one sign at most in a number";
    case GivenValueError::OutOfRange:
        return "not a whole 32-bit number";
    case GivenValueError::NotANumber:
        break;
    }
    return "not a whole 32-bit number, +N, -N or max";
}

} // namespace

std::int32_t ParseNumber(const std::string& text, const std::string& what)
{
    // Counts the leading '+'/'-' characters: "-5" gives 1, while "+-5" gives 2 and is refused. A
    // text of signs alone gives npos and fails in from_chars instead.
    const std::size_t signs = text.find_first_not_of("+-");
    if (signs != std::string::npos && signs > 1)
        Usage(what + ": one sign at most in a number, not '" + PrintableText(text) + "'");
    std::string digits = text;
    // from_chars takes a leading '-' but not '+', so a single plus is dropped first.
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // A stop before the end refuses trailing text such as "12a". Values outside int32 come back as
    // an error code.
    if (digits.empty() || error != std::errc{} || stop != end)
        Usage(what + ": not a whole 32-bit number: '" + PrintableText(text) + "'");
    return value;
}

void UnknownName(NameKind kind, const std::string& name, const std::string& what)
{
    Usage(what + ": no " + KindWord(kind) + " is called '" + PrintableText(name) + "'" + ClosestText(kind, name));
}

void SeveralNamed(const std::string& where, const std::string& text, const std::vector<std::string>& candidates,
                  const std::string& number)
{
    std::string list;
    for (const std::string& candidate : candidates)
        list += (list.empty() ? "" : ", ") + candidate;
    Refuse(where + ": '" + PrintableText(text) + "' names " + std::to_string(candidates.size())
           + " equally well: " + list + "; give more of the name or the " + number + "; nothing was written");
}

int CodeOrNumber(NameKind kind, const std::string& text, const std::string& what)
{
    if (LooksLikeNumber(text))
        return ParseNumber(text, what);
    const std::vector<NamedCode> matches = BestMatches(kind, text);
    // Exactly one best match is taken. Neither UnknownName nor SeveralNamed returns, as their
    // declarations are [[noreturn]], so no value is returned after them.
    if (matches.size() == 1)
        return matches.front().code;
    if (matches.empty())
        UnknownName(kind, text, what);
    std::vector<std::string> candidates;
    for (const NamedCode& match : matches)
        candidates.push_back(std::string(KindWord(kind)) + " " + std::to_string(match.code) + " " + match.name);
    SeveralNamed(what, text, candidates, "number");
}

namespace {

// A --set value: a number, or a name of the field's table. Flags go by
// their names, apart by commas: the named ones set, the other flags that
// have a name cleared, the bits without a name kept as stored.
template <class Edit>
Change<Edit> ParseValue(const Field<Edit>& row, const std::string& text, const std::string& what)
{
    const std::optional<NameKind> kind = NameKindOf(row.kind);
    const ParsedValue number = ParseGivenValue(text);
    // A plain number field takes every form ParseGivenValue accepts, including relative changes
    // and max, with no kept bits.
    if (!kind) {
        if (!number.value)
            Usage(what + ": " + ValueErrorText(number.error) + ": '" + PrintableText(text) + "'");
        return {&row, number.value->number, 0, number.value->form};
    }
    // A field of named entries takes only an absolute number. Text with two signs is refused here
    // with this message rather than as an unknown name.
    if (number.value ? number.value->form != ValueForm::Absolute : number.error == GivenValueError::TwoSigns)
        Usage(what + ": '" + PrintableText(text) + "': +N, -N and max change numbers; " + what
              + " takes codes or names");
    // A number given outright replaces every bit, as keptBits stays 0.
    if (LooksLikeNumber(text))
        return {&row, ParseNumber(text, what)};
    if (*kind != NameKind::TroopType && *kind != NameKind::Formation)
        return {&row, CodeOrNumber(*kind, text, what)};
    // Worked example: if the named flags are 1, 2 and 4, named is 7. Giving the names of 1 and 4
    // yields value 5 and keptBits ~7, so Apply keeps the stored bits from 8 up and sets the low
    // three to 101.
    std::int32_t named = 0, value = 0;
    for (const NamedCode& flag : NamesOf(*kind))
        named |= flag.code;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // With no comma left, substr takes the rest of the text. An empty piece between two commas
        // goes to CodeOfName as an empty name.
        const std::string name = text.substr(start, comma - start);
        const std::optional<int> bit = CodeOfName(*kind, name);
        if (!bit)
            UnknownName(*kind, name, what);
        value |= *bit;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return {&row, value, ~named};
}

} // namespace

template <class Edit>
std::vector<Change<Edit>> ParseChanges(const std::vector<std::string>& assignments, std::span<const Field<Edit>> table,
                                       const std::string& record)
{
    std::vector<Change<Edit>> changes;
    std::set<std::string> seen;
    for (const std::string& assignment : assignments) {
        const auto [name, value] = SplitAssignment(assignment);
        const std::vector<const Field<Edit>*> rows = SetRows(table, name);
        if (rows.empty())
            Usage("no " + record + " field is called '" + PrintableText(name) + "'" + ClosestFields(table, name));
        // Keyed by group name, so "force" and its label count as the same field for the duplicate
        // check.
        RequireOnce(seen, std::string(rows.front()->groupName())); // by its name or its label
        if (!rows.front()->array) {
            changes.push_back(ParseValue(*rows.front(), value, name));
            continue;
        }
        std::size_t start = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::size_t comma = value.find(',', start);
            // Each element but the last needs a following comma, and the last needs none. With
            // four rows, "1,2,3" finds no comma at i=2 and is refused, and "1,2,3,4,5" finds one
            // at i=3 and is refused.
            if ((comma == std::string::npos) != (i + 1 == rows.size()))
                Usage(name + " takes " + CountWord(rows.size()) + " codes, " + CodesForm(rows.size()));
            changes.push_back(ParseValue(*rows[i], value.substr(start, comma - start), name));
            start = comma + 1;
        }
    }
    // The warnings name the plain fields first, then an array's codes.
    std::stable_partition(changes.begin(), changes.end(), [](const Change<Edit>& c) { return !c.field->array; });
    return changes;
}

template <class Edit>
std::vector<std::string> SetLabels(std::span<const Field<Edit>> table)
{
    std::vector<std::string> labels;
    for (const Field<Edit>& field : table)
        if (field.written && field.element == 0)
            labels.push_back(GroupLabel(field));
    return labels;
}

template <class Edit>
std::vector<std::string> SetNames(std::span<const Field<Edit>> table)
{
    std::vector<std::string> names;
    for (const Field<Edit>& field : table) {
        if (!field.written || field.element > 0)
            continue;
        // The row count of the group sets how many codes the help shows, e.g. "=A,B,C,D" for four.
        const std::size_t rows = SetRows(table, field.groupName()).size();
        names.push_back(std::string(field.groupName()) + (field.array ? "=" + CodesForm(rows) : ""));
    }
    return names;
}

// These instantiations back the extern template declarations in the header, so other files link to
// these copies for the general and city tables.
template std::vector<Change<GeneralEdit>> ParseChanges(const std::vector<std::string>&,
                                                       std::span<const Field<GeneralEdit>>, const std::string&);
template std::vector<Change<CityEdit>> ParseChanges(const std::vector<std::string>&, std::span<const Field<CityEdit>>,
                                                    const std::string&);
template std::vector<std::string> SetNames(std::span<const Field<GeneralEdit>>);
template std::vector<std::string> SetLabels(std::span<const Field<GeneralEdit>>);
template std::vector<std::string> SetLabels(std::span<const Field<CityEdit>>);
template std::vector<std::string> SetNames(std::span<const Field<CityEdit>>);

} // namespace velmar::cli
