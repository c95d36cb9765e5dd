#include "cli/Commands.h"

#include "cli/ChangeText.h"
#include "cli/NameText.h"
#include "cli/Output.h"
#include "data/ReferenceTables.h"
#include "platform/ProcessStart.h"
#include "save/Backups.h"
#include "save/Batch.h"
#include "save/CityRecord.h"
#include "save/DemoSave.h"
#include "save/Edits.h"
#include "save/Fields.h"
#include "save/GeneralRecord.h"
#include "save/History.h"
#include "save/Journal.h"
#include "save/Names.h"
#include "save/Repair.h"
#include "save/SaveContext.h"
#include "save/TimeText.h"
#include "save/Transaction.h"
#include "save/Undo.h"
#include "text/GbkText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

namespace velmar::cli {

namespace {

// Ends a command early: the exit code and the message for stderr.
struct Stop {
    int code;
    std::string message;
};

[[noreturn]] void Usage(const std::string& message)
{
    throw Stop{exitUsage, message};
}

[[noreturn]] void Refuse(const std::string& message)
{
    throw Stop{exitRefused, message};
}

std::string Describe(EditResult result)
{
    switch (result) {
    case EditResult::Done:
        return "done";
    case EditResult::NoFileOpen:
        return "no save file is open";
    case EditResult::NoGeneralSelected:
        return "no general has been read";
    case EditResult::SlotNotInRoster:
        return "the slot is not in the roster";
    case EditResult::CityOutOfRange:
        return "the city is not one of 0 to 47";
    case EditResult::RulerNotListed:
        return "the ruler is not in the ruler list";
    case EditResult::RulerWithoutGeneral:
        return "the ruler has no general in the roster";
    case EditResult::RulersOwnGeneral:
        return "a ruler's own general cannot be given another ruler";
    case EditResult::NoStockRecord:
        return "the current ruler names no ruler record whose stock can be filled";
    case EditResult::RecordCutShort:
        return "the end of the file cuts the record short";
    case EditResult::NotARulerRecord:
        return "the ruler's record would lie in the city area";
    case EditResult::ReadOnly:
        return "the file is read-only";
    case EditResult::FileChangedOutside:
        return "the file was replaced or changed by another program since it was read";
    case EditResult::InSeveralLists:
        return "the general is in more than one list";
    case EditResult::ListCycles:
        return "a list cycles";
    case EditResult::BreaksLinks:
        return "the edit would break the save's lists";
    case EditResult::NothingToUndo:
        return "there is nothing to undo";
    case EditResult::NothingToRedo:
        return "there is nothing to redo";
    case EditResult::HistoryDiffers:
        return "the file no longer holds what the transaction left there";
    case EditResult::BackupLengthDiffers:
        return "the backup is not as long as the save";
    case EditResult::NotThisSavesBackup:
        return "the backup was taken of another save (--force restores it all the same)";
    }
    return "refused";
}

// A table's name, converted once a run: the roster names a ruler and a
// city on every row, and each conversion costs more than the row's reading.
template <std::size_t N, class Convert>
std::string Remembered(std::array<std::optional<std::string>, N>& made, int index, Convert convert)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return convert();
    std::optional<std::string>& name = made[static_cast<std::size_t>(index)];
    if (!name)
        name = convert();
    return *name;
}

std::string NameOf(int generalId)
{
    static std::array<std::optional<std::string>, generalNameCount> made;
    return Remembered(made, generalId, [&] { return GbkToUtf8(GeneralNameOf(generalId)); });
}

std::string ListNames(const SaveContext& save)
{
    const RefusedLists& refused = save.refusedLists;
    std::string names;
    for (const int list : refused.lists) {
        if (!names.empty())
            names += ", ";
        if (refused.kind == RefusedLists::Kind::Cities)
            names += "city " + std::to_string(list) + " (" + TableName(CityNames[static_cast<std::size_t>(list)]) + ")";
        else
            names += "ruler " + std::to_string(list);
    }
    return names;
}

std::string FileNameOf(const SaveContext& save)
{
    return PrintablePath(PathArgument(save.path));
}

// The values an edit was given, for the refusals that name what was out of
// range and the range.
struct Tried {
    std::optional<int> slot = std::nullopt;
    std::optional<int> city = std::nullopt;
    std::optional<int> ruler = std::nullopt;
};

std::string RosterRange(const SaveContext& save)
{
    return save.roster.count < 1 ? "the roster is empty" : "1 to " + std::to_string(save.roster.count);
}

std::string RulerRange(const SaveContext& save)
{
    const int count = save.rulerList.count;
    if (count < 1)
        return "the save lists no ruler";
    return count == 1 ? "only 0" : "0 to " + std::to_string(count - 1);
}

std::string Describe(EditResult result, const SaveContext& save, const Tried& tried)
{
    if (result == EditResult::SlotNotInRoster && tried.slot)
        return "slot " + std::to_string(*tried.slot) + " is not in the roster (" + RosterRange(save) + ")";
    if (result == EditResult::CityOutOfRange && tried.city)
        return "city " + std::to_string(*tried.city) + " is not one of 0 to " + std::to_string(cityCount - 1);
    if (result == EditResult::RulerNotListed && tried.ruler)
        return "ruler " + std::to_string(*tried.ruler) + " is not listed (" + RulerRange(save) + ")";
    return Describe(result);
}

std::string WithLists(const SaveContext& save, const std::string& why)
{
    return save.refusedLists.lists.empty() ? why : why + ": " + ListNames(save);
}

// An edit's refusal, naming the file, what was out of range and the lists
// it refused for.
void Require(const SaveContext& save, EditResult result, const Tried& tried = {})
{
    if (result == EditResult::Done)
        return;
    Refuse(FileNameOf(save) + ": " + WithLists(save, Describe(result, save, tried)) + "; nothing was written");
}

void SayIfRolledBack(const SaveContext& save, std::ostream& err)
{
    if (save.rolledBackOnOpen)
        err << "velmar-sav: " << PrintablePath(PathArgument(save.path)) << ": an interrupted edit was rolled back\n";
}

// How long a command waits for a save that another copy of velmar-sav (or
// the editor) holds, which an edit holds for the moment it takes.
constexpr std::chrono::seconds lockWait{5};

std::unique_ptr<FileAccess> OpenWaitingForLock(const std::string& path)
{
    return OpenExistingFileWaiting(path, lockWait);
}

// Opens a save, saying so when an interrupted edit was rolled back.
void OpenAndRecover(SaveContext& save, const std::filesystem::path& path, std::ostream& err)
{
    try {
        OpenSave(save, path, OpenWaitingForLock);
    } catch (const OpenRefused& refused) {
        Refuse(PrintableText(refused.what()));
    }
    SayIfRolledBack(save, err);
}

// A whole decimal number that fits in 32 bits, with an optional sign.
std::int32_t ParseNumber(const std::string& text, const std::string& what)
{
    std::string digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc{} || stop != end || digits.front() == '+')
        Usage(what + ": not a whole 32-bit number: '" + PrintableText(text) + "'");
    return value;
}

