#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmar {

// The records of a save whose fields the editor knows.
enum class RecordKind { Header, Ruler, City, General };

// What a field's number stands for, so that it can be shown by name.
enum class ValueKind {
    Number,
    CityIndex,  // a city index: a name from the city table when 0 to 47
    RulerIndex, // a ruler record: named by its own general
    Slot,       // a roster slot (a link): named by its general
    Item,       // a held item code
    Tactic,     // a tactic code
    TroopTypes, // a flag word, its bits named by TroopTypeBits
    Formations, // a flag word, its bits named by FormationBits
    Bytes,      // a byte string (the domestic stock): beforeBytes, afterBytes
};

// One field that differs between two images of a save.
struct FieldChange {
    RecordKind record = RecordKind::Header;
    int index = 0;      // slot, city index or ruler record; 0 for the header
    int subjectId = -1; // the general ID of the slot, or of the ruler's own general; -1: none
    std::string field;  // as the layout names it: "force", "tactics[2]", "nextInCity"
    ValueKind kind = ValueKind::Number;
    std::int64_t before = 0;
    std::int64_t after = 0;
    // For a Slot or RulerIndex value: the general it names in each image; -1: none.
    int beforeId = -1;
    int afterId = -1;
    std::vector<std::uint8_t> beforeBytes, afterBytes;

    bool operator==(const FieldChange&) const = default;
};

// A run of bytes that differ and belong to no known field.
struct ByteRun {
    std::int64_t offset = 0;
    std::int64_t size = 0;
    bool operator==(const ByteRun&) const = default;
};

// How two images of a save differ: field by field over the records both
// hold (the header, the ruler records, the 48 cities, the roster's
// generals), and the other bytes that differ as runs. Bytes past the end of
// the shorter image are one run of their own.
struct SaveDiff {
    std::vector<FieldChange> fields;
    std::vector<ByteRun> otherBytes;
    std::int64_t beforeLength = 0;
    std::int64_t afterLength = 0;

    bool empty() const { return fields.empty() && otherBytes.empty() && beforeLength == afterLength; }
    bool operator==(const SaveDiff&) const = default;
};

SaveDiff CompareSaves(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);
// The same for two images that differ only inside the given runs (in
// order, none overlapping), as an edit's changed ranges are: only the
// records that the runs fall in are compared.
SaveDiff CompareSavesWithin(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                            const std::vector<ByteRun>& differing);

// How many generals, cities and rulers have a field that differs.
struct RecordCounts {
    int generals = 0;
    int cities = 0;
    int rulers = 0;
    bool header = false;
};
RecordCounts CountRecords(const std::vector<FieldChange>& fields);

// The general ID of a roster slot, and of a ruler record's own general, in
// a save's bytes; -1 when the value names none.
int GeneralIdOfSlot(std::span<const std::uint8_t> bytes, std::int64_t slot);
int GeneralIdOfRuler(std::span<const std::uint8_t> bytes, std::int64_t ruler);

// Whether a stock holds what filling it writes (five of each item 1 to 49).
bool IsFilledStock(std::span<const std::uint8_t> stock);

} // namespace velmar
