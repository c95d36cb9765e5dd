// Runs the whole save model over a file and checks what must hold after
// every operation: the file keeps its length, only the bytes that the
// operation's fields name change, checked against a model of the layout kept
// here on its own, and no edit adds a problem to the save's lists. The
// operations' parameters come from the first 80 bytes of the file, which the
// save model never reads. Each input runs twice: as it is, and made
// consistent first, when every edit must leave it consistent.

#include "fuzz/WholeModel.h"

#include "save/CityRecord.h"
#include "save/GeneralRecord.h"
#include "save/Links.h"
#include "save/Reassign.h"
#include "save/SaveContext.h"
#include "support/ByteDifference.h"
#include "support/Consistent.h"
#include "support/MemoryFile.h"
#include "support/MemoryJournals.h"
#include "support/MemoryKeptFiles.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using velmar::EditResult;
using Bytes = std::vector<std::uint8_t>;

// The layout, written down again independently of the model's own table.
namespace model {
constexpr std::int64_t GeneralRecord(std::int64_t slot)
{
    return 35284 + 206 * slot;
}
constexpr std::int64_t CityRecord(std::int64_t city)
{
    return 11352 + 166 * city;
}
constexpr std::int64_t RulerRecord(std::int64_t ruler)
{
    return 480 + 340 * ruler;
}
// The general's written fields: record offset and width, in the edit's order.
constexpr std::pair<int, int> generalFields[19] = {
    {44, 2}, {46, 2}, {48, 2}, {50, 2}, {60, 4}, {64, 2}, {70, 2},  {72, 2},  {74, 2},  {76, 2},
    {78, 2}, {80, 2}, {92, 2}, {94, 2}, {96, 2}, {98, 2}, {112, 2}, {132, 2}, {140, 2},
};
constexpr int experienceField = 4;
} // namespace model

// Copies into a buffer that keeps its storage from run to run: fresh
// allocations of a save's size would dominate the time under AddressSanitizer.
const Bytes& Snapshot(Bytes& buffer, const Bytes& from)
{
    buffer.assign(from.begin(), from.end());
    return buffer;
}

[[noreturn]] void Fail(const char* what)
{
    throw velmar::test::InvariantBroken(what);
}

void Check(bool holds, const char* what)
{
    if (!holds)
        Fail(what);
}

// Whole files, with where they part in the message.
void CheckSame(const Bytes& expected, const Bytes& actual, const char* what)
{
    if (actual != expected)
        throw velmar::test::InvariantBroken(std::string(what) + ": " + velmar::test::ByteDifference(expected, actual));
}

// A file offset as an index into the bytes.
std::size_t At(std::int64_t offset)
{
    return static_cast<std::size_t>(offset);
}

std::int32_t Le32(const Bytes& b, std::int64_t at)
{
    const std::uint32_t u = std::uint32_t{b[At(at)]} | (std::uint32_t{b[At(at + 1)]} << 8)
        | (std::uint32_t{b[At(at + 2)]} << 16) | (std::uint32_t{b[At(at + 3)]} << 24);
    return static_cast<std::int32_t>(u);
}

void PutByteWise(Bytes& b, std::int64_t at, std::int32_t v, int width)
{
    std::int64_t divisor = 1;
    for (int k = 0; k < width; ++k, divisor *= 256)
        b[At(at + k)] = static_cast<std::uint8_t>((v / divisor) & 0xFF);
}

