#include "cli/Commands.h"

#include "cli/ChangeText.h"
#include "cli/Output.h"
#include "data/ReferenceTables.h"
#include "platform/ProcessStart.h"
#include "save/CityRecord.h"
#include "save/DemoSave.h"
#include "save/Edits.h"
#include "save/GeneralRecord.h"
#include "save/History.h"
#include "save/Repair.h"
#include "save/SaveContext.h"
#include "save/Transaction.h"
#include "save/Undo.h"
#include "text/GbkText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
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

void Require(EditResult result)
{
    if (result != EditResult::Done)
        Refuse(Describe(result));
}

std::string NameOf(int generalId)
{
    return GbkToUtf8(GeneralNameOf(generalId));
}

std::string ListNames(const SaveContext& save)
{
    const RefusedLists& refused = save.refusedLists;
    std::string names;
    for (const int list : refused.lists) {
        if (!names.empty())
            names += ", ";
        if (refused.kind == RefusedLists::Kind::Cities)
            names += "city " + std::to_string(list) + " (" + GbkToUtf8(CityNames[static_cast<std::size_t>(list)]) + ")";
        else
            names += "ruler " + std::to_string(list);
    }
    return names;
}

// An edit's refusal, naming the file and the lists it refused for.
void Require(const SaveContext& save, EditResult result)
{
    if (result == EditResult::Done)
        return;
    std::string message = PrintablePath(PathArgument(save.path)) + ": " + Describe(result);
    if (!save.refusedLists.lists.empty())
        message += ": " + ListNames(save);
    Refuse(message + "; nothing was written");
}

void SayIfRolledBack(const SaveContext& save, std::ostream& err)
{
    if (save.rolledBackOnOpen)
        err << "velmar-sav: " << PrintablePath(PathArgument(save.path)) << ": an interrupted edit was rolled back\n";
}

