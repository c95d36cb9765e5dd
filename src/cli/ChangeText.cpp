/*
 * Turns a diff of two saves, the link problems found in a save, and a history record into
 * command-line output: text lines for people and key-value records for machine output. Field
 * changes that follow one another for the same record kind and index become one line; byte runs
 * outside the known fields come after them. Names come from the general names and the reference
 * tables, with the number shown where no name is found. The problem texts read the save's bytes to
 * name slots and rulers and to report the index a general really holds.
 */
#include "cli/ChangeText.h"

#include "cli/NameText.h"
#include "data/ReferenceTables.h"
#include "text/GbkText.h"

namespace velmar::cli {

namespace {

std::string GeneralName(int id)
{
    // GeneralNameOf gives GBK text; it is converted to UTF-8 for printing.
    return GbkToUtf8(GeneralNameOf(id));
}

std::string CityName(std::int64_t city)
{
    // An index below zero or at cityCount and above gives an empty name, which callers take as "no
    // name" and fall back to the number.
    return city >= 0 && city < cityCount ? TableName(CityNames[static_cast<std::size_t>(city)]) : std::string();
}

const char* RecordKindName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Header:
        return "header";
    case RecordKind::Ruler:
        return "ruler";
    case RecordKind::City:
        return "city";
    case RecordKind::General:
        break;
    }
    // A value matching no case, as well as General, reaches this return, so every path gives a
    // name.
    return "general";
}

std::string Label(const FieldChange& change)
{
    // The general's name comes from subjectId, not index: with a negative subjectId a general
    // reads "#3 (slot 3)" and a ruler "ruler 3" with nothing after it.
    const std::string index = std::to_string(change.index);
    const std::string name = change.subjectId >= 0 ? GeneralName(change.subjectId) : std::string();
    switch (change.record) {
    case RecordKind::Header:
        return "header";
    case RecordKind::Ruler:
        return "ruler " + index + (name.empty() ? "" : " (" + name + ")");
    case RecordKind::City:
        return CityName(change.index) + " (city " + index + ")";
    case RecordKind::General:
        break;
    }
    return (name.empty() ? "#" + index : name) + " (slot " + index + ")";
}

// The general's city and ruler go by the names of the general command's options.
std::string FieldName(const FieldChange& change)
{
    // A field FindField cannot find gives no FieldId, which equals no option, so the field keeps
    // the text the diff holds.
    const std::optional<FieldId> field = FindField(change.record, change.field);
    for (const FieldOption& option : generalFieldOptions)
        if (field == option.field)
            return option.name;
    return change.field;
}

// An item's or a tactic's name beside its code, as the general command
// prints them: "12 (孙子兵法)"; the code alone where no record has it.
std::string CodeText(ValueKind kind, std::int64_t value)
{
    const int code = static_cast<int>(value);
    const int record = kind == ValueKind::Item ? FindItemByCode(code) : FindTacticByCode(code);
    const auto index = static_cast<std::size_t>(record);
    // The lookup gives a negative record where no item or tactic has the code; the index is used
    // only when record is zero or more.
    const std::string name = record < 0 ? std::string()
        : kind == ValueKind::Item       ? TableName(ItemTable[index].name)
                                        : TableName(TacticTable[index].name);
    return std::to_string(value) + (name.empty() ? "" : " (" + name + ")");
}

std::string ValueText(ValueKind kind, std::int64_t value, int id)
{
    switch (kind) {
    case ValueKind::Item:
    case ValueKind::Tactic:
        return CodeText(kind, value);
    case ValueKind::CityIndex: {
        const std::string name = CityName(value);
        return name.empty() ? std::to_string(value) : name;
    }
    // A ruler field is named through the id of the ruler's general, not through its raw value; the
    // value shows only when there is no id.
    case ValueKind::RulerIndex: // -1 serves no ruler; another index without a ruler goes by its number
        if (id >= 0)
            return GeneralName(id);
        return value < 0 ? "(free)" : "#" + std::to_string(value);
    // A slot field shows only the general in it, named by id, and never the slot number.
    case ValueKind::Slot:
        return id >= 0 ? GeneralName(id) : "(none)";
    default:
        return std::to_string(value);
    }
}

