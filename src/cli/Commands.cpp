#include "cli/Commands.h"

#include "cli/Output.h"
#include "data/ReferenceTables.h"
#include "save/CityRecord.h"
#include "save/DemoSave.h"
#include "save/Edits.h"
#include "save/GeneralRecord.h"
#include "save/Reassign.h"
#include "save/SaveContext.h"
#include "save/Transaction.h"
#include "text/GbkText.h"

#include <QCommandLineParser>
#include <QFile>

#include <charconv>
#include <optional>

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
    }
    return "refused";
}

void Require(EditResult result)
{
    if (result != EditResult::Done)
        Refuse(Describe(result));
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::string ListNames(const SaveContext& save)
{
    const RefusedLists& refused = save.refusedLists;
    std::string names;
    for (const int list : refused.lists) {
        if (!names.empty())
            names += ", ";
        if (refused.kind == RefusedLists::Kind::Cities)
            names += "city " + std::to_string(list) + " (" + Utf8(FromGbk(CityNames[static_cast<std::size_t>(list)])) + ")";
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
    std::string message = save.path.string() + ": " + Describe(result);
    if (!save.refusedLists.lists.empty())
        message += ": " + ListNames(save);
    Refuse(message + "; nothing was written");
}

std::string NameOf(int generalId)
{
    return Utf8(FromGbk(GeneralNameOf(generalId)));
}

// A whole decimal number that fits in 32 bits, with an optional sign.
std::int32_t ParseNumber(const QString& text, const std::string& what)
{
    std::string digits = text.toStdString();
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc{} || stop != end || digits.front() == '+')
        Usage(what + ": not a whole 32-bit number: '" + text.toStdString() + "'");
    return value;
}

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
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
std::pair<QString, QString> SplitAssignment(const QString& assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
    if (equals <= 0)
        Usage("--set takes NAME=VALUE, not '" + assignment.toStdString() + "'");
    return {assignment.left(equals), assignment.mid(equals + 1)};
}

// The --set values of the general command, applied to an edit once parsed.
struct SetValues {
    std::vector<std::pair<std::int32_t GeneralEdit::*, std::int32_t>> numbers;
    std::optional<std::array<std::int32_t, 4>> tactics;

    bool empty() const { return numbers.empty() && !tactics; }
    void applyTo(GeneralEdit& edit) const
    {
        for (const auto& [member, value] : numbers)
            edit.*member = value;
        if (tactics)
            std::copy(tactics->begin(), tactics->end(), edit.tactics.begin());
    }
};

SetValues ParseGeneralChanges(const QStringList& assignments)
{
    SetValues changes;
    for (const QString& assignment : assignments) {
        const auto [name, value] = SplitAssignment(assignment);
        const std::string field = name.toStdString();
        if (field == tacticsField) {
            const QStringList codes = value.split(u',');
            if (codes.size() != 4)
                Usage("tactics takes four codes, A,B,C,D");
            std::array<std::int32_t, 4> parsed{};
            for (int i = 0; i < 4; ++i)
                parsed[static_cast<std::size_t>(i)] = ParseNumber(codes[i], field);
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
            Usage("no general field is called '" + field + "'");
        changes.numbers.emplace_back(known->member, ParseNumber(value, field));
    }
    return changes;
}

std::vector<std::pair<std::int32_t CityEdit::*, std::int32_t>> ParseCityChanges(const QStringList& assignments)
{
    std::vector<std::pair<std::int32_t CityEdit::*, std::int32_t>> changes;
    for (const QString& assignment : assignments) {
        const auto [name, value] = SplitAssignment(assignment);
        const std::string field = name.toStdString();
        const CityField* known = nullptr;
        for (const CityField& f : cityFields)
            if (field == f.name)
                known = &f;
        if (!known)
            Usage("no city field is called '" + field + "'");
        changes.emplace_back(known->member, ParseNumber(value, field));
    }
    return changes;
}

// Opens a save, saying so when an interrupted edit was rolled back.
void OpenAndRecover(SaveContext& save, const std::string& path, std::ostream& err)
{
    try {
        OpenSave(save, path);
    } catch (const OpenRefused& refused) {
        Refuse(refused.what());
    }
    if (save.rolledBackOnOpen)
        err << "velmar-sav: " << path << ": an interrupted edit was rolled back\n";
}

// A save opened and loaded the way the editor loads one, closed on the way out.
class LoadedSave {
public:
    explicit LoadedSave(const QString& path, std::ostream& err)
    {
        OpenAndRecover(save_, LocalPath(path), err);
        if (!IsSaveFile(save_))
            Refuse(LocalPath(path) + ": not a Velmar save file");
        LoadRoster(save_);
        LoadRulers(save_);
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
    Record record{{"city", city}, {"name", Utf8(FromGbk(CityNames[static_cast<std::size_t>(city)]))}};
    for (const CityField& f : cityFields)
        record.emplace_back(f.name, edit.*f.member);
    record.emplace_back("rulerIndex", edit.rulerIndex);
    return record;
}

struct Command {
    const char* name;
    const char* arguments;   // for the help text
    const char* summary;     // for the help text
    int operands;            // positional arguments after the command
    bool takesSet, takesCityAndRuler, takesJson;
};

constexpr Command commands[] = {
    {"info", "FILE", "the file's length, whether it is a save, its counts and current ruler", 1, false, false, true},
    {"generals", "FILE", "the roster: slot, general ID, name, ruler and city of each general", 1, false, false, true},
    {"rulers", "FILE", "the listed rulers: ruler index, slot and name", 1, false, false, true},
    {"general", "FILE SLOT", "one general; --set, --city and --ruler change it", 2, true, true, true},
    {"city", "FILE INDEX", "one city (0 to 47); --set changes it", 2, true, false, true},
    {"fill-stock", "FILE", "fill the current ruler's domestic stock", 1, false, false, false},
    {"demo", "OUT", "write a demo save to a new file", 1, false, false, false},
    {"recover", "", "roll back every interrupted edit whose save still matches", 0, false, false, false},
};

class Session {
public:
    Session(QCommandLineParser& parser, std::ostream& out, std::ostream& err)
        : parser_(parser)
        , out_(out)
        , err_(err)
    {
    }

    void run(const Command& command, const QStringList& operands);

private:
    bool json() const { return parser_.isSet(QStringLiteral("json")); }
    void print(const Record& record) { out_ << (json() ? ToJson(record) : ToText(record)); }
    void print(const std::vector<Record>& records) { out_ << (json() ? ToJson(records) : ToTable(records)); }

    void info(const QString& path);
    void generals(const QString& path);
    void rulers(const QString& path);
    void general(const QString& path, const QString& slotText);
    void city(const QString& path, const QString& indexText);
    void fillStock(const QString& path);
    void demo(const QString& path);
    void recover();

    QCommandLineParser& parser_;
    std::ostream& out_;
    std::ostream& err_;
};

void Session::run(const Command& command, const QStringList& operands)
{
    const std::string name = command.name;
    if (name == "info")
        info(operands[0]);
    else if (name == "generals")
        generals(operands[0]);
    else if (name == "rulers")
        rulers(operands[0]);
    else if (name == "general")
        general(operands[0], operands[1]);
    else if (name == "city")
        city(operands[0], operands[1]);
    else if (name == "fill-stock")
        fillStock(operands[0]);
    else if (name == "demo")
        demo(operands[0]);
    else
        recover();
}

void Session::info(const QString& path)
{
    SaveContext save;
    OpenAndRecover(save, LocalPath(path), err_);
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
        Refuse(LocalPath(path) + ": not a Velmar save file");
}

void Session::generals(const QString& path)
{
    LoadedSave save(path, err_);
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

void Session::rulers(const QString& path)
{
    LoadedSave save(path, err_);
    std::vector<Record> records;
    for (int ruler = 0; ruler < save->rulerList.count; ++ruler) {
        const int slot = save->rulerList.entries[static_cast<std::size_t>(ruler)];
        const int id = save->roster.ids[static_cast<std::size_t>(slot)];
        records.push_back({{"ruler", ruler}, {"slot", slot}, {"name", NameOf(id)}});
    }
    print(records);
}

void Session::general(const QString& path, const QString& slotText)
{
    const int slot = ParseNumber(slotText, "SLOT");
    const SetValues changes = ParseGeneralChanges(parser_.values(QStringLiteral("set")));
    std::optional<int> city, ruler;
    if (parser_.isSet(QStringLiteral("city")))
        city = ParseNumber(parser_.value(QStringLiteral("city")), "--city");
    if (parser_.isSet(QStringLiteral("ruler")))
        ruler = ParseNumber(parser_.value(QStringLiteral("ruler")), "--ruler");

    LoadedSave save(path, err_);
    GeneralEdit edit;
    Require(ReadGeneral(*save, slot, edit));
    save->originalRuler = edit.rulerIndex;
    save->currentCity = edit.cityIndex;

    velmar::GeneralChanges write;
    if (!changes.empty()) {
        changes.applyTo(edit);
        write.values = edit;
    }
    write.city = city;
    if (ruler && *ruler != save->originalRuler)
        write.ruler = ruler;
    if (write.values || write.city || write.ruler)
        Require(*save, SaveGeneralChanges(*save, slot, write));

    GeneralEdit readBack;
    Require(ReadGeneral(*save, slot, readBack));
    print(GeneralRecordOf(*save, slot, readBack));
}

void Session::city(const QString& path, const QString& indexText)
{
    const int city = ParseNumber(indexText, "INDEX");
    const auto changes = ParseCityChanges(parser_.values(QStringLiteral("set")));

    LoadedSave save(path, err_);
    CityEdit edit;
    Require(ReadCity(*save, city, edit));
    if (!changes.empty()) {
        for (const auto& [member, value] : changes)
            edit.*member = value;
        Require(*save, ApplyCityChanges(*save, city, edit, false));
        Require(ReadCity(*save, city, edit));
    }
    print(CityRecordOf(city, edit));
}

void Session::fillStock(const QString& path)
{
    LoadedSave save(path, err_);
    const int ruler = ReadCurrentRuler(*save);
    Require(*save, FillDomesticStock(*save));
    out_ << "filled the domestic stock of ruler " << ruler << "\n";
}

void Session::demo(const QString& path)
{
    WriteNewFile(LocalPath(path), BuildDemoSave());
    out_ << "wrote a demo save to " << LocalPath(path) << "\n";
}

void Session::recover()
{
    bool refused = false;
    for (const PendingJournal& pending : RecoverPendingJournals(UserJournalStore())) {
        switch (pending.result) {
        case PendingJournal::Result::RolledBack:
            err_ << "velmar-sav: " << pending.savePath << ": an interrupted edit was rolled back\n";
            break;
        case PendingJournal::Result::Discarded:
            out_ << "removed the journal cut short " << pending.journalPath << "\n";
            break;
        case PendingJournal::Result::Refused:
        case PendingJournal::Result::FileError:
            err_ << "velmar-sav: " << pending.reason << "\n";
            refused = true;
            break;
        }
    }
    if (refused)
        throw Stop{exitRefused, "some interrupted edits could not be rolled back"};
}

QString HelpText(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    text += QStringLiteral("\nCommands:\n");
    for (const Command& command : commands)
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QString::fromLatin1(command.name), QString::fromLatin1(command.arguments),
                         QString::fromLatin1(command.summary));
    text += QStringLiteral(
        "\nGeneral fields for --set: bodyTotal bodyCurrent skillTotal skillCurrent experience level force\n"
        "  intellect smallSoldier1 smallSoldier2 bigSoldier1 bigSoldier2 tactics=A,B,C,D troopTypes heldItem\n"
        "  formations. City fields: reserveCap reserve money population defense.\n"
        "\nExit codes: 0 done, 1 usage error, 2 refused (nothing written), 3 file error.\n");
    return text;
}

} // namespace

int Run(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads and edits Velmar save files in place."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print JSON (names in UTF-8).")});
    parser.addOption({QStringLiteral("set"), QStringLiteral("Set a field (repeatable)."), QStringLiteral("NAME=VALUE")});
    parser.addOption({QStringLiteral("city"), QStringLiteral("Move the general to a city."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("ruler"), QStringLiteral("Give the general a ruler."), QStringLiteral("R")});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (see Commands)."));

    try {
        if (!parser.parse(arguments))
            Usage(parser.errorText().toStdString());
        if (parser.isSet(help)) {
            out << Utf8(HelpText(parser));
            return exitDone;
        }
        if (parser.isSet(version)) {
            out << Utf8(QCoreApplication::applicationName()) << ' ' << Utf8(QCoreApplication::applicationVersion())
                << "\n";
            return exitDone;
        }

        QStringList operands = parser.positionalArguments();
        if (operands.isEmpty())
            Usage("no command given");
        const std::string name = operands.takeFirst().toStdString();
        const Command* command = nullptr;
        for (const Command& c : commands)
            if (name == c.name)
                command = &c;
        if (!command)
            Usage("unknown command '" + name + "'");
        if (operands.size() != command->operands)
            Usage(std::string(command->name) + " takes " + command->arguments);
        if ((parser.isSet(QStringLiteral("set")) && !command->takesSet)
            || ((parser.isSet(QStringLiteral("city")) || parser.isSet(QStringLiteral("ruler")))
                && !command->takesCityAndRuler)
            || (parser.isSet(QStringLiteral("json")) && !command->takesJson))
            Usage(std::string(command->name) + " does not take that option");

        Session(parser, out, err).run(*command, operands);
        return exitDone;
    } catch (const Stop& stop) {
        err << "velmar-sav: " << stop.message << "\n";
        if (stop.code == exitUsage)
            err << "Try 'velmar-sav --help'.\n";
        return stop.code;
    } catch (const FileError& error) {
        err << "velmar-sav: " << error.what();
        if (error.outcome() == SaveOutcome::Unchanged)
            err << "; the save was left unchanged";
        else if (error.outcome() == SaveOutcome::RestorePending)
            err << "; the save may be half written, and the next open will put it back as it was";
        err << "\n";
        return exitFile;
    }
}

} // namespace velmar::cli
