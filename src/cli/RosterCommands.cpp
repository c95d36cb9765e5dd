/*
 * Implements Session's roster commands: listing and batch-editing generals, editing one general,
 * one city or all cities, and filling the current ruler's domestic stock. Each command first
 * checks what it can from the options alone, so bad names and fields are refused before the file
 * is opened. It then opens a LoadedSave, asking for a backup only when it will write, and resolves
 * slots and rulers given by name against that save. Batch edits go through EditGenerals or
 * EditCities, and the image they return after the edit is read for printing and warnings. A failed
 * result ends the run through Require or refuseBatch.
 */
#include "cli/Session.h"

#include "cli/Records.h"
#include "data/NameMatch.h"
#include "data/Pinyin.h"
#include "data/ReferenceTables.h"
#include "save/Edits.h"
#include "save/GameSense.h"
#include "save/Names.h"
#include "text/GbkText.h"

// The roster's commands: the generals listed and edited as one batch, one
// general, one city, the current ruler's stock.
namespace velmar::cli {

namespace {

// The slots and rulers given by a name must be a general's name, which is
// known before the save is opened.
void RequireGeneralName(const std::string& text, const std::string& what)
{
    // A number is left for later range checks. A text that matches no general's name is passed to
    // UnknownName here, before any open.
    if (!LooksLikeNumber(text) && BestMatches(NameKind::General, text).empty())
        UnknownName(NameKind::General, text, what);
}

// The entries (slots or rulers, by number) whose general a text that is no
// whole name names best, refused when they are of several generals; name
// becomes the one general's name.
template <class IdOf>
std::vector<int> OfOneGeneral(const SaveContext& save, const std::string& text, std::vector<int> entries, IdOf idOf,
                              const std::string& kind, std::string& name)
{
    // Every entry must have the same general as the first. At the first entry that differs, all
    // entries, each with its general's name, go to SeveralNamed as candidates.
    for (const int entry : entries) {
        if (idOf(entry) == idOf(entries.front()))
            continue;
        std::vector<std::string> candidates;
        for (const int each : entries)
            candidates.push_back(kind + " " + std::to_string(each) + " " + NameOf(idOf(each)));
        SeveralNamed(FileNameOf(save), text, candidates, kind + "'s number");
    }
    // When nothing matched, name keeps the caller's text, so the caller's refusal quotes what the
    // user typed.
    if (!entries.empty())
        name = NameOf(idOf(entries.front()));
    return entries;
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
    // A number is returned without a roster check; the caller's later ReadGeneral, through
    // Require, refuses a slot outside the roster.
    if (LooksLikeNumber(text))
        return ParseNumber(text, what);
    // The text is converted to GBK before it is matched against the save. A whole name finds the
    // slots holding exactly that general.
    std::vector<int> slots = SlotsNamed(save, Utf8ToGbk(text));
    std::string name = PrintableText(text);
    // A text that is not a whole name replaces those results with the best-matching slots, and
    // only when all of them hold the same general.
    if (!CodeOfName(NameKind::General, text)) {
        // Not a whole name: the generals of the roster it names best.
        const auto idOf = [&save](int slot) { return save.roster.ids[static_cast<std::size_t>(slot)]; };
        slots = OfOneGeneral(save, text, SlotsMatching(save, Utf8ToGbk(text)), idOf, "slot", name);
    }
    // One slot is the answer. None, or several slots holding the same general, is refused, because
    // a name cannot tell those slots apart.
    if (slots.size() == 1)
        return slots.front();
    if (slots.empty())
        Refuse(FileNameOf(save) + ": the roster holds no " + name + "; nothing was written");
    Refuse(FileNameOf(save) + ": slots " + NumberList(slots) + " all hold " + name
           + "; give the slot by its number; nothing was written");
}

// A ruler given by its index, or by the name of its own general.
int RulerOf(const SaveContext& save, const std::string& text, const std::string& what)
{
    // Follows the same steps as SlotOf; a ruler's own general comes from RulerGeneralId.
    if (LooksLikeNumber(text))
        return ParseNumber(text, what);
    std::vector<int> rulers = RulersNamed(save, Utf8ToGbk(text));
    std::string name = PrintableText(text);
    if (!CodeOfName(NameKind::General, text)) {
        // Not a whole name: the listed rulers whose own general it names best.
        const auto idOf = [&save](int ruler) { return RulerGeneralId(save, ruler); };
        rulers = OfOneGeneral(save, text, RulersMatching(save, Utf8ToGbk(text)), idOf, "ruler", name);
    }
    if (rulers.size() == 1)
        return rulers.front();
    // The message points to the rulers command, which lists the ruler numbers.
    if (rulers.empty())
        Refuse(FileNameOf(save) + ": no listed ruler is " + name
               + " (velmar-sav rulers lists them); nothing was written");
    Refuse(FileNameOf(save) + ": rulers " + NumberList(rulers) + " are all " + name
           + "; give the ruler by its number; nothing was written");
}

// Which generals a listing holds: a ruler or city index (noneGiven: no
// ruler, or no city), or any; and a text their names match (GBK), or any.
struct Filter {
    // An absent optional lets any value through; noneGiven asks for generals with no ruler or no
    // city.
    std::optional<std::int32_t> ruler, city;
    std::optional<std::string> name;
    bool named(int id) const
    {
        if (!name)
            return true;
        // IDs outside 1 to generalNameCount - 1 have no entry in the name tables, so a name filter
        // never lets them through.
        if (id <= 0 || id >= generalNameCount)
            return false; // ID 0 is no general's name
        const auto index = static_cast<std::size_t>(id);
        // The GBK text is matched against the general's name and its pinyin; any rank above None
        // counts as a match.
        return MatchName(GeneralNames[index], GeneralPinyin[index], *name) != MatchRank::None;
    }
    bool holds(const GeneralEdit& edit) const
    {
        // A city index outside 0 to cityCount - 1 counts as no city, so --city none selects those
        // generals.
        const bool inNoCity = edit.cityIndex < 0 || edit.cityIndex >= cityCount;
        // --ruler none selects generals whose rulerIndex is -1.
        const bool rulerHolds = !ruler || (*ruler == noneGiven ? edit.rulerIndex == -1 : edit.rulerIndex == *ruler);
        const bool cityHolds = !city || (*city == noneGiven ? inNoCity : edit.cityIndex == *city);
        return rulerHolds && cityHolds;
    }
};

} // namespace

void Session::generals()
{
    // Any edit option makes this a batch edit of the listed generals instead of a plain listing.
    const bool batch = !options_.sets.empty() || given("--move-to-city") || given("--give-ruler");
    if (options_.dryRun && !batch)
        Usage("--dry-run goes with --set, --move-to-city or --give-ruler");
    if (options_.full && batch)
        Usage("--full lists the generals; it does not go with an edit");
    // Fields, names and cities are parsed before the open, so bad input is refused without the
    // file being opened.
    const auto changes = ParseChanges<GeneralEdit>(options_.sets, fields::general, "general");
    const bool rulerFilter = given("--ruler"), cityFilter = given("--city");
    if (rulerFilter && options_.filterRuler != "none")
        RequireGeneralName(options_.filterRuler, "--ruler");
    if (given("--give-ruler"))
        RequireGeneralName(options_.giveRuler, "--give-ruler");
    Filter filter;
    if (given("--name"))
        filter.name = Utf8ToGbk(options_.filterName);
    if (cityFilter)
        filter.city
            = options_.filterCity == "none" ? noneGiven : CodeOrNumber(NameKind::City, options_.filterCity, "--city");
    std::optional<int> moveTo;
    if (given("--move-to-city"))
        moveTo = CodeOrNumber(NameKind::City, options_.moveToCity, "--move-to-city");

    // A backup is asked for only when the batch will write; a listing or a dry run opens with
    // Backup::None.
    LoadedSave save(path_, err_, batch && !options_.dryRun ? backup() : Backup::None);
    if (rulerFilter)
        filter.ruler = options_.filterRuler == "none" ? noneGiven : RulerOf(*save, options_.filterRuler, "--ruler");
    // RulerOf and CodeOrNumber accept any number, so the range checks against the opened save
    // follow here.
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
    // Without a known image, each general is read from the save itself.
    SaveContext& source = image ? *image : *save;
    std::vector<Record> records;
    std::vector<int> slots;
    // Slots run from 1 to roster.count. A general whose name misses the filter is skipped before
    // its record is read.
    for (int slot = 1; slot <= save->roster.count; ++slot) {
        const int id = save->roster.ids[static_cast<std::size_t>(slot)];
        if (!filter.named(id))
            continue;
        Record record{{"slot", slot}, {"id", id}, {"name", NameOf(id)}};
        // Three keys are set now, and four more for ruler and city make seven.
        record.reserve(7);
        GeneralEdit edit;
        // Only a record that was read whole can be tested against the ruler and city filters.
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
            // A cut-short record cannot be shown to pass a ruler or city filter, so it is left out
            // whenever either filter is given; otherwise it is listed with nulls.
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
        // slots holds exactly the listed generals, so the batch edits the generals the listing
        // shows.
        slots.push_back(slot);
        records.push_back(std::move(record));
    }
    image.reset(); // it reads the bytes that the edit below takes over
    if (!batch) {
        print(records);
        return;
    }

    // BatchEdit takes the listed slots, the field values (filled in just below), the target city
    // and the ruler to give.
    BatchEdit edit{slots, {}, moveTo, giveRuler};
    for (const Change<GeneralEdit>& change : changes)
        edit.values.push_back({change.field->id, change.value, change.keptBits, change.form});
    const Tried tried{.city = moveTo, .ruler = giveRuler};
    // Out of range for every general alike: said once.
    if (moveTo && (*moveTo < 0 || *moveTo >= cityCount))
        Require(*save, EditResult::CityOutOfRange, tried);
    // This check runs against the opened save, because RulerOf returns numbers unchecked.
    if (giveRuler && !IsListedRuler(*save, *giveRuler))
        Require(*save, EditResult::RulerNotListed, tried);
    // The image taken before the edit is compared with result.after, so AddedSenseWarnings reports
    // only the warnings the edit adds.
    const std::vector<std::uint8_t> before = KnownImage(*save);
    const BatchResult result = EditGenerals(*save, edit, options_.dryRun ? BatchMode::DryRun : BatchMode::Write);
    // When any general refuses, refuseBatch lists each refusal and throws.
    if (!result.refusals.empty())
        refuseBatch(*save, result, tried);
    Require(*save, result.result, tried);
    warnOfSense(*save, AddedSenseWarnings(before, result.after, save->roster.count));
    // A dry run, or an edit that changed nothing, leaves changedFile_ false and reports nothing
    // kept.
    if (!options_.dryRun && !result.changes.empty()) {
        changedFile_ = true;
        reportKept(*save);
    }
    printBatch(*save, result, slots, changes);
}

void Session::refuseBatch(const SaveContext& save, const BatchResult& result, const Tried& tried)
{
    // Builds one message: a header counting the refusing generals, then one indented line per
    // refusal.
    const std::size_t count = result.refusals.size();
    std::string message = FileNameOf(save) + ": " + std::to_string(count)
        + (count == 1 ? " general refuses" : " generals refuse")
        + " the edit, so no general is changed; nothing was written";
    for (const GeneralRefusal& refusal : result.refusals) {
        // A bare context holding only the roster, the ruler list and this refusal's lists, so that
        // WithLists names this general's lists; the ranges still come from save.
        SaveContext named;
        named.roster = save.roster;
        named.rulerList = save.rulerList;
        named.refusedLists = refusal.lists;
        // A slot outside the roster has no general to name, so only its number is shown.
        const bool inRoster = IsRosterSlot(save, refusal.slot);
        const std::string who = inRoster ? NameOf(save.roster.ids[static_cast<std::size_t>(refusal.slot)]) + " (slot "
                + std::to_string(refusal.slot) + ")"
                                         : "slot " + std::to_string(refusal.slot);
        // Each line carries its own slot, so a SlotNotInRoster reason quotes that slot.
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
    // A std::set iterates in ascending order, so the records come out by slot.
    for (const int slot : changed) {
        GeneralEdit edit;
        if (ReadGeneral(image, slot, edit) != EditResult::Done)
            continue;
        records.push_back(GeneralRecordOf(image, slot, edit));
        warnOnceIfChanged(changes, edit, warned);
    }
    const std::string count = std::to_string(changed.size()) + (changed.size() == 1 ? " general" : " generals");
    // With --json only the records are printed. The text form prints the change lines and a count,
    // such as "changed 3 generals", or for a dry run "would change 1 general; nothing was
    // written".
    if (options_.json) {
        print(records);
        return;
    }
    printLines(ChangeLines(result.changes));
    out_ << (options_.dryRun ? "would change " + count + "; nothing was written" : "changed " + count) << "\n";
}

void Session::general()
{
    // The operand is checked as a number or a general's name before the open.
    RequireGeneralName(options_.operand, "SLOT");
    const auto changes = ParseChanges<GeneralEdit>(options_.sets, fields::general, "general");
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
    // Reading first checks the slot and gives the current values that the --set changes are
    // applied to.
    Require(*save, ReadGeneral(*save, slot, edit), {.slot = slot});
    // Kept so that giving a general the ruler it already has writes no ruler change.
    const int rulerWhenRead = edit.rulerIndex;

    // The writes of the command, as one edit.
    velmar::GeneralChanges write;
    std::vector<Change<GeneralEdit>> written;
    if (!changes.empty()) {
        // Apply returns the changes it made; they are compared with the read-back below.
        written = Apply(changes, edit);
        write.values = edit;
    }
    write.city = city;
    if (ruler && *ruler != rulerWhenRead)
        write.ruler = ruler;
    // All the writes go as one SaveGeneralChanges edit. With nothing to write, the file is left
    // alone and the record is only printed.
    if (write.values || write.city || write.ruler) {
        const std::vector<std::uint8_t> before = KnownImage(*save);
        Require(*save, SaveGeneralChanges(*save, slot, write), {.slot = slot, .city = city, .ruler = ruler});
        changedFile_ = true;
        reportKept(*save);
        warnOfSense(*save, AddedSenseWarnings(before, KnownImage(*save), save->roster.count));
    }

    // The record is read back from the save, so the print and the warnings show what the file
    // holds, not what was asked for.
    GeneralEdit readBack;
    Require(*save, ReadGeneral(*save, slot, readBack), {.slot = slot});
    warnIfChanged(written, readBack);
    print(GeneralRecordOf(*save, slot, readBack));
}

void Session::city()
{
    const int city = CodeOrNumber(NameKind::City, options_.operand, "INDEX");
    const auto changes = ParseChanges<CityEdit>(options_.sets, fields::city, "city");

    LoadedSave save(path_, err_, backup());
    CityEdit edit;
    // ReadCity refuses a bad index before anything is written.
    Require(*save, ReadCity(*save, city, edit), {.city = city});
    if (!changes.empty()) {
        const std::vector<Change<CityEdit>> written = Apply(changes, edit);
        // The write of the command.
        Require(*save, WriteCity(*save, city, edit), {.city = city});
        changedFile_ = true;
        reportKept(*save);

        // The city is read back, so a value the field could not hold shows up in the warning and
        // in the printed record.
        Require(*save, ReadCity(*save, city, edit), {.city = city});
        warnIfChanged(written, edit);
    }
    print(CityRecordOf(*save, city, edit));
}

void Session::cities()
{
    const bool edit = !options_.sets.empty();
    if (options_.dryRun && !edit)
        Usage("--dry-run goes with --set");
    const auto changes = ParseChanges<CityEdit>(options_.sets, fields::city, "city");
    const bool rulerFilter = given("--ruler");
    if (rulerFilter && options_.filterRuler != "none")
        RequireGeneralName(options_.filterRuler, "--ruler");

    // As in generals, a backup is asked for only when the command will write.
    LoadedSave save(path_, err_, edit && !options_.dryRun ? backup() : Backup::None);
    std::optional<int> ruler;
    if (rulerFilter)
        ruler = options_.filterRuler == "none" ? -1 : RulerOf(*save, options_.filterRuler, "--ruler");
    if (ruler && *ruler != -1 && !IsListedRuler(*save, *ruler))
        Require(*save, EditResult::RulerNotListed, {.ruler = ruler});
    CityBatchEdit batch;
    std::vector<Record> records;
    // Every city is read from the save; a city that fails to read refuses the whole command.
    for (int city = 0; city < cityCount; ++city) {
        CityEdit values;
        Require(*save, ReadCity(*save, city, values), {.city = city});
        if (ruler && values.rulerIndex != *ruler)
            continue;
        batch.cities.push_back(city);
        records.push_back(CityRecordOf(*save, city, values));
    }
    if (!edit) {
        print(records);
        return;
    }

    for (const Change<CityEdit>& change : changes)
        batch.values.push_back({change.field->id, change.value, change.keptBits, change.form});
    const BatchResult result = EditCities(*save, batch, options_.dryRun ? BatchMode::DryRun : BatchMode::Write);
    // A refusal names the city of the first refused entry, taken from its slot field.
    Require(*save, result.result,
            {.city = result.refusals.empty() ? std::nullopt : std::optional(result.refusals[0].slot)});
    if (!options_.dryRun && !result.changes.empty()) {
        changedFile_ = true;
        reportKept(*save);
    }
    // The cities as the edit leaves them, read from its image of the save.
    std::vector<std::uint8_t> after = result.after;
    SaveContext image = ImageOf(*save, after);
    std::set<int> changed;
    for (const FieldChange& change : result.changes.fields)
        if (change.record == RecordKind::City)
            changed.insert(change.index);
    records.clear();
    std::set<std::string> warned;
    for (const int city : batch.cities) {
        CityEdit values;
        if (ReadCity(image, city, values) != EditResult::Done)
            continue;
        // Warnings are given only for cities the edit changed.
        if (changed.count(city))
            warnOnceIfChanged(changes, values, warned);
        records.push_back(CityRecordOf(image, city, values));
    }
    if (options_.json) {
        print(records);
        return;
    }
    printLines(ChangeLines(result.changes));
    const std::string count = std::to_string(changed.size()) + (changed.size() == 1 ? " city" : " cities");
    out_ << (options_.dryRun ? "would change " + count + "; nothing was written" : "changed " + count) << "\n";
}

void Session::fillStock()
{
    LoadedSave save(path_, err_, backup());
    // Read before the fill, so the message can name the ruler whose stock was filled.
    const int ruler = ReadCurrentRuler(*save);
    // The write of the command.
    Require(*save, FillDomesticStock(*save));
    changedFile_ = true;
    reportKept(*save);
    out_ << "filled the domestic stock of ruler " << ruler << "\n";
}

} // namespace velmar::cli
