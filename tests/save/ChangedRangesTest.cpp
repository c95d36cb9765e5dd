// An edit compares the save's fields and checks its lists over the ranges it
// changed only. Over many edits, drawn from a fixed seed, those answers must
// be the whole-save comparison's and the whole-save check's.

#include "save/DemoSave.h"
#include "save/FieldChanges.h"
#include "save/Links.h"
#include "save/SaveLayout.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace velmar {
namespace {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using Bytes = std::vector<std::uint8_t>;

class Edits {
public:
    explicit Edits(unsigned seed)
        : random_(seed)
    {
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // One change: a link of a general or a list, a general's ID, the count of
    // ruler records, a field the editor writes, or any byte.
    void change(Bytes& save)
    {
        const auto put32 = [&](std::int64_t at, std::int32_t value) {
            for (int k = 0; k < 4; ++k)
                save[static_cast<std::size_t>(at + k)]
                    = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * k));
        };
        // Mostly values that name a slot, a city or a ruler, now and then any.
        const auto value
            = [&](int range) { return below(8) == 0 ? static_cast<std::int32_t>(random_()) : below(range); };
        const std::int64_t general = General::Record(1 + below(General::lastSlot));
        switch (below(10)) {
        case 0:
            put32(general + General::nextInCity, value(General::lastSlot + 2));
            break;
        case 1:
            put32(general + General::nextInRuler, value(General::lastSlot + 2));
            break;
        case 2:
            put32(general + General::cityIndex, value(City::count + 2));
            break;
        case 3:
            put32(general + General::rulerIndex, value(34));
            break;
        case 4:
            put32(City::Record(below(City::count)) + City::firstGeneral, value(General::lastSlot + 2));
            break;
        case 5:
            save[static_cast<std::size_t>(Ruler::Record(below(32)) + Ruler::rulerSlot)]
                = static_cast<std::uint8_t>(value(General::lastSlot + 1));
            break;
        case 6:
            if (below(4) == 0)
                save[static_cast<std::size_t>(general + General::generalId + below(3))]
                    = static_cast<std::uint8_t>(below(2) ? '0' + below(10) : below(256));
            else
                save[SaveLayout::rulerCountByte] = static_cast<std::uint8_t>(below(40));
            break;
        case 7:
            save[static_cast<std::size_t>(general + General::force)] ^= 0x5A;
            break;
        case 8:
            save[static_cast<std::size_t>(Ruler::Record(below(32)) + Ruler::domesticStock + below(245))]
                = static_cast<std::uint8_t>(below(256));
            break;
        default:
            save[static_cast<std::size_t>(below(static_cast<int>(save.size())))]
                = static_cast<std::uint8_t>(below(256));
            break;
        }
    }

    // Runs that hold every byte that differs, in order and apart: the
    // differing bytes joined across gaps of up to a drawn size, as an edit's
    // ranges are.
    std::vector<ByteRun> runs(const Bytes& before, const Bytes& after)
    {
        const std::int64_t gap = below(12);
        std::vector<ByteRun> runs;
        for (std::size_t at = 0; at < before.size(); ++at) {
            if (before[at] == after[at])
                continue;
            const auto offset = static_cast<std::int64_t>(at);
            if (!runs.empty() && offset - (runs.back().offset + runs.back().size) <= gap)
                runs.back().size = offset - runs.back().offset + 1;
            else
                runs.push_back({offset, 1});
        }
        return runs;
    }

private:
    std::mt19937 random_;
};

TEST(ChangedRanges, ComparingAndCheckingTheChangedRangesGiveTheWholeSavesAnswers)
{
    const Bytes demo = BuildDemoSave(General::lastSlot);
    Edits edits(20261217);
    int added = 0, noneAdded = 0, fieldsSeen = 0, otherSeen = 0;
    Bytes base = demo;
    for (int round = 0; round < 800; ++round) {
        // Now and then a new base that is no longer consistent.
        if (round % 100 == 0) {
            base = demo;
            for (int k = edits.below(4) * edits.below(6); k > 0; --k)
                edits.change(base);
        }
        Bytes after = base;
        for (int k = 1 + edits.below(3) * edits.below(3); k > 0; --k)
            edits.change(after);
        for (const auto& [from, to] : {std::pair<const Bytes*, const Bytes*>{&base, &after}, {&after, &base}}) {
            const std::vector<ByteRun> runs = edits.runs(*from, *to);
            SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(runs.size()) + " runs");
            const SaveDiff whole = CompareSaves(*from, *to);
            EXPECT_EQ(whole, CompareSavesWithin(*from, *to, runs));
            const bool wholeAnswer = AddsNoLinkProblem(*from, *to);
            EXPECT_EQ(wholeAnswer, AddsNoLinkProblemWithin(*from, *to, runs));
            (wholeAnswer ? noneAdded : added) += 1;
            fieldsSeen += !whole.fields.empty();
            otherSeen += !whole.otherBytes.empty();
        }
    }
    // The draws reach both answers and both kinds of difference.
    EXPECT_GT(added, 150);
    EXPECT_GT(noneAdded, 150);
    EXPECT_GT(fieldsSeen, 150);
    EXPECT_GT(otherSeen, 50);
}

} // namespace
} // namespace velmar
