/*
 * Finds how two images of a save differ, field by field. CompareSavesWithin walks the header,
 * every ruler record and roster slot that either image holds, and every city. For each record, a
 * Comparison checks only the fields that fall inside the given runs and marks their bytes as
 * known. take() then reports the unmarked bytes inside the runs that differ, and the tail past the
 * shorter image, as ByteRuns. Image pairs an image's bytes with its SaveLinks, so slot and ruler
 * values can be named by general ID.
 */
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
    // False for a negative offset, or for a field that would run past this image's end.
    bool holds(Offset at, Offset size) const { return at >= 0 && at + size <= static_cast<Offset>(bytes.size()); }
    std::span<const std::uint8_t> at(Offset offset, int width) const
    {
        return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
    }
    // The general ID of a roster slot; -1 for a value that names none.
    int idOfSlot(std::int64_t slot) const
    {
        // A value read from a field can be any number, so it is checked against this image's
        // roster before it is cast to int.
        if (!links.isMember(slot))
            return -1;
        return DecodeGeneralId(at(General::Record(static_cast<int>(slot)) + General::generalId, 3).first<3>());
    }
    int idOfRuler(std::int64_t ruler) const
    {
        if (ruler < 0 || ruler >= links.rulerRecords())
            return -1;
        // The slot the ruler's record names goes through idOfSlot, so an entry that names no
        // roster slot gives -1.
        return idOfSlot(links.rulerSlot(static_cast<int>(ruler)));
    }
    int idNamedBy(ValueKind kind, std::int64_t value) const
    {
        if (kind == ValueKind::Slot)
            return idOfSlot(value);
        if (kind == ValueKind::RulerIndex)
            return idOfRuler(value);
        // Numbers, cities, items and the other kinds are not named by a general.
        return -1;
    }

    std::span<const std::uint8_t> bytes;
    SaveLinks links;
};

// Where a table's fields lie in their record: from the first field's start
// to the last one's end.
template <class Table>
std::pair<Offset, Offset> Extent(const Table& fields)
{
    // first is seeded from the first field rather than from 0, so a table whose fields all start
    // later keeps its real start: fields at 4 (width 2) and 10 (width 4) give {4, 14}.
    Offset first = 0, end = 0;
    bool any = false;
    for (const auto& field : fields) {
        first = any ? std::min(first, field.offset) : field.offset;
        end = std::max(end, field.offset + field.width);
        any = true;
    }
    return {first, end};
}

// Collects one comparison's field changes and unknown byte runs; compare() is called once per
// record, then take() once at the end.
class Comparison {
public:
    // Compares the bytes inside the runs only; the images are equal outside them.
    Comparison(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after, std::vector<ByteRun> within)
        : before_(before)
        , after_(after)
        , common_(static_cast<Offset>(std::min(before.size(), after.size())))
        , within_(std::move(within))
    {
        // Each run gets its own stretch of known_, laid end to end: runs of 3 and 5 bytes start at
        // marks 0 and 3 in 8 marks.
        std::size_t size = 0;
        for (const ByteRun& run : within_) {
            starts_.push_back(size);
            size += static_cast<std::size_t>(run.size);
        }
        known_.assign(size, false);
    }

    // Whether any byte of [at, at + size) lies inside the runs.
    bool touches(Offset at, Offset size) const
    {
        // With sorted, non-overlapping runs {10,4} and {20,2}, touches(12,1) finds {10,4} and 10 <
        // 13 gives true; touches(15,3) finds {20,2} and 20 < 18 gives false.
        const auto run = firstRunEndingAfter(at);
        return run != within_.end() && run->offset < at + size;
    }

