/*
 * Holds the table of velmar-sav's commands: each entry gives a name, operand names, a summary, the
 * options taken, whether names are shown, and the Session member that runs it. CommandLine.cpp
 * builds the parser, the help and the dispatch from this table. Session::run calls the member
 * through its pointer, first checking that GBK text can be decoded when the command shows names.
 * Session::fieldOption gives back a general's field option only when it was given.
 */
#include "cli/Commands.h"

#include "cli/Session.h"
#include "text/GbkText.h"

// The index of velmar-sav: every command, the options it takes and the
// member of Session that runs it. The parser, the help and the dispatch
// are made from this table (CommandLine.cpp).
namespace velmar::cli {

namespace {

// Flags left out of each .takes keep their defaults. The operand names matter: the first is bound
// to the path, the second to the operand, and KIND always to the operand. The entries' order is
// the order of the command list in the help and in the unknown-command message.
constexpr Command commandTable[] = {
    {.name = "info",
     .operands = "FILE",
     .summary = "the file's length, whether it is a save, its counts and current ruler",
     .takes = {.json = true},
     .handler = &Session::info},
    {.name = "generals",
     .operands = "FILE",
     .summary
     = "the roster: slot, general ID, name, ruler and city of each general; --ruler, --city and --name pick "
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
    {.name = "cities",
     .operands = "FILE",
     .summary = "every city, or those of a ruler with --ruler (none: those no ruler holds); --set changes "
                "them all as one edit",
     .takes = {.set = true, .json = true, .noBackup = true, .cityFilter = true, .dryRun = true},
     .showsNames = true,
     .handler = &Session::cities},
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
     .summary = "list what is wrong with the save's lists, exit 4 when anything is; warn of generals in "
                "another ruler's city and of items held twice",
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
     .summary = "the codes and names of cities, items, tactics, troop-types, formations or generals; "
                "items --holders FILE adds who holds each item in a save",
     .takes = {.json = true, .holders = true},
     .showsNames = true,
     .handler = &Session::tables},
};

} // namespace

// A view over an array with static storage, so it stays valid for the whole program; Run searches
// it by name.
const std::span<const Command> commands = commandTable;

void Session::run(const Command& command)
{
    // Only commands flagged showsNames need GBK decoding; fill-stock, demo and the others run
    // without it.
    if (command.showsNames)
        RequireGbkText(); // before the file is touched
    (this->*command.handler)();
}

std::optional<std::string> Session::fieldOption(FieldId field) const
{
    // Finds the option bound to the field and returns its value only if it was given: with --city
    // given and --ruler not, generalCity yields a value and generalRuler yields nothing.
    for (std::size_t i = 0; i < std::size(generalFieldOptions); ++i)
        if (generalFieldOptions[i].field == field && options_.fieldGiven[i])
            return options_.fieldValues[i];
    return std::nullopt;
}

} // namespace velmar::cli
