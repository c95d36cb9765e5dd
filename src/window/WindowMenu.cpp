/*
 * Builds the window menu's entries and maps key presses to its commands, all from the same command
 * groups. The entry list, the membership test and the key lookup each walk those groups, so an
 * item's command and its keys text mean the same in all three.
 */
#include "window/WindowMenu.h"

#include "window/DialogTemplate.h"
#include "window/MainWindowCommand.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmar::window {

namespace {

namespace Command = MainWindowCommand;

// What an edit field does with Ctrl held: undo and redo its typing, select
// all, and the clipboard.
constexpr std::array<char, 6> editKeys = {'Z', 'Y', 'A', 'C', 'V', 'X'};

} // namespace

std::vector<MenuEntry> WindowMenuEntries()
{
    std::vector<MenuEntry> entries;
    // About and its separator come first only when the loaded text is non-empty; otherwise the
    // first group's separator opens the list.
    if (std::string about = LoadString(Command::aboutString); !about.empty()) {
        entries.push_back({});
        entries.push_back({Command::about, std::move(about), ""});
    }
    for (const auto& group : Command::menuGroups) {
        entries.push_back({});
        for (const Command::Item& item : group)
            entries.push_back({item.command, std::string(item.text), std::string(item.keys)});
    }
    return entries;
}

bool IsWindowMenuCommand(int command)
{
    if (command == Command::about)
        return true;
    for (const auto& group : Command::menuGroups)
        for (const Command::Item& item : group)
            if (item.command == command)
                return true;
    return false;
}

int MenuCommandOfKey(const KeyPress& press)
{
    if (!press.control || press.alt || press.shift)
        return 0;
    if (press.inEdit && std::find(editKeys.begin(), editKeys.end(), press.key) != editKeys.end())
        return 0;
    // Keys are matched as text: Ctrl with 'S' must equal an item's keys exactly, as "Ctrl+S".
    const std::string keys = std::string("Ctrl+") + press.key;
    for (const auto& group : Command::menuGroups)
        for (const Command::Item& item : group)
            if (item.keys == keys)
                return item.command;
    return 0;
}

} // namespace velmar::window
