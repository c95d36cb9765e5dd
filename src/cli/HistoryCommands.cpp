/*
 * Runs the commands that go back over a save's edits. recover rolls back interrupted edits from
 * the user's journal store, or with --discard drops the journals that keep one save from opening.
 * Undo and redo share historyStep, history and backups list the save's records newest first,
 * restore writes a backup back, and repair makes the lists consistent. Undo, redo, restore and
 * repair open the save with backup(), pass the model's result to Require, set changedFile_ so Run
 * can report a changed save after an output failure, and print the changes through ChangeLines.
 */
#include "cli/Session.h"

#include "save/Backups.h"
#include "save/History.h"
#include "save/Journal.h"
#include "save/Repair.h"
#include "save/TimeText.h"
#include "save/Transaction.h"
#include "save/Undo.h"

#include <algorithm>

// The way back: interrupted edits rolled back, undo and redo, the history,
// the backups and their restore, the repair of the lists.
namespace velmar::cli {

namespace {

std::string Join(const std::vector<std::string>& lines, const std::string& separator)
{
    // The separator goes only between lines: ["a", "b"] with "; " gives "a; b".
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : separator) + line;
    return joined;
}

std::string Heading(const HistoryRecord& record)
{
    // A damaged record shows no time or program, only its number and what WhatItWas says of it.
    if (record.damaged)
        return "#" + std::to_string(record.number) + "  " + WhatItWas(record);
    // A record without a program name shows "?" so the columns stay in place.
    return "#" + std::to_string(record.number) + "  " + LocalTimeText(record.time) + "  "
        + (record.program.empty() ? "?" : record.program) + "  " + WhatItWas(record);
}

// "#2, #1"
std::string Numbers(const std::vector<std::uint64_t>& numbers)
{
    std::vector<std::string> named;
    for (const std::uint64_t number : numbers)
        named.push_back("#" + std::to_string(number));
    return Join(named, ", ");
}

} // namespace

void Session::recover()
{
    if (given("--discard")) {
        discardJournals();
        return;
    }
    bool refused = false, damaged = false;
    // Each pending journal in the user's store is tried in turn. Messages are printed as they
    // come, and the outcome is decided only after all have been tried.
    for (const PendingJournal& pending : RecoverPendingJournals(UserJournalStore(), OpenWaitingForLock)) {
        switch (pending.result) {
        case PendingJournal::Result::RolledBack:
            changedFile_ = true;
            err_ << "velmar-sav: " << PrintablePath(pending.savePath) << ": an interrupted edit was rolled back\n";
            break;
        case PendingJournal::Result::Discarded:
            out_ << "removed the unfinished journal of an edit stopped before it wrote anything: "
                 << PrintablePath(pending.journalPath) << "\n";
            break;
        case PendingJournal::Result::Damaged:
            err_ << "velmar-sav: " << PrintableText(pending.reason) << "\n";
            damaged = true;
            break;
        case PendingJournal::Result::Refused:
        case PendingJournal::Result::FileError:
            err_ << "velmar-sav: " << PrintableText(pending.reason) << "\n";
            refused = true;
            break;
        }
    }
    // A refusal or file error outranks damage: exitDamaged is thrown only when every failure was a
    // damaged journal, so one damaged and one refused journal together give the refusal.
    if (damaged && !refused)
        throw Stop{exitDamaged, "some interrupted edits could not be rolled back: their journals are damaged"};
    if (refused)
        Refuse("some interrupted edits could not be rolled back");
}

void Session::discardJournals()
{
    DroppedJournals dropped;
    try {
        dropped = DropJournalsKeepingSaveShut(UserJournalStore(), path_, OpenWaitingForLock);
    } catch (const OpenRefused& refused) {
        RefuseOpen(refused);
    }
    // Dropping may first roll back an edit whose journal still matches, which changes the save.
    if (dropped.rolledBack) {
        changedFile_ = true;
        err_ << "velmar-sav: " << fileName() << ": an interrupted edit was rolled back\n";
    }
    // The "nothing was removed" line is left out after a rollback, which has already been
    // reported.
    if (dropped.dropped.empty()) {
        if (!dropped.rolledBack)
            out_ << fileName() << ": no journal keeps it from opening; nothing was removed\n";
        return;
    }
    for (const DroppedJournals::Dropped& journal : dropped.dropped)
        out_ << "removed the journal " << PrintablePath(journal.journalPath) << " ("
             << (journal.reason == OpenRefused::Reason::JournalDamaged ? "damaged" : "the save no longer matches it")
             << "): the interrupted edit it held is not put back\n";
    out_ << fileName() << " stays as it is now, with whatever it holds, and opens again\n";
}

