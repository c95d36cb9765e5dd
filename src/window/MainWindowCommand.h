#pragma once

#include <array>
#include <span>
#include <string_view>

// The commands that the main window's window menu adds to the system's own,
// after a separator each group: About, then the roster, then the way back. The window system
// keeps the low four bits of a command and the ids from 0xF000 up, so each
// id is a multiple of 16 below them.
namespace velmar::window::MainWindowCommand {

inline constexpr int about = 16;
// The string resource that holds About's text ("关于(&A)..."); without it
// the menu has no About.
inline constexpr int aboutString = 101;
inline constexpr int undo = 32;
inline constexpr int redo = 48;
inline constexpr int restore = 64;
inline constexpr int repair = 80;
inline constexpr int roster = 96;

struct Item {
    int command;
    std::string_view text; // UTF-8, & before the mnemonic
    std::string_view keys; // shown beside the text; the window carries them out
};

// The roster, shown while a save is open.
inline constexpr Item rosterItem{roster, "武将一览(&L)...", "Ctrl+L"};

// The way back, in the menu's order.
inline constexpr std::array wayBack = {
    Item{undo, "撤销上次修改(&U)", "Ctrl+Z"},
    Item{redo, "重做(&Y)", "Ctrl+Y"},
    Item{restore, "恢复备份(&R)...", ""},
    Item{repair, "修复存档(&F)...", ""},
};

// What the menu shows after About, group by group, each after a separator.
inline constexpr std::array<std::span<const Item>, 2> menuGroups = {
    std::span<const Item>(&rosterItem, 1),
    std::span<const Item>(wayBack),
};

} // namespace velmar::window::MainWindowCommand
