/*
 * Makes a save's general lists and ruler chains consistent by applying one link fix at a time to a
 * private copy of its bytes. Mending lists the problems again before every fix, so each fix sees
 * the links the one before it left. RepairedImage repeats fixOne until nothing is left to fix, or
 * throws once the cap is passed. RepairSave runs that loop as the staging step of a Transact edit,
 * so the repaired bytes are diffed, backed up, recorded and written as any edit is.
 */
#include "save/Repair.h"

#include "save/Encoding.h"
#include "save/History.h"
#include "save/Links.h"
#include "save/SaveLayout.h"
#include "save/Transaction.h"

#include <algorithm>
#include <stdexcept>

namespace velmar {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using SaveLayout::Offset;
using Kind = LinkProblem::Kind;

namespace {

// Each fix mends one problem and adds none of the kinds fixed before it, so
// a few per general are the most a save can need.
constexpr int maxFixes = 16 * (General::lastSlot + 1);

class Mending {
public:
    // Copies the bytes, so the caller's span is only read; take hands the mended copy out by move.
    explicit Mending(std::span<const std::uint8_t> bytes)
        : bytes_(bytes.begin(), bytes.end())
    {
    }

    std::vector<std::uint8_t> take() { return std::move(bytes_); }

    // One fix; false once nothing is left to fix.
    bool fixOne()
    {
        // Found afresh on every call, because the previous fix rewrote a link that other problems
        // in the list may have been judged by.
        const std::vector<LinkProblem> problems = FindLinkProblems(bytes_);
        const auto first = [&](std::initializer_list<Kind> kinds) {
            return std::find_if(problems.begin(), problems.end(), [&](const LinkProblem& problem) {
                return std::find(kinds.begin(), kinds.end(), problem.kind) != kinds.end();
            });
        };
        // Cycles are cut before anything else is mended, foreign members are unlinked next, and
        // missing generals are appended last.
        auto problem = first({Kind::CityListCycles, Kind::RulerChainCycles});
        if (problem == problems.end())
            problem = first({Kind::InForeignCityList, Kind::InForeignRulerChain});
        if (problem == problems.end())
            problem = first({Kind::MissingFromCityList, Kind::MissingFromRulerChain});
        if (problem == problems.end())
            return false;
        fix(*problem);
        return true;
    }

private:
    // Overwrites four bytes at offset at with EncodeRaw's encoding of value; i32 reads them back
    // through DecodeI32.
    void putI32(Offset at, std::int32_t value)
    {
        const auto encoded = EncodeRaw<4>(value);
        std::copy(encoded.begin(), encoded.end(), bytes_.begin() + at);
    }
    std::int32_t i32(Offset at) const
    {
        return DecodeI32(std::span<const std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(at)).first<4>());
    }

    void fix(const LinkProblem& problem)
    {
        const bool city = problem.kind == Kind::CityListCycles || problem.kind == Kind::InForeignCityList
            || problem.kind == Kind::MissingFromCityList;
        const Offset link = city ? General::nextInCity : General::nextInRuler;
        const SaveLinks links(bytes_);
        // The list named by problem.list, walked in link order: a city's general list or a ruler's
        // chain, by the kind of problem.
        const SaveLinks::Walk walk = city ? links.cityList(problem.list) : links.rulerChain(problem.list);
        const auto linkOf = [&](int slot) { return General::Record(slot) + link; };

        switch (problem.kind) {
        case Kind::CityListCycles:
        case Kind::RulerChainCycles:
            // The header's rule for a cycle: the walk's last member holds the link that closes it,
            // and that link becomes 0.
            putI32(linkOf(walk.members.back()), 0);
            return;
        case Kind::InForeignCityList:
        case Kind::InForeignRulerChain: {
            const auto at = std::find(walk.members.begin(), walk.members.end(), problem.slot);
            // Unlinking: the member before the general takes over its next link, so the list skips
            // it.
            if (at != walk.members.begin()) {
                putI32(linkOf(*(at - 1)), i32(linkOf(problem.slot)));
            } else if (city) {
                // The general heads the city's list, so firstGeneral takes over its next link
                // instead.
                putI32(City::Record(problem.list) + City::firstGeneral, i32(linkOf(problem.slot)));
            } else {
                unchainHead(links, problem.slot, problem.list);
            }
            return;
        }
        case Kind::MissingFromCityList:
        case Kind::MissingFromRulerChain:
            // An empty list gets the general as its first; otherwise the last member's link points
            // at it.
            if (walk.members.empty())
                putI32(City::Record(problem.list) + City::firstGeneral, problem.slot);
            else
                putI32(linkOf(walk.members.back()), problem.slot);
            // The appended general now ends the list: a next link that still leads to a general is
            // cleared, so the walk stops there.
            if (links.isMember(i32(linkOf(problem.slot))))
                putI32(linkOf(problem.slot), 0);
            return;
        }
    }

    // A ruler's own general whose rulerIndex names another ruler.
    void unchainHead(const SaveLinks& links, int slot, int ruler)
    {
        // Example: the general in slot 7 heads ruler 3's chain but its rulerIndex is 5. If record
        // 5's own general is also slot 7, record 3 loses its chain; otherwise slot 7's rulerIndex
        // becomes 3.
        const std::int32_t named = links.rulerIndex(slot);
        if (named >= 0 && named < links.rulerRecords() && links.rulerSlot(named) == slot)
            bytes_[static_cast<std::size_t>(Ruler::Record(ruler) + Ruler::rulerSlot)] = 0;
        else
            putI32(General::Record(slot) + General::rulerIndex, ruler);
    }

    std::vector<std::uint8_t> bytes_;
};

} // namespace

std::vector<std::uint8_t> RepairedImage(std::span<const std::uint8_t> bytes)
{
    Mending mending(bytes);
    // maxFixes is 16 * 256 = 4096; the throw comes on the 4097th successful fix, before any bytes
    // are handed back.
    for (int fixes = 0; mending.fixOne(); ++fixes)
        if (fixes == maxFixes)
            throw std::logic_error("repairing the save's lists does not come to an end");
    return mending.take();
}

EditResult RepairSave(SaveContext& save, SaveDiff* changes)
{
    return Transact(
        save, EditKind::Edit,
        [&](StagedSave& staged) {
            // The whole staged image is replaced; Transact then finds the changed ranges itself by
            // comparing it with the bytes before.
            staged.bytes() = RepairedImage(staged.bytes());
            return EditResult::Done;
        },
        changes, HistoryTag{HistoryKind::Repair, 0, {}});
}

} // namespace velmar
