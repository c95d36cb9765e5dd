#pragma once

#include <string>
#include <vector>

// The main window's window menu and its keys, as both windows build and
// carry them out: the window draws the entries and hands over the key
// presses; what they mean is decided here.
namespace velmar::window {

// One entry after the system's own: a command with its text (UTF-8, & before
// the mnemonic) and the keys shown beside it, or a separator (command 0).
struct MenuEntry {
    int command = 0;
    std::string text;
    std::string keys;
    bool operator==(const MenuEntry&) const = default;
};

// About (when the strings hold its text), then the roster, then the way
// back, each group after a separator.
std::vector<MenuEntry> WindowMenuEntries();
// Whether a command is one of the menu's (About included).
bool IsWindowMenuCommand(int command);

// A key pressed in the main window: a letter (upper case) with the keys held
// with it, and whether the focus is in an edit field.
struct KeyPress {
    char key = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool inEdit = false;
};

// The menu's command the key press carries out, or 0 for none: Ctrl and the
// letter of an entry's keys, from anywhere in the window, except that an
// edit field keeps the keys of its own typing (Ctrl+Z, Ctrl+Y, Ctrl+A and
// the clipboard's) for itself.
int MenuCommandOfKey(const KeyPress& press);

} // namespace velmar::window
