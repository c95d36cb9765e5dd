#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The game knowledge built into the editor: what the numbers in a save file
// are called. Every name is a GBK byte string, kept exactly as the game
// shows it, trailing blanks included.
namespace velmar {

inline constexpr int generalNameCount = 256; // general IDs 0 to 255
inline constexpr int cityCount = 48;
inline constexpr int itemCount = 31;
inline constexpr int tacticCount = 50;

// A record of the item and tactic tables: the code the save file stores and
// a NUL-terminated name; the bytes after the terminator are zero.
struct CodedName {
    std::int8_t code;
    char name[16];
};

extern const std::array<std::string_view, generalNameCount> GeneralNames; // by general ID
extern const std::array<std::string_view, cityCount> CityNames;           // by city index
extern const std::array<CodedName, itemCount> ItemTable;
extern const std::array<CodedName, tacticCount> TacticTable;

// A flag of a general's troop-type or formation word, with its name. The
// bits follow the reading order of their check boxes in the main window.
struct FlagBit {
    int value;
    std::string_view label; // the name, which is also the box's text (GBK)
};

extern const std::array<FlagBit, 11> TroopTypeBits;
extern const std::array<FlagBit, 7> FormationBits;

// The record index of the first record whose code equals the whole value,
// or -1 when none has it (268 does not match code 12).
int FindItemByCode(int value);
int FindTacticByCode(int value);

// The name shown for a general ID: its GeneralNames entry, or for an ID the
// table does not hold, a placeholder that shows the number, such as "#300".
std::string GeneralNameOf(int id);

// A name as the tables hold it, without the blanks that pad it to its width.
std::string_view WithoutTrailingBlanks(std::string_view name);

// The look-ups from a GBK name to what the save stores for it, trailing
// blanks ignored on both sides; none when no entry has that name. A city's
// index, an item's or a tactic's code, a troop type's or a formation's bit
// value, a general's ID.
std::optional<int> FindCityByName(std::string_view name);
std::optional<int> FindItemByName(std::string_view name);
std::optional<int> FindTacticByName(std::string_view name);
std::optional<int> FindTroopTypeByName(std::string_view name);
std::optional<int> FindFormationByName(std::string_view name);
std::optional<int> FindGeneralIdByName(std::string_view name);

} // namespace velmar
