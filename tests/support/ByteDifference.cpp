/*
 * Turns the difference between two save images into readable text for test failures. FieldAt
 * places an offset in an area of the save layout, such as the header or a ruler, city or general
 * record. It uses SaveLayout's area starts and record sizes to get a record number and the offset
 * within that record. InRecord then matches that offset against a table of named fields.
 * ByteDifference walks both spans together, groups neighbouring differing bytes into runs, counts
 * them, and describes the first eight runs through FieldAt.
 */
#include "support/ByteDifference.h"

#include "save/SaveLayout.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace velmar::test {

namespace {

namespace L = SaveLayout;

// A named span within a record, or within the header for headerFields. The offset is measured from
// the record's start and the width is in bytes.
struct Field {
    const char* name;
    L::Offset offset;
    L::Offset width;
};

// Named by the layout's own constants, so that a moved field moves here too.
constexpr Field headerFields[] = {
    {"currentRuler", L::currentRuler, L::u8Width},
    {"rulerCountByte", L::rulerCountByte, L::u8Width},
};

// Offsets are measured from the start of one ruler record.
constexpr Field rulerFields[] = {
    {"rulerSlot", L::Ruler::rulerSlot, L::u8Width},
    {"domesticStock", L::Ruler::domesticStock, L::Ruler::stockBytes},
    {"stockCount", L::Ruler::stockCount, L::u8Width},
};

constexpr Field cityFields[] = {
    {"rulerIndex", L::City::rulerIndex, L::i32Width}, {"firstGeneral", L::City::firstGeneral, L::i32Width},
    {"reserveCap", L::City::reserveCap, L::u16Width}, {"reserve", L::City::reserve, L::u16Width},
    {"population", L::City::population, L::i32Width}, {"defense", L::City::defense, L::u16Width},
    {"money", L::City::money, L::u32Width},
};

// Tactics covers every tactic slot as one field of u16Width times tacticSlots bytes. The general
// ID's width is its number of digits.
constexpr Field generalFields[] = {
    {"generalId (the roster)", L::General::generalId, L::General::generalIdDigits},
    {"bodyTotal", L::General::bodyTotal, L::u16Width},
    {"bodyCurrent", L::General::bodyCurrent, L::u16Width},
    {"skillTotal", L::General::skillTotal, L::u16Width},
    {"skillCurrent", L::General::skillCurrent, L::u16Width},
    {"experience", L::General::experience, L::u32Width},
    {"level", L::General::level, L::u16Width},
    {"force", L::General::force, L::u16Width},
    {"intellect", L::General::intellect, L::u16Width},
    {"smallSoldier1", L::General::smallSoldier1, L::u16Width},
    {"smallSoldier2", L::General::smallSoldier2, L::u16Width},
    {"bigSoldier1", L::General::bigSoldier1, L::u16Width},
    {"bigSoldier2", L::General::bigSoldier2, L::u16Width},
    {"tactics", L::General::tactics, L::u16Width* L::General::tacticSlots},
    {"troopTypes", L::General::troopTypes, L::u16Width},
    {"serviceFlag", L::General::serviceFlag, L::i32Width},
    {"heldItem", L::General::heldItem, L::u16Width},
    {"formations", L::General::formations, L::u16Width},
    {"rulerIndex", L::General::rulerIndex, L::i32Width},
    {"cityIndex", L::General::cityIndex, L::i32Width},
    {"nextInRuler", L::General::nextInRuler, L::i32Width},
    {"nextInCity", L::General::nextInCity, L::i32Width},
};

// "<owner>'s <field>, byte i of n", or "<owner>, byte i of its record" where
// no named field lies.
template <std::size_t N>
std::string InRecord(const std::string& owner, L::Offset within, const Field (&fields)[N], const char* whole)
{
    // Fields are tried in table order and the first that contains the offset is taken. For
    // example, one byte into a two-byte force field gives "general slot 7's force, byte 1 of 2".
    for (const Field& field : fields) {
        if (within >= field.offset && within < field.offset + field.width) {
            std::string text = owner + "'s " + field.name;
            // One-byte fields get no byte index.
            if (field.width > 1)
                text += ", byte " + std::to_string(within - field.offset) + " of " + std::to_string(field.width);
            return text;
        }
    }
    // The offset falls in none of the named fields, so only its place in the record is given.
    return owner + ", byte " + std::to_string(within) + " of " + whole;
}

std::string Hex(std::uint8_t byte)
{
    char text[8];
    // Always two upper-case hex digits, e.g. 10 gives "0x0A".
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

} // namespace

std::string FieldAt(std::int64_t offset)
{
    constexpr L::Offset generalsStart = L::General::Record(L::General::firstSlot);
    // The end of the general area is where a record after lastSlot would start.
    constexpr L::Offset generalsEnd = L::General::Record(L::General::lastSlot + 1);
    constexpr L::Offset citiesEnd = L::City::Record(L::City::count);
    // Areas are tested from the highest down, so each branch needs only a lower bound. This
    // follows the layout's order of header, rulers, cities, then generals.
    if (offset < 0)
        return "before the file";
    if (offset >= generalsEnd)
        return "past the general records";
    if (offset >= generalsStart) {
        // The slot is the number of whole records from General::areaStart. The offset within the
        // record is taken from Record(slot).
        const auto slot = (offset - L::General::areaStart) / L::General::recordSize;
        return InRecord("general slot " + std::to_string(slot), offset - L::General::Record(static_cast<int>(slot)),
                        generalFields, "its record");
    }
    // Bytes after the last city record and before the first general record belong to no record.
    if (offset >= citiesEnd)
        return "between the city and general areas";
    if (offset >= L::City::areaStart) {
        const auto city = (offset - L::City::areaStart) / L::City::recordSize;
        return InRecord("city " + std::to_string(city), offset - L::City::Record(static_cast<int>(city)), cityFields,
                        "its record");
    }
    // Anything from the ruler area's start up to the city area is treated as a ruler record.
    if (offset >= L::Ruler::areaStart) {
        const auto ruler = (offset - L::Ruler::areaStart) / L::Ruler::recordSize;
        return InRecord("ruler record " + std::to_string(ruler), offset - L::Ruler::Record(static_cast<int>(ruler)),
                        rulerFields, "its record (the ruler area)");
    }
    // Below the ruler area the offset is measured from the file's start against the header table.
    return InRecord("the header", offset, headerFields, "the header");
}

std::string ByteDifference(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> actual)
{
    // Later runs are still counted but not described.
    constexpr int runsShown = 8;
    std::string report;
    // When the lengths differ, only the common beginning is compared byte by byte.
    if (expected.size() != actual.size())
        report = "the file is " + std::to_string(actual.size()) + " bytes long, expected "
            + std::to_string(expected.size()) + "; ";
    const std::size_t common = std::min(expected.size(), actual.size());
    std::size_t differing = 0;
    std::size_t first = 0;
    int runs = 0;
    std::string shown;
    for (std::size_t at = 0; at < common; ++at) {
        if (expected[at] == actual[at])
            continue;
        std::size_t end = at;
        // The run goes on until a pair of bytes matches again or the common part ends.
        while (end < common && expected[end] != actual[end])
            ++end;
        if (differing == 0)
            first = at;
        differing += end - at;
        if (++runs <= runsShown) {
            shown += "\n  offset " + std::to_string(at);
            if (end - at > 1)
                shown += " to " + std::to_string(end - 1);
            // Only the first byte of each run is shown, as its actual and expected values.
            shown += " (" + FieldAt(static_cast<std::int64_t>(at)) + "): " + Hex(actual[at]) + ", expected "
                + Hex(expected[at]);
        }
        // The byte at end is known to match, or lies past the common part, so the loop's ++at can
        // safely skip it.
        at = end;
    }
    // Equal files give an empty string. If only the lengths differ, the note reads, for example,
    // "the file is 65535 bytes long, expected 65536; the shorter one is the start of the other".
    if (differing == 0)
        return report.empty() ? report : report + "the shorter one is the start of the other";
    // This reads, e.g., "3 bytes differ in 2 runs, the first at offset …".
    report += std::to_string(differing) + (differing == 1 ? " byte differs" : " bytes differ") + " in "
        + std::to_string(runs) + (runs == 1 ? " run" : " runs") + ", the first at offset " + std::to_string(first)
        + " in " + FieldAt(static_cast<std::int64_t>(first)) + ":" + shown;
    if (runs > runsShown)
        report += "\n  and " + std::to_string(runs - runsShown) + " more runs";
    return report;
}

} // namespace velmar::test