std::string FieldText(const FieldChange& change)
{
    // Byte fields are not printed by value; only whether the new bytes are a filled stock.
    if (change.kind == ValueKind::Bytes)
        return FieldName(change) + (IsFilledStock(change.afterBytes) ? " filled" : " changed");
    return FieldName(change) + " " + ValueText(change.kind, change.before, change.beforeId) + " -> "
        + ValueText(change.kind, change.after, change.afterId);
}

std::string RunText(const ByteRun& run, const SaveDiff& diff)
{
    // A run that starts at the shorter length of a save whose length changed stands for that
    // change: before 1000 and after 1004 bytes, a run at 1000 prints "length 1000 -> 1004".
    // Otherwise the last byte is offset + size - 1: offset 40, size 3 prints "bytes 40 to 42 (3
    // bytes)".
    const std::int64_t shorter = std::min(diff.beforeLength, diff.afterLength);
    if (run.offset == shorter && diff.beforeLength != diff.afterLength)
        return "length " + std::to_string(diff.beforeLength) + " -> " + std::to_string(diff.afterLength);
    return "bytes " + std::to_string(run.offset) + " to " + std::to_string(run.offset + run.size - 1) + " ("
        + std::to_string(run.size) + (run.size == 1 ? " byte" : " bytes") + ") outside the known fields";
}

std::string SlotName(std::span<const std::uint8_t> bytes, int slot)
{
    // A slot without a general id is shown as "#5 (slot 5)".
    const int id = GeneralIdOfSlot(bytes, slot);
    return (id >= 0 ? GeneralName(id) : "#" + std::to_string(slot)) + " (slot " + std::to_string(slot) + ")";
}

std::string CityText(std::int64_t city)
{
    const std::string name = CityName(city);
    return "city " + std::to_string(city) + (name.empty() ? "" : " (" + name + ")");
}

std::string RulerText(std::span<const std::uint8_t> bytes, std::int64_t ruler)
{
    const int id = GeneralIdOfRuler(bytes, ruler);
    return "ruler " + std::to_string(ruler) + (id >= 0 ? " (" + GeneralName(id) + ")" : "");
}

const char* ProblemKindName(LinkProblem::Kind kind)
{
    // These names are the "kind" values of the machine records from ProblemRecords.
    switch (kind) {
    case LinkProblem::Kind::CityListCycles:
        return "cityListCycles";
    case LinkProblem::Kind::RulerChainCycles:
        return "rulerChainCycles";
    case LinkProblem::Kind::MissingFromCityList:
        return "missingFromCityList";
    case LinkProblem::Kind::InForeignCityList:
        return "inForeignCityList";
    case LinkProblem::Kind::MissingFromRulerChain:
        return "missingFromRulerChain";
    case LinkProblem::Kind::InForeignRulerChain:
        break;
    }
    return "inForeignRulerChain";
}

} // namespace

std::vector<std::string> ChangeLines(const SaveDiff& diff)
{
    std::vector<std::string> lines;
    // i jumps to j, the first change of another record, so neighbouring changes of one record
    // share a line: two changes of slot 3 then one of city 5 give two lines. Changes of one record
    // that are not next to each other in diff.fields get separate lines.
    for (std::size_t i = 0; i < diff.fields.size();) {
        const FieldChange& first = diff.fields[i];
        std::string line = Label(first) + ": ";
        std::size_t j = i;
        for (; j < diff.fields.size() && diff.fields[j].record == first.record && diff.fields[j].index == first.index;
             ++j)
            line += (j > i ? ", " : "") + FieldText(diff.fields[j]);
        lines.push_back(line);
        i = j;
    }
    for (const ByteRun& run : diff.otherBytes)
        lines.push_back(RunText(run, diff));
    return lines;
}

