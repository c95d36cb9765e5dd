#pragma once

#include "save/FieldChanges.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmar {

// The general lists of the cities and the chains of the rulers, as a save's
// bytes hold them. A list ends at the first link that is not a roster slot
// whose record the file holds; a walk that comes back to a general it has
// passed has found a cycle, and ends there.
//
// Ruler records are those of indexes 0 to min(rulerCountByte, 32) - 1:
// record 32 and later would start inside the city area. A ruler record has
// a chain when its rulerSlot is a roster slot; the chain starts at that
// general.
class SaveLinks {
public:
    explicit SaveLinks(std::span<const std::uint8_t> bytes);

    struct Walk {
        std::vector<int> members; // in list order, each once
        bool cycles = false;
        bool holds(int slot) const;
    };

    int rosterCount() const { return rosterCount_; }
    // A roster slot whose whole record the file holds.
    bool isMember(std::int64_t slot) const;
    int rulerRecords() const { return rulerRecords_; }
    int rulerSlot(int ruler) const;
    bool hasChain(int ruler) const;

    Walk cityList(int city) const;
    Walk rulerChain(int ruler) const; // empty for a ruler without a chain

    std::int32_t cityIndex(int slot) const;
    std::int32_t rulerIndex(int slot) const;

    // The cities whose lists, and the ruler records whose chains, hold slot.
    std::vector<int> citiesHolding(int slot) const;
    std::vector<int> chainsHolding(int slot) const;

private:
    Walk walk(std::int64_t head, std::int64_t linkField) const;
    std::int32_t fieldOf(int slot, std::int64_t field) const;

    std::span<const std::uint8_t> bytes_;
    int rosterCount_ = 0;
    int rulerRecords_ = 0;
};

// One way in which a save's lists and chains disagree with each other or
// with the generals' own cityIndex and rulerIndex.
struct LinkProblem {
    enum class Kind {
        CityListCycles,        // list: the city
        RulerChainCycles,      // list: the ruler record
        MissingFromCityList,   // slot's cityIndex names list, whose list does not hold it
        InForeignCityList,     // list's list holds slot, whose cityIndex names another city or none
        MissingFromRulerChain, // slot's rulerIndex names list, whose chain does not hold it
        InForeignRulerChain,   // list's chain holds slot, whose rulerIndex names another ruler or none
    };
    Kind kind;
    int slot = 0; // 0 for the cycles
    int list = 0;

    auto operator<=>(const LinkProblem&) const = default;
};

// Every problem of the save, in a fixed order: the cities' lists first, then
// the rulers' chains. A save with none is consistent: every roster general
// whose cityIndex is 0 to 47 is in exactly that city's list and in no other,
// one with another cityIndex in none, no list cycles, and likewise for the
// chains and rulerIndex.
std::vector<LinkProblem> FindLinkProblems(std::span<const std::uint8_t> bytes);
bool IsConsistent(std::span<const std::uint8_t> bytes);

// Whether every problem of the lists after an edit was there before it: the
// rule every edit keeps.
bool AddsNoLinkProblem(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);

// The same for two images of one length that differ only inside the given
// runs (in order, none overlapping), as an edit's changed ranges are: only
// the lists that the changed link bytes belong to are checked. A change of
// a general's ID or of the count of ruler records, which can change every
// list, checks them all.
bool AddsNoLinkProblemWithin(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                             const std::vector<ByteRun>& differing);

// A byte the lists are made of, and the record it belongs to.
struct LinkByte {
    enum class Field {
        RulerCount,   // the count of ruler records (index 0)
        RulerSlot,    // a ruler record's own general
        FirstGeneral, // a city's first general
        GeneralId,    // a general's ID, which makes it a member of the roster
        RulerIndex,
        CityIndex,
        NextInRuler,
        NextInCity,
    };
    Field field;
    int index = 0; // the ruler record, the city or the slot
};
std::optional<LinkByte> LinkByteAt(std::int64_t offset);

// Whether a byte at this offset is one the lists are made of: the count of
// ruler records, a ruler's own general, a city's first general, a general's
// ID, index or link. An edit that changes none of them cannot change a list.
bool IsLinkByte(std::int64_t offset);

} // namespace velmar