    // extent is Extent(fields); subjectId() is asked only of a record that
    // the runs touch.
    template <class Table, class Subject>
    void compare(RecordKind record, int index, Offset start, const Table& fields, std::pair<Offset, Offset> extent,
                 Subject subjectId)
    {
        // The whole record's span is tested first, so a record the runs miss costs one search and
        // never calls subjectId.
        if (!touches(start + extent.first, extent.second - extent.first))
            return;
        const int subject = subjectId();
        for (const auto& field : fields) {
            const Offset at = start + field.offset;
            // A field that either image cannot hold whole is left to the tail run that take()
            // adds; a field outside the runs cannot differ.
            if (!before_.holds(at, field.width) || !after_.holds(at, field.width) || !touches(at, field.width))
                continue;
            // Marked whether or not the field changed, so its bytes never appear among the other
            // bytes.
            markKnown(at, field.width);
            const auto was = before_.at(at, field.width);
            const auto now = after_.at(at, field.width);
            if (std::equal(was.begin(), was.end(), now.begin()))
                continue;
            FieldChange change;
            change.record = record;
            change.index = index;
            change.subjectId = subject;
            change.field = field.name;
            change.kind = field.kind;
            // Byte strings keep their raw bytes. Numbers are decoded and, for slot and ruler-index
            // kinds, named by the general that each image's links resolve them to.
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
        // Each run is scanned up to the shorter image's length, and each stretch of differing,
        // unmarked bytes becomes one ByteRun: if bytes 5, 6 and 8 differ unmarked, the runs are
        // {5,2} and {8,1}.
        for (std::size_t r = 0; r < within_.size(); ++r) {
            const auto first = static_cast<std::size_t>(within_[r].offset);
            const std::size_t end
                = std::min(first + static_cast<std::size_t>(within_[r].size), static_cast<std::size_t>(common_));
            const auto differs = [&](std::size_t at) {
                // starts_[r] + at - first is this byte's mark within run r's stretch of known_.
                return !known_[starts_[r] + at - first] && before_.bytes[at] != after_.bytes[at];
            };
            for (std::size_t at = first; at < end;) {
                if (!differs(at)) {
                    ++at;
                    continue;
                }
                std::size_t stop = at + 1;
                while (stop < end && differs(stop))
                    ++stop;
                diff_.otherBytes.push_back({static_cast<std::int64_t>(at), static_cast<std::int64_t>(stop - at)});
                at = stop;
            }
        }
        diff_.beforeLength = static_cast<std::int64_t>(before_.bytes.size());
        diff_.afterLength = static_cast<std::int64_t>(after_.bytes.size());
        const std::size_t common = static_cast<std::size_t>(common_);
        const std::size_t longer = std::max(before_.bytes.size(), after_.bytes.size());
        // Bytes past the shorter image are reported as one run whatever they hold, since the other
        // image has nothing to compare them with.
        if (longer > common)
            diff_.otherBytes.push_back({static_cast<std::int64_t>(common), static_cast<std::int64_t>(longer - common)});
        // diff_ is moved out, so a second take() would not return these results again.
        return std::move(diff_);
    }

    const Image& before() const { return before_; }
    const Image& after() const { return after_; }

private:
    std::vector<ByteRun>::const_iterator firstRunEndingAfter(Offset at) const
    {
        // upper_bound with this comparator finds the first run whose end lies past at; this holds
        // because sorted, non-overlapping runs also have increasing ends.
        return std::upper_bound(within_.begin(), within_.end(), at,
                                [](Offset offset, const ByteRun& run) { return offset < run.offset + run.size; });
    }

    void markKnown(Offset at, Offset size)
    {
        // Marks only the part of the field that lies inside each run it overlaps, so a field
        // spanning the gap between two runs marks both pieces.
        for (auto run = firstRunEndingAfter(at); run != within_.end() && run->offset < at + size; ++run) {
            const Offset from = std::max(at, run->offset);
            const Offset to = std::min(at + size, run->offset + run->size);
            const std::size_t base = starts_[static_cast<std::size_t>(run - within_.begin())];
            std::fill_n(known_.begin()
                            + static_cast<std::ptrdiff_t>(base + static_cast<std::size_t>(from - run->offset)),
                        to - from, true);
        }
    }

    Image before_;
    Image after_;
    // The shorter image's length; no byte past it is compared, and those bytes are reported only
    // as the tail run.
    Offset common_;
    std::vector<ByteRun> within_;
    std::vector<std::size_t> starts_; // where each run's marks begin in known_
    std::vector<bool> known_;         // the bytes inside the runs that a compared field holds
    SaveDiff diff_;
};

} // namespace

SaveDiff CompareSavesWithin(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                            const std::vector<ByteRun>& differing)
{
    Comparison comparison(before, after, differing);
    const Image& was = comparison.before();
    const Image& now = comparison.after();
    // Named by what the second image holds, unless only the first holds it.
    const auto pick = [](int afterId, int beforeId) { return afterId >= 0 ? afterId : beforeId; };
    const auto none = [] { return -1; };

    comparison.compare(RecordKind::Header, 0, 0, headerFieldsInFileOrder, Extent(headerFieldsInFileOrder), none);
    // Taken from both images, so a record that only one image holds is still compared, as far as
    // holds() allows.
    const int rulers = std::max(was.links.rulerRecords(), now.links.rulerRecords());
    const auto rulerExtent = Extent(rulerFieldsInFileOrder);
    for (int ruler = 0; ruler < rulers; ++ruler)
        comparison.compare(RecordKind::Ruler, ruler, Ruler::Record(ruler), rulerFieldsInFileOrder, rulerExtent,
                           [&] { return pick(now.idOfRuler(ruler), was.idOfRuler(ruler)); });
    const auto cityExtent = Extent(cityFieldsInFileOrder);
    for (int city = 0; city < City::count; ++city)
        comparison.compare(RecordKind::City, city, City::Record(city), cityFieldsInFileOrder, cityExtent, none);
    const int roster = std::max(was.links.rosterCount(), now.links.rosterCount());
    const auto generalExtent = Extent(generalFieldsInFileOrder);
    for (int slot = General::firstSlot; slot <= roster; ++slot)
        comparison.compare(RecordKind::General, slot, General::Record(slot), generalFieldsInFileOrder, generalExtent,
                           [&] { return pick(now.idOfSlot(slot), was.idOfSlot(slot)); });
    return comparison.take();
}

SaveDiff CompareSaves(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after)
{
    const auto common = static_cast<std::int64_t>(std::min(before.size(), after.size()));
    // One run over the common length lets every known field be compared; take() adds the tail past
    // it.
    return CompareSavesWithin(before, after, {{0, common}});
}

RecordCounts CountRecords(const std::vector<FieldChange>& fields)
{
    // A set, so that several changed fields of one record count that record once: three changed
    // fields of slot 7 add one general.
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
    // Each call builds a new Image, and with it SaveLinks, from the bytes.
    return Image(bytes).idOfSlot(slot);
}

int GeneralIdOfRuler(std::span<const std::uint8_t> bytes, std::int64_t ruler)
{
    return Image(bytes).idOfRuler(ruler);
}

bool IsFilledStock(std::span<const std::uint8_t> stock)
{
    // A stock of any other size is never counted as filled.
    if (stock.size() != static_cast<std::size_t>(Ruler::stockBytes))
        return false;
    for (std::size_t i = 0; i < stock.size(); ++i)
        if (stock[i] != i / Ruler::stockRepeats + 1)
            return false;
    return true;
}

} // namespace velmar
