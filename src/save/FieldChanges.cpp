#include "save/FieldChanges.h"

#include "save/Encoding.h"
#include "save/Fields.h"
#include "save/Links.h"
#include "save/SaveLayout.h"

#include <algorithm>
#include <set>

namespace velmar {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using SaveLayout::Offset;

namespace {

// One image with the links that name its generals.
struct Image {
    explicit Image(std::span<const std::uint8_t> b)
        : bytes(b)
        , links(b)
    {
    }
    bool holds(Offset at, Offset size) const { return at >= 0 && at + size <= static_cast<Offset>(bytes.size()); }
    std::span<const std::uint8_t> at(Offset offset, int width) const
    {
        return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
    }
    // The general ID of a roster slot; -1 for a value that names none.
    int idOfSlot(std::int64_t slot) const
    {
        if (!links.isMember(slot))
            return -1;
        return DecodeGeneralId(at(General::Record(static_cast<int>(slot)) + General::generalId, 3).first<3>());
    }
    int idOfRuler(std::int64_t ruler) const
    {
        if (ruler < 0 || ruler >= links.rulerRecords())
            return -1;
        return idOfSlot(links.rulerSlot(static_cast<int>(ruler)));
    }
    int idNamedBy(ValueKind kind, std::int64_t value) const
    {
        if (kind == ValueKind::Slot)
            return idOfSlot(value);
        if (kind == ValueKind::RulerIndex)
            return idOfRuler(value);
        return -1;
    }

    std::span<const std::uint8_t> bytes;
    SaveLinks links;
};

class Comparison {
public:
    Comparison(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after)
        : before_(before)
        , after_(after)
        , known_(std::min(before.size(), after.size()), false)
    {
    }

    template <class Table>
    void compare(RecordKind record, int index, Offset start, const Table& fields, int subjectId)
    {
        for (const auto& field : fields) {
            const Offset at = start + field.offset;
            if (!before_.holds(at, field.width) || !after_.holds(at, field.width))
                continue;
            std::fill_n(known_.begin() + at, field.width, true);
            const auto was = before_.at(at, field.width);
            const auto now = after_.at(at, field.width);
            if (std::equal(was.begin(), was.end(), now.begin()))
                continue;
            FieldChange change;
            change.record = record;
            change.index = index;
            change.subjectId = subjectId;
            change.field = field.name;
            change.kind = field.kind;
            if (field.decode == Decode::Bytes) {
                change.beforeBytes.assign(was.begin(), was.end());
                change.afterBytes.assign(now.begin(), now.end());
            } else {
                change.before = ValueAt(before_.bytes, at, field.decode);
                change.after = ValueAt(after_.bytes, at, field.decode);
                change.beforeId = before_.idNamedBy(field.kind, change.before);
                change.afterId = after_.idNamedBy(field.kind, change.after);
            }
            diff_.fields.push_back(std::move(change));
        }
    }

    SaveDiff take()
    {
        const std::size_t common = known_.size();
        for (std::size_t at = 0; at < common;) {
            if (known_[at] || before_.bytes[at] == after_.bytes[at]) {
                ++at;
                continue;
            }
            std::size_t end = at + 1;
            while (end < common && !known_[end] && before_.bytes[end] != after_.bytes[end])
                ++end;
            diff_.otherBytes.push_back({static_cast<std::int64_t>(at), static_cast<std::int64_t>(end - at)});
            at = end;
        }
        diff_.beforeLength = static_cast<std::int64_t>(before_.bytes.size());
        diff_.afterLength = static_cast<std::int64_t>(after_.bytes.size());
        const std::size_t longer = std::max(before_.bytes.size(), after_.bytes.size());
        if (longer > common)
            diff_.otherBytes.push_back({static_cast<std::int64_t>(common), static_cast<std::int64_t>(longer - common)});
        return std::move(diff_);
    }

    const Image& before() const { return before_; }
    const Image& after() const { return after_; }

private:
    Image before_;
    Image after_;
    std::vector<bool> known_;
    SaveDiff diff_;
};

} // namespace

SaveDiff CompareSaves(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after)
{
    Comparison comparison(before, after);
    const Image& was = comparison.before();
    const Image& now = comparison.after();
    // Named by what the second image holds, unless only the first holds it.
    const auto pick = [](int afterId, int beforeId) { return afterId >= 0 ? afterId : beforeId; };

    comparison.compare(RecordKind::Header, 0, 0, headerFieldsInFileOrder, -1);
    const int rulers = std::max(was.links.rulerRecords(), now.links.rulerRecords());
    for (int ruler = 0; ruler < rulers; ++ruler)
        comparison.compare(RecordKind::Ruler, ruler, Ruler::Record(ruler), rulerFieldsInFileOrder,
                           pick(now.idOfRuler(ruler), was.idOfRuler(ruler)));
    for (int city = 0; city < City::count; ++city)
        comparison.compare(RecordKind::City, city, City::Record(city), cityFieldsInFileOrder, -1);
    const int roster = std::max(was.links.rosterCount(), now.links.rosterCount());
    for (int slot = General::firstSlot; slot <= roster; ++slot)
        comparison.compare(RecordKind::General, slot, General::Record(slot), generalFieldsInFileOrder,
                           pick(now.idOfSlot(slot), was.idOfSlot(slot)));
    return comparison.take();
}

RecordCounts CountRecords(const std::vector<FieldChange>& fields)
{
    std::set<std::pair<RecordKind, int>> records;
    for (const FieldChange& change : fields)
        records.insert({change.record, change.index});
    RecordCounts counts;
    for (const auto& [kind, index] : records) {
        switch (kind) {
        case RecordKind::Header:
            counts.header = true;
            break;
        case RecordKind::Ruler:
            ++counts.rulers;
            break;
        case RecordKind::City:
            ++counts.cities;
            break;
        case RecordKind::General:
            ++counts.generals;
            break;
        }
    }
    return counts;
}

int GeneralIdOfSlot(std::span<const std::uint8_t> bytes, std::int64_t slot)
{
    return Image(bytes).idOfSlot(slot);
}

int GeneralIdOfRuler(std::span<const std::uint8_t> bytes, std::int64_t ruler)
{
    return Image(bytes).idOfRuler(ruler);
}

bool IsFilledStock(std::span<const std::uint8_t> stock)
{
    if (stock.size() != static_cast<std::size_t>(Ruler::stockBytes))
        return false;
    for (std::size_t i = 0; i < stock.size(); ++i)
        if (stock[i] != i / Ruler::stockRepeats + 1)
            return false;
    return true;
}

} // namespace velmar
