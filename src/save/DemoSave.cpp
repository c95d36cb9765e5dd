/*
 * Builds a synthetic save image in memory. A Builder fills the whole buffer with pseudo-random
 * bytes from a fixed-seed Dice, so every run gives the same image. It then writes a roster of
 * general records in shuffled slot order, each city's linked list of generals, the city numbers,
 * and each ruler's record with its chain of serving generals. Every random value comes from the
 * one Dice in a fixed order, so changing the order of any draw changes every value after it.
 */
#include "save/DemoSave.h"

#include "data/ReferenceTables.h"
#include "save/Encoding.h"
#include "save/SaveLayout.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

namespace velmar {

namespace City = SaveLayout::City;
namespace General = SaveLayout::General;
namespace Ruler = SaveLayout::Ruler;
using SaveLayout::Offset;

namespace {

constexpr Offset demoLength = 90112; // room for every slot of the general area
constexpr int demoGenerals = 160;
constexpr int citiesPerRuler = 5;
constexpr std::int32_t endOfList = 0; // no slot is 0

// The rulers' general IDs: 曹操, 刘备, 孙权, 袁绍, 董卓, 刘表, 刘璋, 马腾.
constexpr std::array<int, 8> rulerIds = {99, 135, 62, 72, 122, 133, 197, 80};
// A search for 司马 finds 司马炎 first, who is not in the save, though 司马懿 is.
constexpr int leftOutId = 16; // 司马炎
constexpr int keptId = 19;    // 司马懿

// A fixed linear congruential generator: the demo must not depend on the
// standard library's distributions.
class Dice {
public:
    std::uint32_t next()
    {
        // Unsigned arithmetic wraps modulo 2^32; the shift drops the low 8 bits, which repeat with
        // short periods in such a generator.
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 8;
    }
    int between(int low, int high)
    {
        // Inclusive at both ends: between(1, 100) has 100 possible results, and chance(30) is true
        // when that draw is at most 30.
        return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::uint32_t state_ = 20261216u;
};

class Builder {
public:
    Builder()
        : bytes_(demoLength)
    {
        // Every byte starts random, so areas the builder never writes still hold varied data, and
        // every list therefore needs an explicit end marker.
        for (auto& byte : bytes_)
            byte = static_cast<std::uint8_t>(dice_.next());
    }