// NAME=VALUE of a --set option.
std::pair<std::string, std::string> SplitAssignment(const std::string& assignment)
{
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

// The rows a --set name gives a value to: a written field, or every
// element of an array ("tactics").
template <class Edit, std::size_t N>
std::vector<const Field<Edit>*> SetRows(const Field<Edit> (&table)[N], std::string_view name)
{
    std::vector<const Field<Edit>*> rows;
    for (const Field<Edit>& field : table)
        if (field.written && field.groupName() == name)
            rows.push_back(&field);
    return rows;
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
    constexpr const char* words[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight"};
    return count < std::size(words) ? words[count] : std::to_string(count);
}

// One value given by --set, with the row of its field, for the write and
// for the check that it reads back as given. The bits in keptBits stay as
// stored (flags given by name keep the bits that have no name).
template <class Edit>
struct Change {
    const Field<Edit>* field;
    std::int32_t value;
    std::int32_t keptBits = 0;
};

std::string ClosestText(NameKind kind, const std::string& name)
{
    std::string text;
    for (const std::string& closest : ClosestNames(kind, name))
        text += (text.empty() ? "; the closest names: " : ", ") + closest;
    return text;
}

[[noreturn]] void UnknownName(NameKind kind, const std::string& name, const std::string& what)
{
    Usage(what + ": no " + KindWord(kind) + " is called '" + PrintableText(name) + "'" + ClosestText(kind, name));
}

// A number, or the name of an entry of the kind.
int CodeOrNumber(NameKind kind, const std::string& text, const std::string& what)
{
    if (LooksLikeNumber(text))
        return ParseNumber(text, what);
    if (const std::optional<int> code = CodeOfName(kind, text))
        return *code;
    UnknownName(kind, text, what);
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

// A --set value: a number, or a name of the field's table. Flags go by
// their names, apart by commas: the named ones set, the other flags that
// have a name cleared, the bits without a name kept as stored.
template <class Edit>
Change<Edit> ParseValue(const Field<Edit>& row, const std::string& text, const std::string& what)
{
    const std::optional<NameKind> kind = NameKindOf(row.kind);
    if (!kind || LooksLikeNumber(text))
        return {&row, ParseNumber(text, what)};
    if (*kind != NameKind::TroopType && *kind != NameKind::Formation)
        return {&row, CodeOrNumber(*kind, text, what)};
    std::int32_t named = 0, value = 0;
    for (const NamedCode& flag : NamesOf(*kind))
        named |= flag.code;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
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

// The --set values of a command; record ("general", "city") for the
// message about a name no field has.
template <class Edit, std::size_t N>
std::vector<Change<Edit>> ParseChanges(const std::vector<std::string>& assignments, const Field<Edit> (&table)[N],
                                       const std::string& record)
{
    std::vector<Change<Edit>> changes;
    std::set<std::string> seen;
    for (const std::string& assignment : assignments) {
        const auto [name, value] = SplitAssignment(assignment);
        const std::vector<const Field<Edit>*> rows = SetRows(table, name);
        if (rows.empty())
            Usage("no " + record + " field is called '" + PrintableText(name) + "'");
        RequireOnce(seen, name);
        if (!rows.front()->array) {
            changes.push_back(ParseValue(*rows.front(), value, name));
            continue;
        }
        std::size_t start = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::size_t comma = value.find(',', start);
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
void Apply(const std::vector<Change<Edit>>& changes, Edit& edit)
{
    for (const Change<Edit>& change : changes) {
        std::int32_t& member = change.field->of(edit);
        member = (member & change.keptBits) | (change.value & ~change.keptBits);
    }
}

// The names --set takes, for the help text: "tactics=A,B,C,D" for an array.
template <class Edit, std::size_t N>
std::vector<std::string> SetNames(const Field<Edit> (&table)[N])
{
    std::vector<std::string> names;
    for (const Field<Edit>& field : table) {
        if (!field.written || field.element > 0)
            continue;
        const std::size_t rows = SetRows(table, field.groupName()).size();
        names.push_back(std::string(field.groupName()) + (field.array ? "=" + CodesForm(rows) : ""));
    }
    return names;
}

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
    for (const NameKey& key : nameKeys)
        if (key.kind == kind)
            return key.key;
    return nullptr;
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
    for (const NamedCode& flag : NamesOf(kind))
        if ((word & flag.code) != 0)
            names.push_back(flag.name);
    return names;
}

std::string RulerName(const SaveContext& save, std::int32_t ruler)
{
    const int id = RulerGeneralId(save, ruler);
    return id < 0 ? std::string() : NameOf(id);
}

std::string CityNameOf(std::int32_t city)
{
    static std::array<std::optional<std::string>, cityCount> made;
    return Remembered(made, city, [&] {
        return city >= 0 && city < cityCount ? TableName(CityNames[static_cast<std::size_t>(city)]) : std::string();
    });
}

// The name of a single value; null when it names nothing.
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
    case ValueKind::Item: {
        const int record = FindItemByCode(code);
        if (record >= 0)
            name = TableName(ItemTable[static_cast<std::size_t>(record)].name);
        break;
    }
    case ValueKind::TroopTypes:
        return FlagNamesOf(NameKind::TroopType, code);
    case ValueKind::Formations:
        return FlagNamesOf(NameKind::Formation, code);
    default:
        break;
    }
    return name.empty() ? Value(nullptr) : Value(name);
}

// The members of a record's struct, in the table's order; an array as one
// value under its own name. The names of the codes follow their codes.
template <class Edit, std::size_t N>
void AddFields(Record& record, const Field<Edit> (&table)[N], const Edit& edit, const SaveContext& save)
{
    for (const Field<Edit>& field : table) {
        if (!field.inStruct() || field.element > 0)
            continue;
        const char* nameKey = NameKeyOf(field.kind);
        if (field.array) {
            const auto& values = edit.*field.array;
            std::vector<std::int64_t> numbers(values.begin(), values.end());
            record.emplace_back(std::string(field.groupName()), std::move(numbers));
            if (nameKey) {
                std::vector<std::string> names;
                for (const std::int32_t code : values)
                    names.push_back(TacticName(code));
                record.emplace_back(nameKey, std::move(names));
            }
        } else {
            record.emplace_back(field.name, field.of(edit));
            if (nameKey)
                record.emplace_back(nameKey, NameValue(save, field.kind, field.of(edit)));
        }
    }
}

// Whether the first write of a save backs it up.
enum class Backup { BeforeFirstWrite, None };

// A save opened and loaded the way the editor loads one, closed on the way out.
class LoadedSave {
public:
    LoadedSave(const std::filesystem::path& path, std::ostream& err, Backup backup = Backup::BeforeFirstWrite)
    {
        save_.keeping.program = "velmar-sav";
        save_.keeping.backup = backup == Backup::BeforeFirstWrite;
        bool loaded = false;
        try {
            loaded = OpenAndLoad(save_, path, OpenWaitingForLock);
        } catch (const OpenRefused& refused) {
            Refuse(PrintableText(refused.what()));
        }
        SayIfRolledBack(save_, err);
        if (!loaded)
            Refuse(PrintablePath(PathArgument(path)) + ": not a Velmar save file");
    }
    ~LoadedSave() { CloseSave(save_); }
    LoadedSave(const LoadedSave&) = delete;
    LoadedSave& operator=(const LoadedSave&) = delete;

    SaveContext& operator*() { return save_; }
    SaveContext* operator->() { return &save_; }

private:
    SaveContext save_;
};

Record GeneralRecordOf(const SaveContext& save, int slot, const GeneralEdit& edit)
{
    const int id = save.roster.ids[static_cast<std::size_t>(slot)];
    Record record{{"slot", slot}, {"id", id}, {"name", NameOf(id)}};
    AddFields(record, fields::general, edit, save);
    return record;
}

// A general's every field, its ruler and city (with their names) after its name.
Record FullRecordOf(const SaveContext& save, int slot, const GeneralEdit& edit)
{
    Record record = GeneralRecordOf(save, slot, edit);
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
    AddFields(record, fields::city, edit, save);
    return record;
}

// The slots and rulers given by a name must be a general's name, which is
// known before the save is opened.
void RequireGeneralName(const std::string& text, const std::string& what)
{
    if (!LooksLikeNumber(text) && !CodeOfName(NameKind::General, text))
        UnknownName(NameKind::General, text, what);
}

std::string NumberList(const std::vector<int>& numbers)
{
    std::string text;
    for (const int number : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

// A SLOT given by number, or by the name of the one general of the roster
// that has it.
int SlotOf(const SaveContext& save, const std::string& text, const std::string& what)
{
    if (LooksLikeNumber(text))
        return ParseNumber(text, what);
    const std::vector<int> slots = SlotsNamed(save, Utf8ToGbk(text));
    if (slots.size() == 1)
        return slots.front();
    const std::string name = PrintableText(text);
    if (slots.empty())
        Refuse(FileNameOf(save) + ": the roster holds no " + name + "; nothing was written");
    Refuse(FileNameOf(save) + ": slots " + NumberList(slots) + " all hold " + name
           + "; give the slot by its number; nothing was written");
}

// A ruler given by its index, or by the name of its own general.
int RulerOf(const SaveContext& save, const std::string& text, const std::string& what)
{
    if (LooksLikeNumber(text))
        return ParseNumber(text, what);
    const std::vector<int> rulers = RulersNamed(save, Utf8ToGbk(text));
    if (rulers.size() == 1)
        return rulers.front();
    const std::string name = PrintableText(text);
    if (rulers.empty())
        Refuse(FileNameOf(save) + ": no listed ruler is " + name
               + " (velmar-sav rulers lists them); nothing was written");
    Refuse(FileNameOf(save) + ": rulers " + NumberList(rulers) + " are all " + name
           + "; give the ruler by its number; nothing was written");
}

// A filter's value: a code or a name, or "none".
constexpr std::int32_t noneGiven = INT32_MIN;

// What the command line gave, whichever command it named.
struct Options {
    std::string path;
    std::string operand;           // SLOT or INDEX
    std::vector<std::string> sets; // --set NAME=VALUE, in order
    // --city N, --ruler R: the values of generalFieldOptions, and whether each was given.
    std::array<std::string, std::size(generalFieldOptions)> fieldValues;
    std::array<bool, std::size(generalFieldOptions)> fieldGiven{};
    std::string filterRuler, filterCity; // generals --ruler R --city C
    std::string moveToCity, giveRuler;   // generals --move-to-city C2 --give-ruler R2
    std::set<std::string> given;         // the options given, "--city"
    bool json = false;
    bool full = false, dryRun = false;
    bool noBackup = false, force = false;
};

// The options a command takes beside its operands.
struct Takes {
    bool set = false;          // --set NAME=VALUE
    bool fieldOptions = false; // generalFieldOptions: --city N, --ruler R
    bool json = false;         // --json
    bool noBackup = false;     // --no-backup: the command writes into the save
    bool force = false;        // --force
    bool filters = false;      // --ruler R, --city C: which generals a listing holds
    bool full = false;         // --full
    bool batch = false;        // --move-to-city C2, --give-ruler R2, --dry-run: an edit of the listed generals
};

enum class HistoryStepKind { Undo, Redo };

struct Command;

class Session {
public:
    Session(const Options& options, std::ostream& out, std::ostream& err)
        : options_(options)
        , path_(PathFromArgument(options.path))
        , out_(out)
        , err_(err)
    {
    }

    void run(const Command& command);

    void info();
    void generals();
    void rulers();
    void general();
    void city();
    void fillStock();
    void demo();
    void recover();
    void undo() { historyStep(HistoryStepKind::Undo); }
    void redo() { historyStep(HistoryStepKind::Redo); }
    void history();
    void backups();
    void restore();
    void diff();
    void check();
    void repair();
    void tables();

    // Whether the command wrote into the save (or made the demo file).
    bool changedFile() const { return changedFile_; }
    int exitCode() const { return exitCode_; }
    std::string fileName() const { return PrintablePath(PathArgument(path_)); }

private:
    void print(const Record& record) { out_ << (options_.json ? ToJson(record) : ToText(record)); }
    void print(const std::vector<Record>& records) { out_ << (options_.json ? ToJson(records) : ToTable(records)); }
    // A value the field cannot hold is still written, as scripts rely on;
    // the warning says what the field now holds.
    template <class Edit>
    void warnIfChanged(const std::vector<Change<Edit>>& changes, const Edit& readBack)
    {
        for (const Change<Edit>& change : changes)
            if (const std::int32_t stored = change.field->of(readBack) & ~change.keptBits; stored != change.value)
                err_ << "velmar-sav: warning: " << fileName() << ": " << change.field->name << " was given "
                     << change.value << " but holds " << stored << "\n";
    }

    void historyStep(HistoryStepKind kind);
    // The value of a general field's own option (--city, --ruler); none when not given.
    std::optional<std::string> fieldOption(FieldId field) const;
    bool given(const char* option) const { return options_.given.count(option) > 0; }
    // A batch's refusal: every general that refused, and why.
    [[noreturn]] void refuseBatch(const SaveContext& save, const BatchResult& result, const Tried& tried);
    void printBatch(const SaveContext& save, const BatchResult& result, const std::vector<int>& slots,
                    const std::vector<Change<GeneralEdit>>& changes);

    Backup backup() const { return options_.noBackup ? Backup::None : Backup::BeforeFirstWrite; }
    // What the edit could not keep (its history record, an old backup).
    void reportKept(const SaveContext& save)
    {
        for (const std::string& warning : save.keeping.warnings)
            err_ << "velmar-sav: warning: " << fileName() << ": " << PrintableText(warning) << "\n";
    }
    void printLines(const std::vector<std::string>& lines, const std::string& indent = {})
    {
        for (const std::string& line : lines)
            out_ << indent << line << "\n";
    }

    const Options& options_;
    std::filesystem::path path_;
    std::ostream& out_;
    std::ostream& err_;
    bool changedFile_ = false;
    int exitCode_ = exitDone;
};

// One row a command: from these the parser, the help and the dispatch are made.
struct Command {
    const char* name;
    const char* operands; // "FILE SLOT": the positional arguments, by their names in the help
    const char* summary;
    Takes takes{};
    bool showsNames = false; // GBK names in what it prints or writes
    void (Session::*handler)() = nullptr;
};

constexpr Command commands[] = {
    {.name = "info",
     .operands = "FILE",
     .summary = "the file's length, whether it is a save, its counts and current ruler",
     .takes = {.json = true},
     .handler = &Session::info},
    {.name = "generals",
     .operands = "FILE",
     .summary
     = "the roster: slot, general ID, name, ruler and city of each general; --ruler and --city pick "
       "generals, --full shows every field, --set, --move-to-city and --give-ruler change them all as one edit",
     .takes = {.set = true, .json = true, .noBackup = true, .filters = true, .full = true, .batch = true},
     .showsNames = true,
     .handler = &Session::generals},
    {.name = "rulers",
     .operands = "FILE",
     .summary = "the listed rulers: ruler index, slot and name",
     .takes = {.json = true},
     .showsNames = true,
     .handler = &Session::rulers},
    {.name = "general",
     .operands = "FILE SLOT",
     .summary = "one general; --set, --city and --ruler change it",
     .takes = {.set = true, .fieldOptions = true, .json = true, .noBackup = true},
     .showsNames = true,
     .handler = &Session::general},
    {.name = "city",
     .operands = "FILE INDEX",
     .summary = "one city (0 to 47); --set changes it",
     .takes = {.set = true, .json = true, .noBackup = true},
     .showsNames = true,
     .handler = &Session::city},
    {.name = "fill-stock",
     .operands = "FILE",
     .summary = "fill the current ruler's domestic stock",
     .takes = {.noBackup = true},
     .handler = &Session::fillStock},
    {.name = "demo", .operands = "OUT", .summary = "write a demo save to a new file", .handler = &Session::demo},
    {.name = "recover",
     .operands = "",
     .summary = "roll back every interrupted edit whose save still matches",
     .handler = &Session::recover},
    {.name = "undo",
     .operands = "FILE",
     .summary = "undo the newest edit that is not undone yet",
     .takes = {.noBackup = true},
     .showsNames = true,
     .handler = &Session::undo},
    {.name = "redo",
     .operands = "FILE",
     .summary = "redo the edit undone last",
     .takes = {.noBackup = true},
     .showsNames = true,
     .handler = &Session::redo},
    {.name = "history",
     .operands = "FILE",
     .summary = "the save's edits, newest first",
     .takes = {.json = true},
     .showsNames = true,
     .handler = &Session::history},
    {.name = "backups",
     .operands = "FILE",
     .summary = "the save's backups, newest first, and how they differ from it",
     .takes = {.json = true},
     .showsNames = true,
     .handler = &Session::backups},
    {.name = "restore",
     .operands = "FILE N",
     .summary = "write backup N of the list (or a backup's path) back into the save",
     .takes = {.noBackup = true, .force = true},
     .showsNames = true,
     .handler = &Session::restore},
    {.name = "diff",
     .operands = "A B",
     .summary = "compare two saves field by field; exit 4 when they differ",
     .takes = {.json = true},
     .showsNames = true,
     .handler = &Session::diff},
    {.name = "check",
     .operands = "FILE",
     .summary = "list what is wrong with the save's lists; exit 4 when anything is",
     .takes = {.json = true},
     .showsNames = true,
     .handler = &Session::check},
    {.name = "repair",
     .operands = "FILE",
     .summary = "make the save's lists consistent with the fewest link changes",
     .takes = {.noBackup = true},
     .showsNames = true,
     .handler = &Session::repair},
    {.name = "tables",
     .operands = "KIND",
     .summary = "the codes and names of cities, items, tactics, troop-types, formations or generals",
     .takes = {.json = true},
     .showsNames = true,
     .handler = &Session::tables},
};

void Session::run(const Command& command)
{
    if (command.showsNames)
        RequireGbkText(); // before the file is touched
    (this->*command.handler)();
}

std::optional<std::string> Session::fieldOption(FieldId field) const
{
    for (std::size_t i = 0; i < std::size(generalFieldOptions); ++i)
        if (generalFieldOptions[i].field == field && options_.fieldGiven[i])
            return options_.fieldValues[i];
    return std::nullopt;
}

void Session::info()
{
    SaveContext save;
    OpenAndRecover(save, path_, err_);
    const bool saveFile = IsSaveFile(save);
    Record record{{"length", save.file->length()}, {"saveFile", saveFile}};
    if (saveFile) {
        LoadRoster(save);
        LoadRulers(save);
    }
    record.emplace_back("rosterCount", save.roster.count);
    record.emplace_back("rulerCount", save.rulerList.count);
    record.emplace_back("currentRuler", ReadCurrentRuler(save));
    CloseSave(save);
    print(record);
    if (!saveFile)
        Refuse(fileName() + ": not a Velmar save file");
}

// Which generals a listing holds: a ruler or city index (noneGiven: no
// ruler, or no city), or any.
struct Filter {
    std::optional<std::int32_t> ruler, city;
    bool holds(const GeneralEdit& edit) const
    {
        const bool inNoCity = edit.cityIndex < 0 || edit.cityIndex >= cityCount;
        const bool rulerHolds = !ruler || (*ruler == noneGiven ? edit.rulerIndex == -1 : edit.rulerIndex == *ruler);
        const bool cityHolds = !city || (*city == noneGiven ? inNoCity : edit.cityIndex == *city);
        return rulerHolds && cityHolds;
    }
};

void Session::generals()
{
    const bool batch = !options_.sets.empty() || given("--move-to-city") || given("--give-ruler");
    if (options_.dryRun && !batch)
        Usage("--dry-run goes with --set, --move-to-city or --give-ruler");
    if (options_.full && batch)
        Usage("--full lists the generals; it does not go with an edit");
    const auto changes = ParseChanges(options_.sets, fields::general, "general");
    const bool rulerFilter = given("--ruler"), cityFilter = given("--city");
    if (rulerFilter && options_.filterRuler != "none")
        RequireGeneralName(options_.filterRuler, "--ruler");
    if (given("--give-ruler"))
        RequireGeneralName(options_.giveRuler, "--give-ruler");
    Filter filter;
    if (cityFilter)
        filter.city
            = options_.filterCity == "none" ? noneGiven : CodeOrNumber(NameKind::City, options_.filterCity, "--city");
    std::optional<int> moveTo;
    if (given("--move-to-city"))
        moveTo = CodeOrNumber(NameKind::City, options_.moveToCity, "--move-to-city");

    LoadedSave save(path_, err_, batch && !options_.dryRun ? backup() : Backup::None);
    if (rulerFilter)
        filter.ruler = options_.filterRuler == "none" ? noneGiven : RulerOf(*save, options_.filterRuler, "--ruler");
    if (filter.ruler && *filter.ruler != noneGiven && !IsListedRuler(*save, *filter.ruler))
        Require(*save, EditResult::RulerNotListed, {.ruler = filter.ruler});
    if (filter.city && *filter.city != noneGiven && (*filter.city < 0 || *filter.city >= cityCount))
        Require(*save, EditResult::CityOutOfRange, {.city = filter.city});
    std::optional<int> giveRuler;
    if (given("--give-ruler"))
        giveRuler = RulerOf(*save, options_.giveRuler, "--give-ruler");

    // Every general from the image of the file that the open read whole, not
    // from a read of the file each (the file itself where it was too long to
    // keep); an edit checks the file against that image before it writes.
    std::optional<SaveContext> image;
    if (save->knowsFile)
        image = ImageOf(*save, save->room.known);
    SaveContext& source = image ? *image : *save;
    std::vector<Record> records;
    std::vector<int> slots;
    for (int slot = 1; slot <= save->roster.count; ++slot) {
        const int id = save->roster.ids[static_cast<std::size_t>(slot)];
        Record record{{"slot", slot}, {"id", id}, {"name", NameOf(id)}};
        record.reserve(7);
        GeneralEdit edit;
        if (ReadGeneral(source, slot, edit) == EditResult::Done) {
            if (!filter.holds(edit))
                continue;
            if (options_.full) {
                records.push_back(FullRecordOf(*save, slot, edit));
                continue;
            }
            record.emplace_back("rulerIndex", edit.rulerIndex);
            record.emplace_back("rulerName", NameValue(*save, ValueKind::RulerIndex, edit.rulerIndex));
            record.emplace_back("cityIndex", edit.cityIndex);
            record.emplace_back("cityName", NameValue(*save, ValueKind::CityIndex, edit.cityIndex));
        } else { // a record the end of the file cuts short
            if (rulerFilter || cityFilter)
                continue;
            if (options_.full) {
                // The columns of a full record, with nothing read in them.
                Record unread = FullRecordOf(*save, slot, GeneralEdit{});
                for (auto& [key, value] : unread)
                    if (key != "slot" && key != "id" && key != "name")
                        value = nullptr;
                records.push_back(std::move(unread));
                continue;
            }
            for (const char* key : {"rulerIndex", "rulerName", "cityIndex", "cityName"})
                record.emplace_back(key, nullptr);
        }
        slots.push_back(slot);
        records.push_back(std::move(record));
    }
    image.reset(); // it reads the bytes that the edit below takes over
    if (!batch) {
        print(records);
        return;
    }

    BatchEdit edit{slots, {}, moveTo, giveRuler};
    for (const Change<GeneralEdit>& change : changes)
        edit.values.push_back({change.field->id, change.value, change.keptBits});
    const Tried tried{.city = moveTo, .ruler = giveRuler};
    // Out of range for every general alike: said once.
    if (moveTo && (*moveTo < 0 || *moveTo >= cityCount))
        Require(*save, EditResult::CityOutOfRange, tried);
    if (giveRuler && !IsListedRuler(*save, *giveRuler))
        Require(*save, EditResult::RulerNotListed, tried);
    const BatchResult result = EditGenerals(*save, edit, options_.dryRun ? BatchMode::DryRun : BatchMode::Write);
    if (!result.refusals.empty())
        refuseBatch(*save, result, tried);
    Require(*save, result.result, tried);
    if (!options_.dryRun && !result.changes.empty()) {
        changedFile_ = true;
        reportKept(*save);
    }
    printBatch(*save, result, slots, changes);
}

void Session::refuseBatch(const SaveContext& save, const BatchResult& result, const Tried& tried)
{
    const std::size_t count = result.refusals.size();
    std::string message = FileNameOf(save) + ": " + std::to_string(count)
        + (count == 1 ? " general refuses" : " generals refuse")
        + " the edit, so no general is changed; nothing was written";
    for (const GeneralRefusal& refusal : result.refusals) {
        SaveContext named;
        named.roster = save.roster;
        named.rulerList = save.rulerList;
        named.refusedLists = refusal.lists;
        const bool inRoster = IsRosterSlot(save, refusal.slot);
        const std::string who = inRoster ? NameOf(save.roster.ids[static_cast<std::size_t>(refusal.slot)]) + " (slot "
                + std::to_string(refusal.slot) + ")"
                                         : "slot " + std::to_string(refusal.slot);
        Tried mine = tried;
        mine.slot = refusal.slot;
        message += "\n    " + who + ": " + WithLists(named, Describe(refusal.why, save, mine));
    }
    Refuse(message);
}

void Session::printBatch(const SaveContext& save, const BatchResult& result, const std::vector<int>& slots,
                         const std::vector<Change<GeneralEdit>>& changes)
{
    // The generals as the batch leaves them, read from its image of the save.
    std::vector<std::uint8_t> after = result.after;
    SaveContext image = ImageOf(save, after);
    // The generals of the batch that changed; the others whose links changed
    // show in the lines of changes.
    const std::set<int> listed(slots.begin(), slots.end());
    std::set<int> changed;
    for (const FieldChange& change : result.changes.fields)
        if (change.record == RecordKind::General && listed.count(change.index))
            changed.insert(change.index);

    std::vector<Record> records;
    std::set<std::string> warned;
    for (const int slot : changed) {
        GeneralEdit edit;
        if (ReadGeneral(image, slot, edit) != EditResult::Done)
            continue;
        records.push_back(GeneralRecordOf(image, slot, edit));
        for (const Change<GeneralEdit>& change : changes) {
            const std::int32_t held = change.field->of(edit) & ~change.keptBits;
            if (held != change.value && warned.insert(change.field->name).second)
                err_ << "velmar-sav: warning: " << fileName() << ": " << change.field->name << " was given "
                     << change.value << " but holds " << held << "\n";
        }
    }
    const std::string count = std::to_string(changed.size()) + (changed.size() == 1 ? " general" : " generals");
    if (options_.json) {
        print(records);
        return;
    }
    printLines(ChangeLines(result.changes));
    out_ << (options_.dryRun ? "would change " + count + "; nothing was written" : "changed " + count) << "\n";
}

void Session::rulers()
{
    LoadedSave save(path_, err_);
    std::vector<Record> records;
    for (int ruler = 0; ruler < save->rulerList.count; ++ruler) {
        const int slot = save->rulerList.entries[static_cast<std::size_t>(ruler)];
        const int id = save->roster.ids[static_cast<std::size_t>(slot)];
        records.push_back({{"ruler", ruler}, {"slot", slot}, {"name", NameOf(id)}});
    }
    print(records);
}

void Session::general()
{
    RequireGeneralName(options_.operand, "SLOT");
    const auto changes = ParseChanges(options_.sets, fields::general, "general");
    std::optional<int> city;
    if (const std::optional<std::string> text = fieldOption(FieldId::generalCity))
        city = CodeOrNumber(NameKind::City, *text, "--city");
    const std::optional<std::string> rulerText = fieldOption(FieldId::generalRuler);
    if (rulerText)
        RequireGeneralName(*rulerText, "--ruler");

    LoadedSave save(path_, err_, backup());
    const int slot = SlotOf(*save, options_.operand, "SLOT");
    std::optional<int> ruler;
    if (rulerText)
        ruler = RulerOf(*save, *rulerText, "--ruler");
    GeneralEdit edit;
    Require(*save, ReadGeneral(*save, slot, edit), {.slot = slot});
    save->originalRuler = edit.rulerIndex;
    save->currentCity = edit.cityIndex;

    // The writes of the command, as one edit.
    velmar::GeneralChanges write;
    if (!changes.empty()) {
        Apply(changes, edit);
        write.values = edit;
    }
    write.city = city;
    if (ruler && *ruler != save->originalRuler)
        write.ruler = ruler;
    if (write.values || write.city || write.ruler) {
        Require(*save, SaveGeneralChanges(*save, slot, write), {.slot = slot, .city = city, .ruler = ruler});
        changedFile_ = true;
        reportKept(*save);
    }

    GeneralEdit readBack;
    Require(*save, ReadGeneral(*save, slot, readBack), {.slot = slot});
    warnIfChanged(changes, readBack);
    print(GeneralRecordOf(*save, slot, readBack));
}

void Session::city()
{
    const int city = CodeOrNumber(NameKind::City, options_.operand, "INDEX");
    const auto changes = ParseChanges(options_.sets, fields::city, "city");

    LoadedSave save(path_, err_, backup());
    CityEdit edit;
    Require(*save, ReadCity(*save, city, edit), {.city = city});
    if (!changes.empty()) {
        Apply(changes, edit);
        // The write of the command.
        Require(*save, WriteCity(*save, city, edit), {.city = city});
        changedFile_ = true;
        reportKept(*save);

        Require(*save, ReadCity(*save, city, edit), {.city = city});
        warnIfChanged(changes, edit);
    }
    print(CityRecordOf(*save, city, edit));
}

void Session::fillStock()
{
    LoadedSave save(path_, err_, backup());
    const int ruler = ReadCurrentRuler(*save);
    // The write of the command.
    Require(*save, FillDomesticStock(*save));
    changedFile_ = true;
    reportKept(*save);
    out_ << "filled the domestic stock of ruler " << ruler << "\n";
}

void Session::demo()
{
    WriteNewFile(PathArgument(path_), BuildDemoSave());
    changedFile_ = true;
    out_ << "wrote a demo save to " << fileName() << "\n";
}

void Session::recover()
{
    bool refused = false;
    for (const PendingJournal& pending : RecoverPendingJournals(UserJournalStore())) {
        switch (pending.result) {
        case PendingJournal::Result::RolledBack:
            changedFile_ = true;
            err_ << "velmar-sav: " << PrintablePath(pending.savePath) << ": an interrupted edit was rolled back\n";
            break;
        case PendingJournal::Result::Discarded:
            out_ << "removed a journal cut short: " << PrintablePath(pending.journalPath) << "\n";
            break;
        case PendingJournal::Result::Refused:
        case PendingJournal::Result::FileError:
            err_ << "velmar-sav: " << PrintableText(pending.reason) << "\n";
            refused = true;
            break;
        }
    }
    if (refused)
        Refuse("some interrupted edits could not be rolled back");
}

std::string Join(const std::vector<std::string>& lines, const std::string& separator)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : separator) + line;
    return joined;
}

std::string Heading(const HistoryRecord& record)
{
    return "#" + std::to_string(record.number) + "  " + LocalTimeText(record.time) + "  "
        + (record.program.empty() ? "?" : record.program) + "  " + WhatItWas(record);
}

void Session::historyStep(HistoryStepKind kind)
{
    const bool redo = kind == HistoryStepKind::Redo;
    LoadedSave save(path_, err_, backup());
    const HistoryStep step = redo ? RedoLastUndo(*save) : UndoLastEdit(*save);
    if (step.result == EditResult::HistoryDiffers) {
        const std::string number = "#" + std::to_string(step.target->number);
        Refuse(fileName() + ": the file no longer holds what " + number + (redo ? " found" : " left")
               + " where it wrote, so it is not " + (redo ? "redone" : "undone")
               + "; nothing was written. Expected -> found: " + Join(ChangeLines(step.differs), "; "));
    }
    Require(*save, step.result);
    changedFile_ = true;
    out_ << (redo ? "redid " : "undid ") << Heading(*step.target) << "\n";
    printLines(ChangeLines(step.target->changes), "    ");
    reportKept(*save);
}

void Session::history()
{
    LoadedSave save(path_, err_);
    const std::vector<HistoryRecord> history = ReadHistory(*save);
    if (options_.json) {
        std::vector<Record> records;
        for (auto record = history.rbegin(); record != history.rend(); ++record)
            records.push_back({{"number", static_cast<long long>(record->number)},
                               {"time", LocalTimeText(record->time)},
                               {"program", record->program},
                               {"what", WhatItWas(*record)},
                               {"changes", Join(ChangeLines(record->changes), "; ")}});
        print(records);
        return;
    }
    if (history.empty())
        out_ << fileName() << " has no history yet\n";
    for (auto record = history.rbegin(); record != history.rend(); ++record) {
        out_ << Heading(*record) << "\n";
        printLines(ChangeLines(record->changes), "    ");
    }
}

void Session::backups()
{
    LoadedSave save(path_, err_);
    const std::vector<std::uint8_t> current = ReadSaveImage(*save);
    std::vector<Record> records;
    int number = 0;
    for (const BackupEntry& backup : ListBackups(*save)) {
        const RecordCounts differ = CountRecords(CompareSaves(ReadBackup(*save, backup), current).fields);
        records.push_back({{"number", ++number},
                           {"time", LocalTimeText(backup.time)},
                           {"size", static_cast<long long>(backup.size)},
                           {"generals", differ.generals},
                           {"cities", differ.cities},
                           {"rulers", differ.rulers},
                           {"path", PrintablePath(backup.path)}});
    }
    if (records.empty() && !options_.json)
        out_ << fileName() << " has no backups yet\n";
    else
        print(records);
}

void Session::restore()
{
    LoadedSave save(path_, err_, backup());
    const std::string& which = options_.operand;
    std::vector<std::uint8_t> bytes;
    std::string from;
    if (!which.empty() && std::all_of(which.begin(), which.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const std::vector<BackupEntry> backups = ListBackups(*save);
        const std::size_t number = which.size() > 6 ? 0 : std::stoul(which);
        if (number < 1 || number > backups.size())
            Refuse(fileName() + ": there is no backup " + which
                   + " (velmar-sav backups lists them); nothing was written");
        bytes = ReadBackup(*save, backups[number - 1]);
        from = backups[number - 1].name;
    } else {
        const std::filesystem::path backupPath = PathFromArgument(which);
        if (!options_.force && !IsBackupOf(*save, backupPath))
            Require(*save, EditResult::NotThisSavesBackup);
        const std::unique_ptr<FileAccess> file = OpenExistingFile(PathArgument(backupPath));
        bytes.resize(static_cast<std::size_t>(file->length()));
        bytes.resize(file->read(bytes));
        file->close();
        from = PathArgument(backupPath);
    }
    if (bytes == ReadSaveImage(*save)) {
        out_ << fileName() << " already holds that backup; nothing was written\n";
        return;
    }
    Require(*save, RestoreBackup(*save, bytes, from));
    changedFile_ = true;
    out_ << "restored " << fileName() << " from " << PrintablePath(from) << "\n";
    reportKept(*save);
}

void Session::diff()
{
    std::vector<std::uint8_t> first, second;
    {
        LoadedSave save(path_, err_);
        first = ReadSaveImage(*save);
    }
    {
        LoadedSave save(PathFromArgument(options_.operand), err_);
        second = ReadSaveImage(*save);
    }
    const SaveDiff differences = CompareSaves(first, second);
    if (options_.json)
        print(ChangeRecords(differences));
    else if (differences.empty())
        out_ << "the saves are equal\n";
    else
        printLines(ChangeLines(differences));
    exitCode_ = differences.empty() ? exitDone : exitDiffers;
}

void Session::check()
{
    LoadedSave save(path_, err_);
    const std::vector<std::uint8_t> bytes = ReadSaveImage(*save);
    const std::vector<LinkProblem> problems = FindLinkProblems(bytes);
    if (options_.json) {
        print(ProblemRecords(problems, bytes));
    } else if (problems.empty()) {
        out_ << fileName() << ": the lists are consistent\n";
    } else {
        for (const LinkProblem& problem : problems)
            out_ << ProblemText(problem, bytes) << "\n";
    }
    exitCode_ = problems.empty() ? exitDone : exitDiffers;
}

void Session::repair()
{
    LoadedSave save(path_, err_, backup());
    if (IsConsistent(ReadSaveImage(*save))) {
        out_ << fileName() << ": nothing to repair\n";
        return;
    }
    SaveDiff changes;
    Require(*save, RepairSave(*save, &changes));
    changedFile_ = true;
    out_ << "repaired " << fileName() << ":\n";
    printLines(ChangeLines(changes), "    ");
    reportKept(*save);
}

// The tables that tables KIND lists.
struct TableKind {
    const char* name;
    NameKind kind;
};
constexpr TableKind tableKinds[] = {
    {"cities", NameKind::City},           {"items", NameKind::Item},           {"tactics", NameKind::Tactic},
    {"troop-types", NameKind::TroopType}, {"formations", NameKind::Formation}, {"generals", NameKind::General},
};

void Session::tables()
{
    const auto kind = std::find_if(std::begin(tableKinds), std::end(tableKinds),
                                   [&](const TableKind& k) { return options_.operand == k.name; });
    if (kind == std::end(tableKinds)) {
        std::string names;
        for (const TableKind& k : tableKinds)
            names += (names.empty() ? "" : ", ") + std::string(k.name);
        Usage("no table is called '" + PrintableText(options_.operand) + "' (the tables: " + names + ")");
    }
    std::vector<Record> records;
    for (const NamedCode& entry : NamesOf(kind->kind))
        records.push_back({{"code", entry.code}, {"name", entry.name}});
    print(records);
}

// Words wrapped at helpWidth columns, the lines after the first indented.
std::string Wrapped(const std::string& first, const std::vector<std::string>& words)
{
    constexpr std::size_t helpWidth = 100;
    std::string text = first, line = first;
    for (const std::string& word : words) {
        if (line.size() + 1 + word.size() > helpWidth) {
            text += "\n";
            line = "  " + word;
            text += line;
        } else {
            line += " " + word;
            text += " " + word;
        }
    }
    return text + "\n";
}

std::string Footer()
{
    std::vector<std::string> words = SetNames(fields::general);
    words.back() += ".";
    words.insert(words.end(), {"City", "fields:"});
    for (const std::string& name : SetNames(fields::city))
        words.push_back(name);
    words.back() += ".";
    return Wrapped("General fields for --set:", words)
        + "A SLOT or INDEX that starts with a minus goes after --.\n"
          "Every command that writes backs the save up first (once per run) into\n"
          "  $XDG_DATA_HOME/velmar-editor/<name>-<digest>/backups, beside its history;\n"
          "  --no-backup writes without one.\n"
          "A ruler, city, item, tactic, troop type or formation may be given by its name (velmar-sav tables\n"
          "  lists them), a SLOT by the name of its general; troopTypes and formations take names apart by commas.\n"
          "\nExit codes: 0 done (diff: equal; check: consistent), 1 usage error, 2 refused (nothing written),\n"
          "  3 file or output error (or no backup could be made), 4 diff: the saves differ; check: not consistent.\n";
}

// The operands' names: "FILE SLOT" gives FILE and SLOT.
std::vector<std::string> OperandNames(const Command& command)
{
    std::vector<std::string> names;
    std::string_view rest = command.operands;
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        names.emplace_back(rest.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return names;
}

// The parser for every command, its values going into options.
// Describes every command, or only the one given: a command line that
// names its command builds no other (they cost more than the start of the
// program otherwise).
void Describe(CLI::App& app, Options& options, const Command* only = nullptr)
{
    app.set_help_flag("-h,--help", "Print this help and exit.");
    app.set_version_flag("--version", std::string("velmar-sav ") + VELMAR_VERSION, "Print the version and exit.");
    app.require_subcommand(1);
    app.allow_windows_style_options(false); // "/saves/game.sav" is a path on Windows too; subcommands inherit it
    app.footer(Footer());
    for (const Command& command : commands) {
        if (only && &command != only)
            continue;
        CLI::App* sub = app.add_subcommand(command.name, command.summary);
        std::string* operands[] = {&options.path, &options.operand};
        const std::vector<std::string> names = OperandNames(command);
        for (std::size_t i = 0; i < names.size() && i < std::size(operands); ++i)
            sub->add_option(names[i], names[i] == "KIND" ? options.operand : *operands[i])->required();
        const Takes& takes = command.takes;
        if (takes.set)
            sub->add_option("--set", options.sets, "Set a field (repeatable).")
                ->type_name("NAME=VALUE")
                ->allow_extra_args(false);
        if (takes.fieldOptions)
            for (std::size_t i = 0; i < std::size(generalFieldOptions); ++i)
                sub->add_option(std::string("--") + generalFieldOptions[i].name, options.fieldValues[i],
                                generalFieldOptions[i].help)
                    ->type_name(generalFieldOptions[i].value);
        if (takes.filters) {
            sub->add_option("--ruler", options.filterRuler, "Only the generals of a ruler (none: the free ones).")
                ->type_name("R");
            sub->add_option("--city", options.filterCity, "Only the generals in a city (none: those in no city).")
                ->type_name("C");
        }
        if (takes.full)
            sub->add_flag("--full", options.full, "Every field of each general, with names beside the codes.");
        if (takes.batch) {
            sub->add_option("--move-to-city", options.moveToCity, "Move every listed general to a city.")
                ->type_name("C2");
            sub->add_option("--give-ruler", options.giveRuler, "Give every listed general a ruler.")->type_name("R2");
            sub->add_flag("--dry-run", options.dryRun, "Print what the edit would change and write nothing.");
        }
        if (takes.json)
            sub->add_flag("--json", options.json, "Print JSON (names in UTF-8).");
        if (takes.noBackup)
            sub->add_flag("--no-backup", options.noBackup, "Write without backing the save up first.");
        if (takes.force)
            sub->add_flag("--force", options.force, "Restore a backup taken of another save.");
    }
}

} // namespace

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const auto usage = [&](const std::string& message) {
        err << "velmar-sav: " << message << "\nTry 'velmar-sav --help'.\n";
        return exitUsage;
    };
    std::string commandNames;
    for (const Command& c : commands)
        commandNames += (commandNames.empty() ? "" : ", ") + std::string(c.name);
    if (arguments.size() < 2)
        return usage("no command given; the commands are: " + commandNames);
    const std::string& first = arguments[1];
    const auto named
        = std::find_if(std::begin(commands), std::end(commands), [&](const Command& c) { return first == c.name; });
    if (!first.starts_with("-") && named == std::end(commands))
        return usage("unknown command '" + PrintableText(first) + "'; the commands are: " + commandNames);

    CLI::App app("Reads and edits Velmar save files in place.", "velmar-sav");
    Options options;
    Describe(app, options, named == std::end(commands) ? nullptr : named);

    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    for (CLI::App* sub : app.get_subcommands({}))
        for (CLI::Option* option : sub->get_options())
            if (option->get_name() != "--set" && !option->get_positional())
                option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& request) {
        return app.exit(request, out, err);
    } catch (const CLI::CallForAllHelp& request) {
        return app.exit(request, out, err);
    } catch (const CLI::CallForVersion& request) {
        return app.exit(request, out, err);
    } catch (const CLI::ParseError& error) {
        err << "velmar-sav: " << PrintableText(error.what()) << "\nTry 'velmar-sav --help'.\n";
        return exitUsage;
    }

    // The one command described, or the one of all that was given.
    const Command* command = named == std::end(commands) ? nullptr : named;
    if (!command)
        for (const Command& c : commands)
            if (app.got_subcommand(c.name))
                command = &c;
    CLI::App* sub = app.get_subcommand(command->name);
    for (const CLI::Option* option : sub->get_options()) {
        if (option->count() == 0 || option->get_positional())
            continue;
        const std::string name = option->get_name();
        if (name != "--set" && option->count() > 1)
            return usage(name + " is given twice");
        options.given.insert(name);
    }
    if (command->takes.fieldOptions)
        for (std::size_t i = 0; i < std::size(generalFieldOptions); ++i)
            options.fieldGiven[i] = sub->count(std::string("--") + generalFieldOptions[i].name) > 0;

    Session session(options, out, err);
    try {
        session.run(*command);
    } catch (const Stop& stop) {
        out.flush();
        err << "velmar-sav: " << stop.message << "\n";
        if (stop.code == exitUsage)
            err << "Try 'velmar-sav --help'.\n";
        return stop.code;
    } catch (const BackupError& error) {
        err << "velmar-sav: " << session.fileName()
            << ": cannot back the save up or keep its history before writing: " << PrintablePath(error.path()) << ": "
            << error.reason() << "; nothing was written (--no-backup writes without a backup)\n";
        return exitFile;
    } catch (const WrittenMeanwhile& error) {
        err << "velmar-sav: " << PrintablePath(error.path()) << ": " << error.reason()
            << "; open the save again to go on\n";
        return exitRefused;
    } catch (const FileError& error) {
        err << "velmar-sav: " << PrintablePath(error.path()) << ": " << error.reason();
        if (error.outcome() == SaveOutcome::Unchanged)
            err << "; the save was left unchanged";
        else if (error.outcome() == SaveOutcome::RestorePending)
            err << "; the save may be half written, and the next open will put it back as it was";
        err << "\n";
        return exitFile;
    } catch (const TextError& error) {
        err << "velmar-sav: " << error.what() << "\n";
        return exitFile;
    }

    errno = 0;
    out.flush();
    if (!out) {
        const int error = errno;
        err << "velmar-sav: cannot write the output" << (error ? std::string(": ") + std::strerror(error) : "")
            << (session.changedFile() ? "; " + session.fileName() + " was changed all the same" : "") << "\n";
        return exitFile;
    }
    return session.exitCode();
}

} // namespace velmar::cli