std::vector<Record> ChangeRecords(const SaveDiff& diff)
{
    std::vector<Record> records;
    for (const FieldChange& change : diff.fields) {
        Record record{{"record", RecordKindName(change.record)},
                      {"index", change.index},
                      {"label", Label(change)},
                      {"field", change.field}};
        // Byte fields carry every byte as a number in a list; other fields carry raw values plus
        // the names ValueText gives them.
        if (change.kind == ValueKind::Bytes) {
            record.emplace_back("before",
                                std::vector<std::int64_t>(change.beforeBytes.begin(), change.beforeBytes.end()));
            record.emplace_back("after", std::vector<std::int64_t>(change.afterBytes.begin(), change.afterBytes.end()));
        } else {
            record.emplace_back("before", static_cast<long long>(change.before));
            record.emplace_back("after", static_cast<long long>(change.after));
            record.emplace_back("beforeName", ValueText(change.kind, change.before, change.beforeId));
            record.emplace_back("afterName", ValueText(change.kind, change.after, change.afterId));
        }
        records.push_back(std::move(record));
    }
    // Runs outside the known fields become records of their own, marked "bytes", with the same
    // label as the text output.
    for (const ByteRun& run : diff.otherBytes)
        records.push_back({{"record", "bytes"},
                           {"offset", static_cast<long long>(run.offset)},
                           {"size", static_cast<long long>(run.size)},
                           {"label", RunText(run, diff)}});
    return records;
}

std::string ProblemText(const LinkProblem& problem, std::span<const std::uint8_t> bytes)
{
    // The links are read from the same bytes, so the foreign-list cases can print the index the
    // general actually holds next to the list it sits in.
    const SaveLinks links(bytes);
    switch (problem.kind) {
    case LinkProblem::Kind::CityListCycles:
        return CityText(problem.list) + ": its general list cycles";
    case LinkProblem::Kind::RulerChainCycles:
        return RulerText(bytes, problem.list) + ": its chain of generals cycles";
    case LinkProblem::Kind::MissingFromCityList:
        return SlotName(bytes, problem.slot) + ": its cityIndex names " + CityText(problem.list)
            + ", whose list does not hold it";
    case LinkProblem::Kind::InForeignCityList:
        return SlotName(bytes, problem.slot) + ": in the list of " + CityText(problem.list) + ", but its cityIndex is "
            + std::to_string(links.cityIndex(problem.slot));
    case LinkProblem::Kind::MissingFromRulerChain:
        return SlotName(bytes, problem.slot) + ": its rulerIndex names " + RulerText(bytes, problem.list)
            + ", whose chain does not hold it";
    case LinkProblem::Kind::InForeignRulerChain:
        break;
    }
    return SlotName(bytes, problem.slot) + ": in the chain of " + RulerText(bytes, problem.list)
        + ", but its rulerIndex is " + std::to_string(links.rulerIndex(problem.slot));
}

std::vector<Record> ProblemRecords(const std::vector<LinkProblem>& problems, std::span<const std::uint8_t> bytes)
{
    std::vector<Record> records;
    for (const LinkProblem& problem : problems)
        records.push_back({{"kind", ProblemKindName(problem.kind)},
                           {"slot", problem.slot},
                           {"list", problem.list},
                           {"text", ProblemText(problem, bytes)}});
    return records;
}

std::string WhatItWas(const HistoryRecord& record)
{
    // A damaged record is reported before its tag is looked at.
    if (record.damaged)
        return "damaged: this record cannot be read";
    // The target number is used only for undo and redo; a restore is described by its note.
    const std::string target = "#" + std::to_string(record.tag.target);
    switch (record.tag.kind) {
    case HistoryKind::Edit:
        return "edit";
    case HistoryKind::Undo:
        return "undo of " + target;
    case HistoryKind::Redo:
        return "redo of " + target;
    case HistoryKind::Restore:
        return "restore from " + record.tag.note;
    case HistoryKind::Repair:
        break;
    }
    return "repair";
}

} // namespace velmar::cli
