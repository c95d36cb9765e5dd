#pragma once

#include "cli/ChangeText.h"
#include "cli/Commands.h"
#include "cli/OpenedSave.h"
#include "cli/Output.h"
#include "cli/Records.h"
#include "cli/Refusals.h"
#include "cli/SetValues.h"
#include "platform/ProcessStart.h"
#include "save/Batch.h"

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

// One run of a command: what the command line gave, and the commands
// themselves (RosterCommands.cpp, HistoryCommands.cpp, ListCommands.cpp),
// indexed by the table in Commands.cpp.
namespace velmar::cli {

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
    std::string filterName;              // generals --name TEXT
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
    bool holders = false;      // --holders FILE: who holds each item in a save
    bool cityFilter = false;   // --ruler R: the cities a ruler holds
    bool dryRun = false;       // --dry-run: what the edit would change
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

    // The roster
    void generals();
    void general();
    void city();
    void cities();
    void fillStock();
    // The way back
    void recover();
    void undo() { historyStep(HistoryStepKind::Undo); }
    void redo() { historyStep(HistoryStepKind::Redo); }
    void history();
    void backups();
    void restore();
    void repair();
    // Lists and checks
    void info();
    void rulers();
    void demo();
    void diff();
    void check();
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

    // The same for the records of a batch, each field said once; a relative
    // value is kept within what the field holds.
    template <class Edit>
    void warnOnceIfChanged(const std::vector<Change<Edit>>& changes, const Edit& readBack,
                           std::set<std::string>& warned)
    {
        for (const Change<Edit>& change : changes) {
            if (change.form != ValueForm::Absolute || warned.count(change.field->name))
                continue;
            if ((change.field->of(readBack) & ~change.keptBits) != change.value) {
                warned.insert(change.field->name);
                warnIfChanged(std::vector<Change<Edit>>{change}, readBack);
            }
        }
    }

    void historyStep(HistoryStepKind kind);
    void holders(); // tables items --holders FILE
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
    // What the game may not expect of the save, said but never refused.
    void warnOfSense(const SaveContext& save, const std::vector<SenseWarning>& warnings)
    {
        for (const SenseWarning& warning : warnings)
            err_ << "velmar-sav: warning: " << fileName() << ": " << SenseWarningText(save, warning) << "\n";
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

// Every command, in the help's order.
extern const std::span<const Command> commands;

} // namespace velmar::cli
