#include "window/MainWindowCommand.h"
#include "window/WindowMenu.h"

#include <gtest/gtest.h>

namespace velmar::window {
namespace {

namespace Command = MainWindowCommand;

// Every entry's keys carry out its command outside an edit field; in one,
// only the keys an edit does not type with do.
TEST(WindowMenu, TheKeysAndTheEditFieldsOwn)
{
    struct Case {
        KeyPress press;
        int command;
    };
    const Case cases[] = {
        {{'L', true}, Command::roster},
        {{'Z', true}, Command::undo},
        {{'Y', true}, Command::redo},
        {{'L', true, false, false, true}, Command::roster}, // from the search field too
        {{'Z', true, false, false, true}, 0},               // the field's own undo
        {{'Y', true, false, false, true}, 0},
        {{'A', true, false, false, true}, 0},
        {{'L', false}, 0},             // typed, not a command
        {{'L', true, true}, 0},        // Ctrl+Shift+L is no entry's
        {{'Z', true, false, true}, 0}, // nor Ctrl+Alt+Z
        {{'R', true}, 0},              // restore has no keys
        {{'A', true}, 0},
    };
    for (const Case& each : cases)
        EXPECT_EQ(MenuCommandOfKey(each.press), each.command)
            << "Ctrl " << each.press.control << " Shift " << each.press.shift << " Alt " << each.press.alt << " "
            << each.press.key << (each.press.inEdit ? " in an edit" : "");
}

} // namespace
} // namespace velmar::window