// Opens a save, saying so when an interrupted edit was rolled back.
void OpenAndRecover(SaveContext& save, const std::filesystem::path& path, std::ostream& err)
{
    try {
        OpenSave(save, path);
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

// The members of GeneralEdit written back (tactics apart), by their names.
struct GeneralField {
    const char* name;
    std::int32_t GeneralEdit::*member;
};

constexpr GeneralField generalFields[] = {
    {"bodyTotal", &GeneralEdit::bodyTotal},
    {"bodyCurrent", &GeneralEdit::bodyCurrent},
    {"skillTotal", &GeneralEdit::skillTotal},
    {"skillCurrent", &GeneralEdit::skillCurrent},
    {"experience", &GeneralEdit::experience},
    {"level", &GeneralEdit::level},
    {"force", &GeneralEdit::force},
    {"intellect", &GeneralEdit::intellect},
    {"smallSoldier1", &GeneralEdit::smallSoldier1},
    {"smallSoldier2", &GeneralEdit::smallSoldier2},
    {"bigSoldier1", &GeneralEdit::bigSoldier1},
    {"bigSoldier2", &GeneralEdit::bigSoldier2},
};
constexpr const char* tacticsField = "tactics";
constexpr GeneralField flagFields[] = {
    {"troopTypes", &GeneralEdit::troopTypes},
    {"heldItem", &GeneralEdit::heldItem},
    {"formations", &GeneralEdit::formations},
};

struct CityField {
    const char* name;
    std::int32_t CityEdit::*member;
};

constexpr CityField cityFields[] = {
    {"reserveCap", &CityEdit::reserveCap},
    {"reserve", &CityEdit::reserve},
    {"money", &CityEdit::money},
    {"population", &CityEdit::population},
    {"defense", &CityEdit::defense},
};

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

// One value given by --set, kept with its field's name for the check that it
// reads back as given.
template <class Edit>
struct Change {
    std::string field;
    std::int32_t Edit::*member;
    std::int32_t value;
};

// The --set values of the general command, applied to an edit once parsed.
struct GeneralChanges {
    std::vector<Change<GeneralEdit>> numbers;
    std::optional<std::array<std::int32_t, 4>> tactics;

    bool empty() const { return numbers.empty() && !tactics; }
    void applyTo(GeneralEdit& edit) const
    {
        for (const auto& change : numbers)
            edit.*change.member = change.value;
        if (tactics)
            std::copy(tactics->begin(), tactics->end(), edit.tactics.begin());
    }
};

GeneralChanges ParseGeneralChanges(const std::vector<std::string>& assignments)
{
    GeneralChanges changes;
    std::set<std::string> seen;
    for (const std::string& assignment : assignments) {
        const auto [field, value] = SplitAssignment(assignment);
        if (field == tacticsField) {
            RequireOnce(seen, field);
            std::array<std::int32_t, 4> parsed{};
            std::size_t start = 0;
            for (std::size_t i = 0; i < parsed.size(); ++i) {
                const std::size_t comma = value.find(',', start);
                if ((comma == std::string::npos) != (i + 1 == parsed.size()))
                    Usage("tactics takes four codes, A,B,C,D");
                parsed[i] = ParseNumber(value.substr(start, comma - start), field);
                start = comma + 1;
            }
            changes.tactics = parsed;
            continue;
        }
        const GeneralField* known = nullptr;
        for (const GeneralField& f : generalFields)
            if (field == f.name)
                known = &f;
        for (const GeneralField& f : flagFields)
            if (field == f.name)
                known = &f;
        if (!known)
            Usage("no general field is called '" + PrintableText(field) + "'");
        RequireOnce(seen, field);
        changes.numbers.push_back({known->name, known->member, ParseNumber(value, field)});
    }
    return changes;
}

std::vector<Change<CityEdit>> ParseCityChanges(const std::vector<std::string>& assignments)
{
    std::vector<Change<CityEdit>> changes;
    std::set<std::string> seen;
    for (const std::string& assignment : assignments) {
        const auto [field, value] = SplitAssignment(assignment);
        const CityField* known = nullptr;
        for (const CityField& f : cityFields)
            if (field == f.name)
                known = &f;
        if (!known)
            Usage("no city field is called '" + PrintableText(field) + "'");
        RequireOnce(seen, field);
        changes.push_back({known->name, known->member, ParseNumber(value, field)});
    }
    return changes;
}

// A save opened and loaded the way the editor loads one, closed on the way out.
class LoadedSave {
public:
    // backup: whether the first write of the save backs it up first.
    LoadedSave(const std::filesystem::path& path, std::ostream& err, bool backup = true)
    {
        save_.keeping.program = "velmar-sav";
        save_.keeping.backup = backup;
        bool loaded = false;
        try {
            loaded = OpenAndLoad(save_, path);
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

Record GeneralRecordOf(SaveContext& save, int slot, const GeneralEdit& edit)
{
    const int id = save.roster.ids[static_cast<std::size_t>(slot)];
    Record record{{"slot", slot}, {"id", id}, {"name", NameOf(id)}};
    for (const GeneralField& f : generalFields)
        record.emplace_back(f.name, edit.*f.member);
    record.emplace_back(tacticsField, std::vector<std::int64_t>(edit.tactics.begin(), edit.tactics.end()));
    for (const GeneralField& f : flagFields)
        record.emplace_back(f.name, edit.*f.member);
    record.emplace_back("rulerIndex", edit.rulerIndex);
    record.emplace_back("cityIndex", edit.cityIndex);
    return record;
}

Record CityRecordOf(int city, const CityEdit& edit)
{
    Record record{{"city", city}, {"name", GbkToUtf8(CityNames[static_cast<std::size_t>(city)])}};
    for (const CityField& f : cityFields)
        record.emplace_back(f.name, edit.*f.member);
    record.emplace_back("rulerIndex", edit.rulerIndex);
    return record;
}

// What the command line gave, whichever command it named.
struct Options {
    std::string path;
    std::string operand;             // SLOT or INDEX
    std::vector<std::string> sets;   // --set NAME=VALUE, in order
    std::string city, ruler;         // --city N, --ruler R
    bool json = false;
    bool noBackup = false, force = false;
    bool hasCity = false, hasRuler = false;
};

struct Command {
    const char* name;
    const char* arguments;   // for the help text
    const char* summary;     // for the help text
    int operands;            // positional arguments after the command
    bool takesSet, takesCityAndRuler, takesJson, convertsText;
    bool writes; // takes --no-backup
    bool takesForce;
};

constexpr Command commands[] = {
    {"info", "FILE", "the file's length, whether it is a save, its counts and current ruler", 1, false, false, true,
     false, false, false},
    {"generals", "FILE", "the roster: slot, general ID, name, ruler and city of each general", 1, false, false, true,
     true, false, false},
    {"rulers", "FILE", "the listed rulers: ruler index, slot and name", 1, false, false, true, true, false, false},
    {"general", "FILE SLOT", "one general; --set, --city and --ruler change it", 2, true, true, true, true, true, false},
    {"city", "FILE INDEX", "one city (0 to 47); --set changes it", 2, true, false, true, true, true, false},
    {"fill-stock", "FILE", "fill the current ruler's domestic stock", 1, false, false, false, false, true, false},
    {"demo", "OUT", "write a demo save to a new file", 1, false, false, false, false, false, false},
    {"recover", "", "roll back every interrupted edit whose save still matches", 0, false, false, false, false, false,
     false},
    {"undo", "FILE", "undo the newest edit that is not undone yet", 1, false, false, false, true, true, false},
    {"redo", "FILE", "redo the edit undone last", 1, false, false, false, true, true, false},
    {"history", "FILE", "the save's edits, newest first", 1, false, false, true, true, false, false},
    {"backups", "FILE", "the save's backups, newest first, and how they differ from it", 1, false, false, true, true,
     false, false},
    {"restore", "FILE N", "write backup N of the list (or a backup's path) back into the save", 2, false, false, false,
     true, true, true},
    {"diff", "A B", "compare two saves field by field; exit 4 when they differ", 2, false, false, true, true, false,
     false},
    {"check", "FILE", "list what is wrong with the save's lists; exit 4 when anything is", 1, false, false, true, true,
     false, false},
    {"repair", "FILE", "make the save's lists consistent with the fewest link changes", 1, false, false, false, true,
     true, false},
};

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
    // Whether the command wrote into the save (or made the demo file).
    bool changedFile() const { return changedFile_; }
    int exitCode() const { return exitCode_; }
    std::string fileName() const { return PrintablePath(PathArgument(path_)); }

private:
    void print(const Record& record) { out_ << (options_.json ? ToJson(record) : ToText(record)); }
    void print(const std::vector<Record>& records) { out_ << (options_.json ? ToJson(records) : ToTable(records)); }
    // A value the field cannot hold is still written, as scripts rely on;
    // the warning says what the field now holds.
    void warnIfChanged(const std::string& field, std::int32_t given, std::int32_t stored)
    {
        if (given != stored)
            err_ << "velmar-sav: warning: " << fileName() << ": " << field << " was given " << given
                 << " but holds " << stored << "\n";
    }

    void info();
    void generals();
    void rulers();
    void general();
    void city();
    void fillStock();
    void demo();
    void recover();
    void undo(bool redo);
    void history();
    void backups();
    void restore();
    void diff();
    void check();
    void repair();

    bool backup() const { return !options_.noBackup; }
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

void Session::run(const Command& command)
{
    if (command.convertsText)
        RequireGbkText(); // before the file is touched
    const std::string name = command.name;
    if (name == "info")
        info();
    else if (name == "generals")
        generals();
    else if (name == "rulers")
        rulers();
    else if (name == "general")
        general();
    else if (name == "city")
        city();
    else if (name == "fill-stock")
        fillStock();
    else if (name == "demo")
        demo();
    else if (name == "undo" || name == "redo")
        undo(name == "redo");
    else if (name == "history")
        history();
    else if (name == "backups")
        backups();
    else if (name == "restore")
        restore();
    else if (name == "diff")
        diff();
    else if (name == "check")
        check();
    else if (name == "repair")
        repair();
    else
        recover();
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

void Session::generals()
{
    LoadedSave save(path_, err_);
    std::vector<Record> records;
    for (int slot = 1; slot <= save->roster.count; ++slot) {
        const int id = save->roster.ids[static_cast<std::size_t>(slot)];
        Record record{{"slot", slot}, {"id", id}, {"name", NameOf(id)}};
        GeneralEdit edit;
        if (ReadGeneral(*save, slot, edit) == EditResult::Done) {
            record.emplace_back("rulerIndex", edit.rulerIndex);
            record.emplace_back("cityIndex", edit.cityIndex);
        } else { // a record the end of the file cuts short
            record.emplace_back("rulerIndex", nullptr);
            record.emplace_back("cityIndex", nullptr);
        }
        records.push_back(std::move(record));
    }
    print(records);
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
    const int slot = ParseNumber(options_.operand, "SLOT");
    const GeneralChanges changes = ParseGeneralChanges(options_.sets);
    std::optional<int> city, ruler;
    if (options_.hasCity)
        city = ParseNumber(options_.city, "--city");
    if (options_.hasRuler)
        ruler = ParseNumber(options_.ruler, "--ruler");

    LoadedSave save(path_, err_, backup());
    GeneralEdit edit;
    Require(ReadGeneral(*save, slot, edit));
    save->originalRuler = edit.rulerIndex;
    save->currentCity = edit.cityIndex;

    // The writes of the command, as one edit.
    velmar::GeneralChanges write;
    if (!changes.empty()) {
        changes.applyTo(edit);
        write.values = edit;
    }
    write.city = city;
    if (ruler && *ruler != save->originalRuler)
        write.ruler = ruler;
    if (write.values || write.city || write.ruler) {
        Require(*save, SaveGeneralChanges(*save, slot, write));
        changedFile_ = true;
        reportKept(*save);
    }

    GeneralEdit readBack;
    Require(ReadGeneral(*save, slot, readBack));
    for (const auto& change : changes.numbers)
        warnIfChanged(change.field, change.value, readBack.*change.member);
    if (changes.tactics)
        for (std::size_t i = 0; i < changes.tactics->size(); ++i)
            warnIfChanged(std::string(tacticsField) + "[" + std::to_string(i) + "]", (*changes.tactics)[i],
                          readBack.tactics[i]);
    print(GeneralRecordOf(*save, slot, readBack));
}

void Session::city()
{
    const int city = ParseNumber(options_.operand, "INDEX");
    const auto changes = ParseCityChanges(options_.sets);

    LoadedSave save(path_, err_, backup());
    CityEdit edit;
    Require(ReadCity(*save, city, edit));
    if (!changes.empty()) {
        for (const auto& change : changes)
            edit.*change.member = change.value;
        // The write of the command.
        Require(*save, ApplyCityChanges(*save, city, edit, false));
        changedFile_ = true;
        reportKept(*save);

        Require(ReadCity(*save, city, edit));
        for (const auto& change : changes)
            warnIfChanged(change.field, change.value, edit.*change.member);
    }
    print(CityRecordOf(city, edit));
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

void Session::undo(bool redo)
{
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
            Refuse(fileName() + ": there is no backup " + which + " (velmar-sav backups lists them); nothing was written");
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

std::string Footer()
{
    return "General fields for --set: bodyTotal bodyCurrent skillTotal skillCurrent experience level force\n"
           "  intellect smallSoldier1 smallSoldier2 bigSoldier1 bigSoldier2 tactics=A,B,C,D troopTypes heldItem\n"
           "  formations. City fields: reserveCap reserve money population defense.\n"
           "A SLOT or INDEX that starts with a minus goes after --.\n"
           "Every command that writes backs the save up first (once per run) into\n"
           "  $XDG_DATA_HOME/velmar-editor/<name>-<digest>/backups, beside its history;\n"
           "  --no-backup writes without one.\n"
           "\nExit codes: 0 done (diff: equal; check: consistent), 1 usage error, 2 refused (nothing written),\n"
           "  3 file or output error (or no backup could be made), 4 diff: the saves differ; check: not consistent.\n";
}

// The parser for every command, its values going into options.
void Describe(CLI::App& app, Options& options)
{
    app.set_help_flag("-h,--help", "Print this help and exit.");
    app.set_version_flag("--version", std::string("velmar-sav ") + VELMAR_VERSION, "Print the version and exit.");
    app.require_subcommand(1);
    app.footer(Footer());
    for (const Command& command : commands) {
        CLI::App* sub = app.add_subcommand(command.name, command.summary);
        if (command.operands >= 1)
            sub->add_option(std::string(command.arguments, std::strcspn(command.arguments, " ")), options.path)
                ->required();
        if (command.operands == 2)
            sub->add_option(std::strchr(command.arguments, ' ') + 1, options.operand)->required();
        if (command.takesSet)
            sub->add_option("--set", options.sets, "Set a field (repeatable).")
                ->type_name("NAME=VALUE")
                ->allow_extra_args(false);
        if (command.takesCityAndRuler) {
            sub->add_option("--city", options.city, "Move the general to a city.")->type_name("N");
            sub->add_option("--ruler", options.ruler, "Give the general a ruler.")->type_name("R");
        }
        if (command.takesJson)
            sub->add_flag("--json", options.json, "Print JSON (names in UTF-8).");
        if (command.writes)
            sub->add_flag("--no-backup", options.noBackup, "Write without backing the save up first.");
        if (command.takesForce)
            sub->add_flag("--force", options.force, "Restore a backup taken of another save.");
    }
}

} // namespace

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    CLI::App app("Reads and edits Velmar save files in place.", "velmar-sav");
    Options options;
    Describe(app, options);

    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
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

    const Command* command = nullptr;
    for (const Command& c : commands)
        if (app.got_subcommand(c.name))
            command = &c;
    CLI::App* sub = app.get_subcommand(command->name);
    options.hasCity = command->takesCityAndRuler && sub->count("--city") > 0;
    options.hasRuler = command->takesCityAndRuler && sub->count("--ruler") > 0;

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
        err << "velmar-sav: " << session.fileName() << ": cannot back the save up before writing: "
            << PrintablePath(error.path()) << ": " << error.reason()
            << "; nothing was written (--no-backup writes without a backup)\n";
        return exitFile;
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
