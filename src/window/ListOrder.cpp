#include "window/ListOrder.h"

#include "data/ReferenceTables.h"
#include "window/NameOrder.h"
#include "window/Names.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace velmar::window {

namespace {

// A text no table names ranks after every name that one does.
constexpr int unranked = std::numeric_limits<int>::max();

// The rank of one of the reference tables' names in collation order. The
// lists show those names nearly always; ranking them when the tables change
// keeps the collation data (megabytes of it for Chinese) out of the program.
int RankOf(std::string_view text)
{
    const RankedName* end = rankedNames + rankedNameCount;
    const RankedName* found
        = std::lower_bound(rankedNames, end, text, [](const RankedName& name, std::string_view wanted) {
              return std::string_view(name.text) < wanted;
          });
    return found != end && std::string_view(found->text) == text ? found->rank : unranked;
}

} // namespace

void SortByName(std::vector<ListEntry>& entries)
{
    struct Keyed {
        int rank;
        const ListEntry* entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (const ListEntry& entry : entries)
        keyed.push_back({RankOf(entry.text), &entry});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        // std::string compares its bytes as unsigned, as memcmp does.
        return a.rank == unranked && a.entry->text < b.entry->text;
    });
    std::vector<ListEntry> sorted;
    sorted.reserve(entries.size());
    for (const Keyed& key : keyed)
        sorted.push_back(*key.entry);
    entries = std::move(sorted);
}

std::vector<ListEntry> ItemEntries(bool sorted)
{
    std::vector<ListEntry> items;
    for (int record = 0; record < itemCount; ++record)
        items.push_back({TableName(ItemTable[static_cast<std::size_t>(record)]), record});
    if (sorted)
        SortByName(items);
    items.insert(items.begin(), ListEntry{std::string(noItemText), noItemEntry});
    return items;
}

std::optional<std::int32_t> ItemCodeOf(int entry)
{
    if (entry == noItemEntry)
        return 0;
    if (entry < 0 || entry >= itemCount)
        return std::nullopt;
    return ItemTable[static_cast<std::size_t>(entry)].code;
}

int ItemEntryOf(std::int32_t code)
{
    return code == 0 ? noItemEntry : FindItemByCode(code);
}

} // namespace velmar::window