void Session::historyStep(HistoryStepKind kind)
{
    const bool redo = kind == HistoryStepKind::Redo;
    LoadedSave save(path_, err_, backup());
    const HistoryStep step = redo ? RedoLastUndo(*save) : UndoLastEdit(*save);
    // The bytes where the step would write are not what the record expects, so it is refused,
    // listing expected and found values joined by "; ".
    if (step.result == EditResult::HistoryDiffers) {
        const std::string number = "#" + std::to_string(step.target->number);
        Refuse(fileName() + ": the file no longer holds what " + number + (redo ? " found" : " left")
               + " where it wrote, so it is not " + (redo ? "redone" : "undone")
               + "; nothing was written. Expected -> found: " + Join(ChangeLines(step.differs), "; "));
    }
    if (step.result == EditResult::HistoryDamaged) {
        // beyond holds the records past the damaged one: [2, 1] adds " (undo does not go past it
        // to #2, #1)", and an empty list adds nothing.
        const std::string past = step.beyond.empty()
            ? std::string()
            : std::string(" (") + (redo ? "redo" : "undo") + " does not go past it to " + Numbers(step.beyond) + ")";
        Refuse(fileName() + ": #" + std::to_string(step.target->number)
               + " in the history is damaged (its record cannot be read), so it is not "
               + (redo ? "redone; nothing was written. No edit can be redone now" + past + "."
                       : "undone; nothing was written. No edit can be undone now" + past
                          + "; a backup can be restored instead (velmar-sav backups)."));
    }
    // Require handles every other result the step can give.
    Require(*save, step.result);
    changedFile_ = true;
    out_ << (redo ? "redid " : "undid ") << Heading(*step.target) << "\n";
    printLines(ChangeLines(step.done), "    ");
    reportKept(*save);
}

void Session::history()
{
    LoadedSave save(path_, err_);
    const std::vector<HistoryRecord> history = ReadHistory(*save);
    if (options_.json) {
        std::vector<Record> records;
        // Iterated from the end so the newest record comes first, as in the text form.
        for (auto record = history.rbegin(); record != history.rend(); ++record)
            records.push_back({{"number", static_cast<long long>(record->number)},
                               {"time", record->damaged ? std::string() : LocalTimeText(record->time)},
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
    // Numbers start at 1 in ListBackups order, the same order restore uses for N, so a number
    // shown here names the same backup there.
    int number = 0;
    for (const BackupEntry& backup : ListBackups(*save)) {
        // Each backup is compared with the save as it is now, counting the generals, cities and
        // rulers that differ.
        const RecordCounts differ = CountRecords(CompareSaves(ReadBackup(*save, backup), current).fields);
        records.push_back({{"number", ++number},
                           {"time", LocalTimeText(backup.time)},
                           {"size", static_cast<long long>(backup.size)},
                           {"generals", differ.generals},
                           {"cities", differ.cities},
                           {"rulers", differ.rulers},
                           {"path", PrintablePath(backup.path)}});
    }
    // With --json even an empty list goes to print; only the text form says there are none.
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
    // An operand of digits only is a number in the backup list; anything else, including an empty
    // operand, is taken as a path.
    if (!which.empty() && std::all_of(which.begin(), which.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const std::vector<BackupEntry> backups = ListBackups(*save);
        // More than six digits is taken as 0 and refused, which keeps stoul from overflowing; "2"
        // picks backups[1], and "0" is refused.
        const std::size_t number = which.size() > 6 ? 0 : std::stoul(which);
        if (number < 1 || number > backups.size())
            Refuse(fileName() + ": there is no backup " + which
                   + " (velmar-sav backups lists them); nothing was written");
        bytes = ReadBackup(*save, backups[number - 1]);
        from = backups[number - 1].name;
    } else {
        const std::filesystem::path backupPath = PathFromArgument(which);
        // Without --force, a path must be a backup of this save.
        if (!options_.force && !IsBackupOf(*save, backupPath))
            Require(*save, EditResult::NotThisSavesBackup);
        const std::unique_ptr<FileAccess> file = OpenExistingFile(PathArgument(backupPath));
        // The buffer is sized to the file's length and then cut to what read returned, so a file
        // that shrank in between leaves no zero tail.
        bytes.resize(static_cast<std::size_t>(file->length()));
        bytes.resize(file->read(bytes));
        file->close();
        from = PathArgument(backupPath);
    }
    // A backup equal to the save returns before RestoreBackup, so no edit is made.
    if (bytes == ReadSaveImage(*save)) {
        out_ << fileName() << " already holds that backup; nothing was written\n";
        return;
    }
    SaveDiff done;
    Require(*save, RestoreBackup(*save, bytes, from, &done));
    changedFile_ = true;
    out_ << "restored " << fileName() << " from " << PrintablePath(from) << "\n";
    printLines(ChangeLines(done), "    ");
    reportKept(*save);
}

void Session::repair()
{
    LoadedSave save(path_, err_, backup());
    // A consistent save returns here, before RepairSave is called.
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

} // namespace velmar::cli