// Reads the operations' parameters from the head of the input.
class Parameters {
public:
    Parameters(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(std::min<std::size_t>(size, 80))
    {
    }
    std::uint8_t byte() { return size_ == 0 ? 0 : data_[next_++ % size_]; }
    std::int32_t number()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return static_cast<std::int32_t>(v);
    }
    // Mostly small values, now and then anything.
    int index(int below) { return byte() < 240 ? byte() % below : number(); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

// The bytes an operation may change: a few fields, and one link field in
// every general record.
struct Allowed {
    std::vector<std::pair<std::int64_t, int>> fields; // offset, width
    int everyGeneralLink = -1;

    void add(std::int64_t at, int width) { fields.emplace_back(at, width); }
    bool operator()(std::int64_t offset) const
    {
        for (const auto& [at, width] : fields)
            if (offset >= at && offset < at + width)
                return true;
        const std::int64_t inArea = offset - model::GeneralRecord(1);
        if (everyGeneralLink < 0 || inArea < 0 || inArea >= 255 * 206)
            return false;
        const std::int64_t inRecord = inArea % 206;
        return inRecord >= everyGeneralLink && inRecord < everyGeneralLink + 4;
    }
};

// Only allowed offsets may differ between before and after. Equal stretches
// are passed over with memcmp, a block at a time.
void CheckOnlyChanged(const Bytes& before, const Bytes& after, const Allowed& allowed, const char* what)
{
    Check(before.size() == after.size(), "the file's length changed");
    constexpr std::size_t block = 512;
    for (std::size_t start = 0; start < before.size(); start += block) {
        const std::size_t length = std::min(block, before.size() - start);
        if (std::memcmp(before.data() + start, after.data() + start, length) == 0)
            continue;
        for (std::size_t i = start; i < start + length; ++i)
            if (before[i] != after[i] && !allowed(static_cast<std::int64_t>(i)))
                Fail(what);
    }
}

// Each step gets the file as it was before it.
void WriteGeneralStep(velmar::SaveContext& save, Bytes& file, const Bytes& before, Parameters& p)
{
    const int slot = p.index(save.roster.count + 2);
    velmar::GeneralEdit edit;
    static Bytes expected;
    if (velmar::ReadGeneral(save, slot, edit) != EditResult::Done) {
        CheckSame(before, file, "a refused read changed the file");
        return;
    }
    std::int32_t* values[19]
        = {&edit.bodyTotal,   &edit.bodyCurrent, &edit.skillTotal, &edit.skillCurrent,  &edit.experience,
           &edit.level,       &edit.force,       &edit.intellect,  &edit.smallSoldier1, &edit.smallSoldier2,
           &edit.bigSoldier1, &edit.bigSoldier2, &edit.tactics[0], &edit.tactics[1],    &edit.tactics[2],
           &edit.tactics[3],  &edit.troopTypes,  &edit.heldItem,   &edit.formations};
    for (auto* value : values)
        if (p.byte() & 1)
            *value = p.number();
    edit.rulerIndex = p.number(); // never written
    edit.cityIndex = p.number();

    Snapshot(expected, before);
    const std::int64_t record = model::GeneralRecord(slot);
    for (int f = 0; f < 19; ++f) {
        const auto [offset, width] = model::generalFields[f];
        if (f == model::experienceField && *values[f] == Le32(before, record + offset))
            continue; // a stored value written again keeps its bytes
        PutByteWise(expected, record + offset, *values[f], width);
    }
    Check(velmar::WriteGeneral(save, slot, edit) == EditResult::Done, "a general that was read could not be written");
    CheckSame(expected, file, "WriteGeneral changed other bytes than its fields");
}

void WriteCityStep(velmar::SaveContext& save, Bytes& file, const Bytes& before, Parameters& p)
{
    const int city = p.index(50);
    const velmar::CityEdit values{p.number(), p.number(), p.number(), p.number(), p.number(), p.number()};
    static Bytes expected;
    const EditResult result = velmar::WriteCity(save, city, values);
    if (result != EditResult::Done) {
        Check(city < 0 || city >= 48 || model::CityRecord(city) + 166 > static_cast<std::int64_t>(file.size()),
              "WriteCity refused a city it can write");
        CheckSame(before, file, "a refused WriteCity changed the file");
        return;
    }
    Snapshot(expected, before);
    const std::int64_t base = model::CityRecord(city);
    PutByteWise(expected, base + 118, values.reserveCap, 2);
    PutByteWise(expected, base + 122, values.reserve, 2);
    if (values.money != Le32(before, base + 134))
        PutByteWise(expected, base + 134, values.money, 4);
    for (int k = 0; k < 4; ++k)
        expected[At(base + 126 + k)]
            = static_cast<std::uint8_t>(static_cast<std::uint32_t>(values.population) >> (8 * k));
    for (int k = 0; k < 2; ++k)
        expected[At(base + 130 + k)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(values.defense) >> (8 * k));
    CheckSame(expected, file, "WriteCity changed other bytes than its fields");

    velmar::CityEdit read;
    Check(velmar::ReadCity(save, city, read) == EditResult::Done, "a written city could not be read");
    Check(read.population == values.population, "population did not read back");
}

void FillStep(velmar::SaveContext& save, Bytes& file, const Bytes& before)
{
    static Bytes expected;
    const int ruler = before[80];
    const bool fits = ruler < before[116] && model::RulerRecord(ruler) + 297 <= 11352;
    const EditResult result = velmar::FillDomesticStock(save);
    Check((result == EditResult::Done) == fits, "FillDomesticStock's refusal does not match the header");
    Snapshot(expected, before);
    if (fits) {
        for (int i = 0; i < 245; ++i)
            expected[At(model::RulerRecord(ruler) + 40 + i)] = static_cast<std::uint8_t>(i / 5 + 1);
        expected[At(model::RulerRecord(ruler) + 296)] = 245;
    }
    CheckSame(expected, file, "FillDomesticStock changed other bytes than the stock");
}

void MoveStep(velmar::SaveContext& save, Bytes& file, const Bytes& before, Parameters& p)
{
    const int slot = p.index(save.roster.count + 2);
    const int city = p.index(50);
    const EditResult result = velmar::MoveGeneralToCity(save, slot, city);
    if (result != EditResult::Done) {
        CheckSame(before, file, "a refused move changed the file");
        return;
    }
    Allowed allowed;
    allowed.add(model::GeneralRecord(slot) + 170, 4);
    allowed.everyGeneralLink = 182;
    for (int c = 0; c < 48; ++c) // the list that held the general may be any
        allowed.add(model::CityRecord(c) + 28, 4);
    CheckOnlyChanged(before, file, allowed, "MoveGeneralToCity changed a byte it does not own");
    Check(Le32(file, model::GeneralRecord(slot) + 170) == city, "the moved general's cityIndex");
    const velmar::SaveLinks links(file);
    Check(links.cityList(city).holds(slot), "the moved general is not in its new city's list");
    // In a save whose lists run into each other, the general may also be in
    // a list that already held it; the check that the edit added no problem
    // covers those.
    if (velmar::IsConsistent(before))
        Check(links.citiesHolding(slot).size() == 1, "the moved general is in another list too");
}

void ChangeStep(velmar::SaveContext& save, Bytes& file, const Bytes& before, Parameters& p)
{
    const int slot = p.index(save.roster.count + 2);
    const int ruler = p.index(save.rulerList.count + 2) - 1;
    const EditResult result = velmar::ChangeGeneralRuler(save, slot, ruler);
    if (result != EditResult::Done) {
        CheckSame(before, file, "a refused ruler change changed the file");
        return;
    }
    const int rulerSlot = save.rulerList.entries[static_cast<std::size_t>(ruler)];
    Allowed allowed;
    allowed.add(model::GeneralRecord(slot) + 124, 4);
    allowed.add(model::GeneralRecord(slot) + 158, 4);
    allowed.everyGeneralLink = 174;
    CheckOnlyChanged(before, file, allowed, "ChangeGeneralRuler changed a byte it does not own");
    Check(Le32(file, model::GeneralRecord(slot) + 124) == 1, "serviceFlag");
    Check(Le32(file, model::GeneralRecord(slot) + 158) == ruler, "rulerIndex");
    const velmar::SaveLinks links(file);
    Check(links.rulerChain(ruler).holds(slot), "not in the new ruler's chain");
    // As for the moves: chains that run into each other may hold it twice.
    if (rulerSlot != slot && velmar::IsConsistent(before))
        Check(links.chainsHolding(slot).size() == 1, "the general is in another chain too");
}

// Every problem of the lists after an edit was there before it.
void CheckAddsNoProblem(const Bytes& before, const Bytes& after)
{
    auto old = velmar::FindLinkProblems(before);
    auto now = velmar::FindLinkProblems(after);
    std::sort(old.begin(), old.end());
    std::sort(now.begin(), now.end());
    Check(std::includes(old.begin(), old.end(), now.begin(), now.end()), "an edit added a problem to the lists");
}

// The memory an edit reads and stages the save in, handed from one run to
// the next: fresh allocations of a save's size would dominate the time
// under AddressSanitizer.
class KeptRoom {
public:
    explicit KeptRoom(velmar::SaveContext& save)
        : save_(save)
    {
        save_.room = std::move(room_);
    }
    ~KeptRoom() { room_ = std::move(save_.room); }
    KeptRoom(const KeptRoom&) = delete;
    KeptRoom& operator=(const KeptRoom&) = delete;

private:
    velmar::SaveContext& save_;
    static inline velmar::EditRoom room_;
};

// consistentInput: whether the input is consistent, when known.
void RunOnce(const Bytes& input, Parameters p, std::optional<bool> consistentInput)
{
    static Bytes file, originalBuffer, stepBuffer;
    file.assign(input.begin(), input.end());
    const Bytes& original = Snapshot(originalBuffer, file);

    velmar::SaveContext save;
    const KeptRoom room(save);
    save.journals = std::make_shared<velmar::test::MemoryJournals>();
    save.keeping.files = std::make_shared<velmar::test::MemoryKeptFiles>();
    velmar::OpenSave(save, "fuzz.sav",
                     [](const std::string& path) { return std::make_unique<velmar::test::MemoryFile>(path, file); });
    if (!velmar::IsSaveFile(save)) {
        CheckSame(original, file, "validating changed the file");
        return;
    }
    velmar::LoadRoster(save);
    velmar::LoadRulers(save);
    Check(save.roster.count >= 1 && save.roster.count <= 255, "roster count");
    Check(save.rulerList.count >= 0 && save.rulerList.count <= 50, "ruler count");

    for (int slot = 1; slot <= save.roster.count; ++slot) {
        velmar::GeneralEdit edit;
        const EditResult result = velmar::ReadGeneral(save, slot, edit);
        Check(result == EditResult::Done || result == EditResult::RecordCutShort, "reading a roster general");
    }
    for (int city = 0; city < 48; ++city) {
        velmar::CityEdit edit;
        Check(velmar::ReadCity(save, city, edit) == EditResult::Done, "reading a city");
    }
    CheckSame(original, file, "reading changed the file");

    const bool consistent = consistentInput ? *consistentInput : velmar::IsConsistent(file);
    for (int step = 0; step < 8; ++step) {
        const Bytes& before = Snapshot(stepBuffer, file);
        switch (p.byte() % 5) {
        case 0:
            WriteGeneralStep(save, file, before, p);
            break;
        case 1:
            WriteCityStep(save, file, before, p);
            break;
        case 2:
            FillStep(save, file, before);
            break;
        case 3:
            MoveStep(save, file, before, p);
            break;
        default:
            ChangeStep(save, file, before, p);
            break;
        }
        Check(file.size() == original.size(), "the file's length changed");
        if (file == before)
            continue;
        if (consistent)
            Check(velmar::IsConsistent(file), "an edit made a consistent save inconsistent");
        else
            CheckAddsNoProblem(before, file);
    }
    velmar::CloseSave(save);
}

velmar::test::HarnessCounts counts;

} // namespace

const velmar::test::HarnessCounts& velmar::test::Counts()
{
    return counts;
}

void velmar::test::RunWholeModel(const std::uint8_t* data, std::size_t size)
{
    static Bytes input;
    input.assign(data, data + size);
    const Parameters p(data, size);
    ++counts.runs;
    const bool consistent = velmar::IsConsistent(input);
    if (consistent)
        ++counts.consistentInputs;
    RunOnce(input, p, consistent);
    // The same edits on the input made consistent: a step of its own.
    velmar::test::MakeConsistent(input);
    RunOnce(input, p, std::nullopt);
}
