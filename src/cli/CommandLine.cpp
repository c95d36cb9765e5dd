/*
 * Turns a command line into one run of a command: the first argument picks the command, and only
 * that command's subcommand is built, with its operands and flags bound into one Options. The help
 * footer is made from the field names and the exit-code table. After the parse, any option other
 * than --set that was given twice is refused, and the options given are recorded. A Session then
 * runs the command, and every Stop, backup, file and text error it throws becomes a message on err
 * and an exit code here.
 */
#include "cli/Commands.h"

#include "cli/Session.h"
#include "save/Backups.h"
#include "save/Transaction.h"
#include "text/GbkText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>

// The command line: the parser and the help made from the command table,
// and the one place where a command's stop, refusal or file error becomes
// its message and exit code.
namespace velmar::cli {

namespace {

// Words (or phrases kept whole) wrapped at helpWidth columns, the lines
// after the first indented.
std::string Wrapped(const std::string& first, const std::vector<std::string>& words)
{
    // A word that does not fit starts a new line even if it alone is wider than this, so no word
    // is ever split.
    constexpr std::size_t helpWidth = 100;
    std::string text = first, line = first;
    for (const std::string& word : words) {
        // Only the current output line is measured, not the whole text: with 95 characters on the
        // line, a 5-character word needs 101 and so moves to a new line indented by two spaces.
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
    // The general's names end with a period and "City fields:" is spliced in as two more words, so
    // both lists wrap as one paragraph; back() takes each field list to be nonempty.
    std::vector<std::string> words = SetNames<GeneralEdit>(fields::general);
    words.back() += ".";
    words.insert(words.end(), {"City", "fields:"});
    for (const std::string& name : SetNames<CityEdit>(fields::city))
        words.push_back(name);
    words.back() += ".";
    const std::string text = Wrapped("General fields for --set:", words)
        + "A SLOT or INDEX that starts with a minus goes after --.\n"
          "Every command that writes backs the save up first (once per run) into\n"
          "  $XDG_DATA_HOME/velmar-editor/<name>-<digest>/backups, beside its history;\n"
          "  --no-backup writes without one.\n"
          "A ruler, city, item, tactic, troop type or formation may be given by its name (velmar-sav tables\n"
          "  lists them), a SLOT by the name of its general; troopTypes and formations take names apart by commas.\n"
          "  Besides a whole name, a general's, ruler's, city's, item's or tactic's may be given by its start, any\n"
          "  part of it, its pinyin or its initials (zhaoyun, zy; v or u for ü): the one it names best is taken, and\n"
          "  when several are named equally well the command refuses (exit 2), listing them.\n"
          "A number for --set may be +N or -N, added to or taken from the field's value and kept within 0\n"
          "  and its largest value, or max (or 最大), the largest value: 65535, or 2147483647 for four bytes.\n";
    std::vector<std::string> exits;
    for (const ExitCodeMeaning& exit : exitCodeMeanings)
        exits.push_back(std::to_string(exit.code) + " " + exit.meaning + ",");
    // Turns the comma after the last exit code's meaning into the period that ends the list.
    exits.back().back() = '.';
    return text + "\n" + Wrapped("Exit codes:", exits);
}

// The operands' names: "FILE SLOT" gives FILE and SLOT.
std::vector<std::string> OperandNames(const Command& command)
{
    std::vector<std::string> names;
    std::string_view rest = command.operands;
    // Splits on single spaces; an empty operand string, as recover has, yields no names.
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
void DescribeCommands(CLI::App& app, Options& options, const Command* only)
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
        // The first operand goes into options.path and the second into options.operand, so "diff A
        // B" puts A in path and B in operand; names past the second get no option.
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
            // --ruler is bound to filterRuler here and again for cityFilter, and --city and
            // --ruler also come from fieldOptions. In the table, generals takes only filters,
            // cities only cityFilter and general only fieldOptions, so no two of these meet on one
            // command.
            sub->add_option("--ruler", options.filterRuler, "Only the generals of a ruler (none: the free ones).")
                ->type_name("R");
            sub->add_option("--city", options.filterCity, "Only the generals in a city (none: those in no city).")
                ->type_name("C");
            sub->add_option("--name", options.filterName,
                            "Only the generals whose name TEXT matches: the start or any part of the name, "
                            "its pinyin (zhaoyun) or its initials (zy).")
                ->type_name("TEXT");
        }
        if (takes.full)
            sub->add_flag("--full", options.full, "Every field of each general, with names beside the codes.");
        if (takes.batch) {
            sub->add_option("--move-to-city", options.moveToCity, "Move every listed general to a city.")
                ->type_name("C2");
            sub->add_option("--give-ruler", options.giveRuler, "Give every listed general a ruler.")->type_name("R2");
        }
        if (takes.cityFilter)
            sub->add_option("--ruler", options.filterRuler,
                            "Only the cities a ruler holds (none: those no ruler holds).")
                ->type_name("R");
        // --dry-run is shared: generals gets it through batch and cities through dryRun.
        if (takes.batch || takes.dryRun)
            sub->add_flag("--dry-run", options.dryRun, "Print what the edit would change and write nothing.");
        if (takes.holders)
            sub->add_option("--holders", options.path,
                            "With items: the generals of the save FILE who hold each item, and every code held "
                            "that the table does not name.")
                ->type_name("FILE");
        if (takes.json)
            sub->add_flag("--json", options.json, "Print JSON (names in UTF-8).");
        if (takes.noBackup)
            sub->add_flag("--no-backup", options.noBackup, "Write without backing the save up first.");
        if (takes.force)
            sub->add_flag("--force", options.force, "Restore a backup taken of another save.");
    }
}

// An option of the command given after "--", where the parser takes every
// argument as an operand: named in a usage error of its own, not left to
// come back as operands that are not expected.
std::optional<std::string> OptionAfterOperandMark(const std::vector<std::string>& arguments, CLI::App& sub)
{
    // The search starts past the program and the command name, so it needs at least two arguments;
    // Run calls it only with more than two.
    const auto mark = std::find(arguments.begin() + 2, arguments.end(), "--");
    for (auto argument = mark; argument != arguments.end(); ++argument) {
        // The part before '=' is the name, so "--set=force=9" is checked as "--set". The mark
        // itself, a lone "-" and words without a leading dash count as operands, and a slot such
        // as "-3" matches no option and stays one.
        const std::string name = argument->substr(0, argument->find('='));
        if (argument == mark || name.size() < 2 || name.front() != '-')
            continue;
        for (const CLI::Option* option : sub.get_options())
            if (!option->get_positional() && option->check_name(name))
                return name;
    }
    return std::nullopt;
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
    const auto found
        = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return first == c.name; });
    const Command* named = found == commands.end() ? nullptr : &*found;
    // An unknown first word is refused before any parser is built. A first word starting with a
    // dash (--help, --version or an option before the command) leaves named null, so every command
    // is described.
    if (!first.starts_with("-") && !named)
        return usage("unknown command '" + PrintableText(first) + "'; the commands are: " + commandNames);

    CLI::App app("Reads and edits Velmar save files in place.", "velmar-sav");
    Options options;
    DescribeCommands(app, options, named);

    // argv points into arguments, which outlive the parse.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // TakeLast lets the parser accept an option given twice instead of failing on it, so the check
    // after parsing can name the repeat in its own message; --set keeps its policy because it is
    // meant to repeat.
    for (CLI::App* sub : app.get_subcommands({}))
        for (CLI::Option* option : sub->get_options())
            if (option->get_name() != "--set" && !option->get_positional())
                option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Checked before parsing, since after -- the parser would take the option as one more operand.
    if (named && arguments.size() > 2)
        if (const std::optional<std::string> option
            = OptionAfterOperandMark(arguments, *app.get_subcommand(named->name)))
            return usage(std::string(named->name) + ": " + *option + " is given after --, which only the operands ("
                         + named->operands + ") may follow; give the options before --");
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
    const Command* command = named;
    // With no command named beforehand, require_subcommand(1) has already made the parse fail
    // unless exactly one command was given, so this search finds it.
    if (!command)
        for (const Command& c : commands)
            if (app.got_subcommand(c.name))
                command = &c;
    CLI::App* sub = app.get_subcommand(command->name);
    // options.given records which options were typed at all, so the session can tell a default
    // from a value given.
    for (const CLI::Option* option : sub->get_options()) {
        if (option->count() == 0 || option->get_positional())
            continue;
        const std::string name = option->get_name();
        if (name != "--set" && option->count() > 1)
            return usage(name + " is given twice");
        options.given.insert(name);
    }
    // fieldGiven lets an empty value given on purpose be told apart from an option left out.
    if (command->takes.fieldOptions)
        for (std::size_t i = 0; i < std::size(generalFieldOptions); ++i)
            options.fieldGiven[i] = sub->count(std::string("--") + generalFieldOptions[i].name) > 0;

    Session session(options, out, err);
    try {
        session.run(*command);
    } catch (const Stop& stop) {
        // out is flushed first so what the command printed comes before the error message.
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
        // The outcome tells the user whether the save is intact or will be put back on the next
        // open.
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

    // errno is cleared so that a value left from earlier is not reported as the cause; a failed
    // flush that sets no errno gives the message without a reason.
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
