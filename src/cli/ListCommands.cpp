/*
 * Implements the Session commands that read a save and print about it: info, rulers, demo, diff,
 * check, tables and holders. Most open the save at path_ through LoadedSave, whose destructor
 * closes it when the scope ends. info instead opens without loading, so that it can still report
 * on a file that is not a save. demo only writes a new file. diff and check use options_.json to
 * choose between Records and plain lines, and both set exitCode_ to exitDiffers when they find
 * something. tables hands --holders over to holders, which reads every roster slot from one byte
 * image.
 */
#include "cli/Session.h"

#include "cli/NameText.h"
#include "cli/Records.h"
#include "data/ReferenceTables.h"
#include "save/DemoSave.h"
#include "save/GameSense.h"
#include "save/History.h"
#include "save/Links.h"

#include <algorithm>
#include <map>

// The commands that list and check: a save's counts, its rulers, the demo
// save, two saves compared, the lists checked, the reference tables.
namespace velmar::cli {

void Session::info()
{
    // OpenAndRecover opens without loading, so a file that is not a save still gets its length and
    // saveFile printed before the refusal.
    SaveContext save;
    OpenAndRecover(save, path_, err_);
    const bool saveFile = IsSaveFile(save);
    Record record{{"length", save.file->length()}, {"saveFile", saveFile}};
    // Roster and rulers are loaded only for a save; for any other file the counts printed are
    // whatever the unloaded SaveContext holds.
    if (saveFile) {
        LoadRoster(save);
        LoadRulers(save);
    }
    record.emplace_back("rosterCount", save.roster.count);
    record.emplace_back("rulerCount", save.rulerList.count);
    const int currentRuler = ReadCurrentRuler(save);
    record.emplace_back("currentRuler", currentRuler);
    // Whose stock fill-stock fills; null where the index names no listed ruler.
    record.emplace_back("currentRulerName", NameValue(save, ValueKind::RulerIndex, currentRuler));
    // The save is closed and the record printed before Refuse, so the user sees the counts even
    // for a file that is refused.
    CloseSave(save);
    print(record);
    if (!saveFile)
        Refuse(fileName() + ": not a Velmar save file");
}

void Session::rulers()
{
    LoadedSave save(path_, err_);
    std::vector<Record> records;
    for (int ruler = 0; ruler < save->rulerList.count; ++ruler) {
        // Two lookups: a ruler index gives a roster slot, and the slot gives a general ID; ruler 0
        // with entry 12 names roster.ids[12].
        const int slot = save->rulerList.entries[static_cast<std::size_t>(ruler)];
        const int id = save->roster.ids[static_cast<std::size_t>(slot)];
        records.push_back({{"ruler", ruler}, {"slot", slot}, {"name", NameOf(id)}});
    }
    print(records);
}

void Session::demo()
{
    WriteNewFile(PathArgument(path_), BuildDemoSave());
    // Records that this run wrote a file.
    changedFile_ = true;
    out_ << "wrote a demo save to " << fileName() << "\n";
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
    // The exit code follows the differences alone, whatever the output format.
    exitCode_ = differences.empty() ? exitDone : exitDiffers;
}

void Session::check()
{
    LoadedSave save(path_, err_);
    const std::vector<std::uint8_t> bytes = ReadSaveImage(*save);
    // Problems are found in the byte image, and the same bytes are passed on so each problem can
    // be described from them.
    const std::vector<LinkProblem> problems = FindLinkProblems(bytes);
    if (options_.json) {
        print(ProblemRecords(problems, bytes));
    } else if (problems.empty()) {
        out_ << fileName() << ": the lists are consistent\n";
    } else {
        for (const LinkProblem& problem : problems)
            out_ << ProblemText(problem, bytes) << "\n";
    }
    // Apart from the lists' problems, and without changing the exit code.
    warnOfSense(*save, FindSenseWarnings(bytes, save->roster.count));
    // Only the link problems decide the exit code.
    exitCode_ = problems.empty() ? exitDone : exitDiffers;
}

namespace {

// The tables that tables KIND lists.
struct TableKind {
    // Matched against the operand exactly, with no prefix or case folding.
    const char* name;
    NameKind kind;
};
// This order is the order of the names in the usage message.
constexpr TableKind tableKinds[] = {
    {"cities", NameKind::City},           {"items", NameKind::Item},           {"tactics", NameKind::Tactic},
    {"troop-types", NameKind::TroopType}, {"formations", NameKind::Formation}, {"generals", NameKind::General},
};

} // namespace

void Session::tables()
{
    const auto kind = std::find_if(std::begin(tableKinds), std::end(tableKinds),
                                   [&](const TableKind& k) { return options_.operand == k.name; });
    if (kind == std::end(tableKinds)) {
        // Builds "cities, items, tactics, ..." for the message, with a separator before every name
        // but the first.
        std::string names;
        for (const TableKind& k : tableKinds)
            names += (names.empty() ? "" : ", ") + std::string(k.name);
        Usage("no table is called '" + PrintableText(options_.operand) + "' (the tables: " + names + ")");
    }
    // --holders is accepted only with items and replaces the table listing with the holders
    // report.
    if (given("--holders")) {
        if (kind->kind != NameKind::Item)
            Usage("--holders goes with tables items");
        holders();
        return;
    }
    std::vector<Record> records;
    for (const NamedCode& entry : NamesOf(kind->kind))
        records.push_back({{"code", entry.code}, {"name", entry.name}});
    print(records);
}

void Session::holders()
{
    LoadedSave save(path_, err_);
    // Every general from one image of the save, not one read of the file each.
    const std::vector<std::uint8_t> bytes = KnownImage(*save);
    std::map<int, std::vector<int>> held; // item code: the slots that hold it
    // Slots run from 1 through roster.count inclusive; only reads that return Done and hold a
    // nonzero item are counted, so item code 0 means holding nothing. Slots go in ascending order
    // because the loop ascends.
    for (int slot = 1; slot <= save->roster.count; ++slot) {
        GeneralEdit edit;
        if (ReadGeneral(*save, bytes, slot, edit) == EditResult::Done && edit.heldItem != 0)
            held[edit.heldItem].push_back(slot);
    }
    std::vector<Record> records;
    // held[code] inserts an empty list for an item nobody holds, so every table item gets a row,
    // with empty holders and slots. The names and slots lists are parallel.
    const auto add = [&](int code, Value name) {
        std::vector<std::int64_t> slots;
        std::vector<std::string> names;
        for (const int slot : held[code]) {
            slots.push_back(slot);
            names.push_back(NameOf(save->roster.ids[static_cast<std::size_t>(slot)]));
        }
        records.push_back({{"code", code}, {"name", std::move(name)}, {"holders", names}, {"slots", slots}});
    };
    for (const NamedCode& entry : NamesOf(NameKind::Item))
        add(entry.code, entry.name);
    // Codes the table does not name, by code.
    for (const auto& [code, slots] : held)
        if (FindItemByCode(code) < 0)
            add(code, nullptr);
    print(records);
}

} // namespace velmar::cli