    Dice& dice() { return dice_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

    void put(Offset at, std::span<const std::uint8_t> data)
    {
        // at plus the data's size must stay within demoLength, which is sized to hold every
        // general slot.
        std::copy(data.begin(), data.end(), bytes_.begin() + at);
    }
    void u8(Offset at, int v) { bytes_[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v); }
    void u16(Offset at, int v) { put(at, EncodeRaw<2>(v)); }
    void i32(Offset at, std::int32_t v) { put(at, EncodeRaw<4>(v)); }

private:
    Dice dice_;
    std::vector<std::uint8_t> bytes_;
};

struct DemoGeneral {
    int id = 0;
    int ruler = -1; // -1: serves no ruler
    int city = 0;
};

// Which of a flag table's bits a random general has.
template <std::size_t N>
int SomeFlags(Dice& dice, const std::array<FlagBit, N>& bits, int percent)
{
    int word = 0;
    for (const FlagBit& bit : bits)
        if (dice.chance(percent))
            word |= bit.value;
    return word;
}

void WriteGeneralRecord(Builder& b, int slot, const DemoGeneral& g)
{
    using namespace General;
    Dice& dice = b.dice();
    const Offset r = Record(slot);
    // The ID goes in as ASCII digits, so ID 99 becomes '0', '9', '9'.
    const std::array<std::uint8_t, generalIdDigits> digits = {
        static_cast<std::uint8_t>('0' + g.id / 100),
        static_cast<std::uint8_t>('0' + g.id / 10 % 10),
        static_cast<std::uint8_t>('0' + g.id % 10),
    };
    b.put(r + generalId, digits);

    const int body = dice.between(150, 400);
    const int skill = dice.between(20, 120);
    b.u16(r + bodyTotal, body);
    // The current body is drawn between half and all of the total, so no general starts below
    // half.
    b.u16(r + bodyCurrent, dice.between(body / 2, body));
    b.u16(r + skillTotal, skill);
    b.u16(r + skillCurrent, dice.between(0, skill));
    b.i32(r + experience, dice.between(0, 60000));
    b.u16(r + level, dice.between(1, 30));
    b.u16(r + force, dice.between(25, 100));
    b.u16(r + intellect, dice.between(25, 100));
    b.u16(r + smallSoldier1, dice.between(0, 3000));
    b.u16(r + smallSoldier2, dice.between(0, 3000));
    b.u16(r + bigSoldier1, dice.between(0, 1500));
    b.u16(r + bigSoldier2, dice.between(0, 1500));
    // known is 0 to tacticSlots; the first known slots get random tactic codes and the rest get 0.
    const int known = dice.between(0, tacticSlots);
    for (int t = 0; t < tacticSlots; ++t) {
        const int code = t < known ? TacticTable[static_cast<std::size_t>(dice.between(0, tacticCount - 1))].code : 0;
        b.u16(r + tactics + t * SaveLayout::u16Width, code);
    }
    b.u16(r + troopTypes, SomeFlags(dice, TroopTypeBits, 30));
    b.u16(r + heldItem, dice.chance(20) ? ItemTable[static_cast<std::size_t>(dice.between(0, itemCount - 1))].code : 0);
    b.u16(r + formations, SomeFlags(dice, FormationBits, 35));
    // serviceFlag is 1 exactly when rulerIndex names a ruler, and 0 when rulerIndex is -1.
    b.i32(r + serviceFlag, g.ruler >= 0 ? 1 : 0);
    b.i32(r + rulerIndex, g.ruler);
    b.i32(r + cityIndex, g.city);
}

} // namespace

// The default size is demoGenerals, 160 generals.
std::vector<std::uint8_t> BuildDemoSave()
{
    return BuildDemoSave(demoGenerals);
}

std::vector<std::uint8_t> BuildDemoSave(int generalCount)
{
    // Fewer generals than the eight rulers, or more than the last slot, is refused before anything
    // is built.
    if (generalCount < static_cast<int>(rulerIds.size()) || generalCount > General::lastSlot)
        throw std::invalid_argument("a demo save holds its 8 rulers and up to 255 generals in all");
    Builder b;
    Dice& dice = b.dice();

    // Roster: the rulers and other generals, in shuffled slot order.
    std::vector<int> ids(rulerIds.begin(), rulerIds.end());
    // ids starts with the rulers, then adds every other name ID from 1 upward except leftOutId.
    for (int id = 1; id < generalNameCount; ++id)
        if (id != leftOutId && std::find(rulerIds.begin(), rulerIds.end(), id) == rulerIds.end())
            ids.push_back(id);
    std::vector<int> others(ids.begin() + rulerIds.size(), ids.end());
    // A Fisher-Yates shuffle driven by the Dice, so the order is the same on every run.
    for (std::size_t i = others.size() - 1; i > 0; --i)
        std::swap(others[i], others[dice.next() % (i + 1)]);
    // keptId is swapped to the front, so any demo with at least one non-ruler general includes it.
    std::iter_swap(others.begin(), std::find(others.begin(), others.end(), keptId));
    others.push_back(leftOutId); // only a save of every slot needs it
    ids.resize(rulerIds.size());
    ids.insert(ids.end(), others.begin(), others.begin() + (generalCount - static_cast<int>(rulerIds.size())));
    // The second shuffle mixes the rulers in among the others, so ruler slots are not always 1 to
    // 8.
    for (std::size_t i = ids.size() - 1; i > 0; --i)
        std::swap(ids[i], ids[dice.next() % (i + 1)]);

    // Ruler r owns cities r * 5 to r * 5 + 4; the last eight cities belong to nobody.
    constexpr int rulerCount = static_cast<int>(rulerIds.size());
    // Indexed by slot; index 0 is unused because slots start at 1.
    std::array<DemoGeneral, General::lastSlot + 1> generals{};
    std::array<int, rulerCount> rulerSlots{};
    for (int slot = 1; slot <= generalCount; ++slot) {
        DemoGeneral& g = generals[static_cast<std::size_t>(slot)];
        g.id = ids[static_cast<std::size_t>(slot - 1)];
        const auto ruler = std::find(rulerIds.begin(), rulerIds.end(), g.id);
        if (ruler != rulerIds.end()) {
            g.ruler = static_cast<int>(ruler - rulerIds.begin());
            rulerSlots[static_cast<std::size_t>(g.ruler)] = slot;
            // A ruler sits in the first of its five cities, so ruler 2 sits in city 10.
            g.city = g.ruler * citiesPerRuler;
        } else if (dice.chance(85)) {
            g.ruler = dice.between(0, rulerCount - 1);
            g.city = g.ruler * citiesPerRuler + dice.between(0, citiesPerRuler - 1);
        } else {
            g.city = dice.between(0, City::count - 1);
        }
        WriteGeneralRecord(b, slot, g);
    }
    const std::array<std::uint8_t, General::generalIdDigits> endOfRoster{};
    // A zeroed ID after the last general ends the roster; a roster that fills every slot needs no
    // marker.
    if (generalCount < General::lastSlot)
        b.put(General::Record(generalCount + 1) + General::generalId, endOfRoster);

    // Every city's list and every ruler's chain, in slot order.
    for (int city = 0; city < City::count; ++city) {
        const Offset record = City::Record(city);
        // link is where the next slot number goes: first the city's firstGeneral, then each listed
        // general's nextInCity, so the chain follows slot order.
        Offset link = record + City::firstGeneral;
        for (int slot = 1; slot <= generalCount; ++slot) {
            if (generals[static_cast<std::size_t>(slot)].city == city) {
                b.i32(link, slot);
                link = General::Record(slot) + General::nextInCity;
            }
        }
        // Written even for an empty city, so firstGeneral holds 0 instead of random bytes.
        b.i32(link, endOfList);

        // city / 5 picks the owner, so city 12 belongs to ruler 2; quotients from 8 upward give
        // -1.
        const int owner = city / citiesPerRuler < rulerCount ? city / citiesPerRuler : -1;
        b.i32(record + City::rulerIndex, owner);
        // cap is a multiple of 500 from 1000 to 20000, and the reserve drawn below never exceeds
        // it.
        const int cap = dice.between(2, 40) * 500;
        b.u16(record + City::reserveCap, cap);
        b.u16(record + City::reserve, dice.between(0, cap));
        b.i32(record + City::population, dice.between(20, 900) * 1000);
        b.u16(record + City::defense, dice.between(100, 2500));
        b.i32(record + City::money, dice.between(300, 40000));
    }

    b.u8(SaveLayout::currentRuler, 0);
    b.u8(SaveLayout::rulerCountByte, rulerCount + 1); // one more record than are listed
    // Runs one past the rulers, so the extra record gets a stock and rulerSlot 0 but no chain.
    for (int ruler = 0; ruler <= rulerCount; ++ruler) {
        const Offset record = Ruler::Record(ruler);
        const int own = ruler < rulerCount ? rulerSlots[static_cast<std::size_t>(ruler)] : 0;
        b.u8(record + Ruler::rulerSlot, own);
        // Draws 0 to 40 random item numbers, and stockCount is set to how many were written.
        const int stock = dice.between(0, 40);
        for (int i = 0; i < stock; ++i)
            b.u8(record + Ruler::domesticStock + i, dice.between(1, Ruler::stockItems));
        b.u8(record + Ruler::stockCount, stock);
        if (ruler == rulerCount)
            continue;

        // A ruler's chain starts at its own record's nextInRuler and lists the other serving
        // generals in slot order; the ruler itself is skipped so it is not listed twice.
        Offset link = General::Record(own) + General::nextInRuler;
        for (int slot = 1; slot <= generalCount; ++slot) {
            if (slot != own && generals[static_cast<std::size_t>(slot)].ruler == ruler) {
                b.i32(link, slot);
                link = General::Record(slot) + General::nextInRuler;
            }
        }
        b.i32(link, endOfList);
    }
    // Generals who serve nobody still get a 0 nextInRuler in place of the random fill.
    for (int slot = 1; slot <= generalCount; ++slot)
        if (generals[static_cast<std::size_t>(slot)].ruler < 0)
            b.i32(General::Record(slot) + General::nextInRuler, endOfList);

    return b.take();
}

} // namespace velmar
