#pragma once

#include <string_view>

// What a player types into the main window, key by key, from the general
// list with the focus on a save just opened: each window's binding plays
// these same keys through its own system's input, so that the files the two
// windows leave can be compared byte for byte.
namespace velmar::test {

enum class PlayerKey { Tab, BackTab, Space, Enter, Down, Home, F4 };

struct PlayerStep {
    enum class Kind {
        Press,   // a key
        Type,    // text, character by character
        BoxUp,   // waits until a box is up over the window
        BoxGone, // waits until the window is in front again
    };
    Kind kind;
    PlayerKey key = PlayerKey::Tab;
    int times = 1;              // presses of the key
    std::string_view text = {}; // UTF-8
};

namespace keys {
inline constexpr PlayerStep Press(PlayerKey key, int times = 1)
{
    return {PlayerStep::Kind::Press, key, times};
}
inline constexpr PlayerStep Type(std::string_view text)
{
    return {PlayerStep::Kind::Type, PlayerKey::Tab, 1, text};
}
inline constexpr PlayerStep boxUp{PlayerStep::Kind::BoxUp};
inline constexpr PlayerStep boxGone{PlayerStep::Kind::BoxGone};
} // namespace keys

// The fourth general in the list, its force typed in full-width digits, its
// intellect, its first troop type turned over, then 保存 and the box that
// says it is done.
inline constexpr PlayerStep playerSteps[] = {
    keys::Press(PlayerKey::F4),
    keys::Press(PlayerKey::Home),
    keys::Press(PlayerKey::Down, 3),
    keys::Press(PlayerKey::Enter),
    keys::Press(PlayerKey::Tab), // 武力: Tab selects its text
    keys::Type("８８"),
    keys::Press(PlayerKey::Tab), // 智力
    keys::Type("61"),
    keys::Press(PlayerKey::Tab, 14), // past the other numbers, 打开 and 保存 to 朴刀
    keys::Press(PlayerKey::Space),
    keys::Press(PlayerKey::BackTab), // 保存
    keys::Press(PlayerKey::Space),
    keys::boxUp,
    keys::Press(PlayerKey::Enter),
    keys::boxGone,
};

} // namespace velmar::test
