// The player's keys played on the Windows window: the editor opens the save
// that VELMAR_PLAYER_SAVE names, each key goes through the system's input to
// whatever holds the focus (an open list, a box), and the file is left as
// the window wrote it, for the test that compares it with the Linux
// window's.
#include "UserInput.h"

#include "window/MainWindowId.h"
#include "support/PlayerKeys.h"
#include "win32/Editor.h"
#include "win32/WideText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmar::test {
namespace {

WORD VirtualKey(PlayerKey key)
{
    switch (key) {
    case PlayerKey::Tab:
    case PlayerKey::BackTab:
        return VK_TAB;
    case PlayerKey::Space:
        return VK_SPACE;
    case PlayerKey::Enter:
        return VK_RETURN;
    case PlayerKey::Down:
        return VK_DOWN;
    case PlayerKey::Home:
        return VK_HOME;
    case PlayerKey::F4:
        return VK_F4;
    }
    return 0;
}

bool ABoxIsUp(HWND window)
{
    const HWND active = GetActiveWindow();
    if (!active || active == window || !IsWindowVisible(active))
        return false;
    wchar_t name[16] = {};
    GetClassNameW(active, name, 16);
    return std::wstring(name) == L"#32770";
}

TEST(PlayerKeys, PlayedOnTheWindowsWindow)
{
    const wchar_t* save = _wgetenv(L"VELMAR_PLAYER_SAVE");
    ASSERT_TRUE(save) << "VELMAR_PLAYER_SAVE names no save";
    win32::Editor editor;
    const HWND window = editor.Window().Handle();
    const HWND list = GetDlgItem(window, MainWindowId::generalList);
    editor.Start(win32::Utf8(save));
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(list, CB_GETCOUNT, 0, 0) > 0; })) << "the save did not open";
    FocusOn(window, list);

    Steps steps;
    std::size_t played = 0;
    for (const PlayerStep& step : playerSteps)
        steps.Then([&, step] {
            switch (step.kind) {
            case PlayerStep::Kind::Press:
                for (int i = 0; i < step.times; ++i) {
                    if (step.key == PlayerKey::BackTab)
                        Press(VK_TAB, {VK_SHIFT});
                    else
                        Press(VirtualKey(step.key));
                }
                break;
            case PlayerStep::Kind::Type:
                Type(win32::Wide(std::string(step.text)));
                break;
            case PlayerStep::Kind::BoxUp:
                if (!ABoxIsUp(window))
                    return false;
                break;
            case PlayerStep::Kind::BoxGone:
                if (GetActiveWindow() != window)
                    return false;
                break;
            }
            ++played;
            return true;
        });
    EXPECT_TRUE(PumpUntil([&] { return steps.Done(); }, std::chrono::seconds(30))) << "stopped at step " << played + 1;
}

} // namespace
} // namespace velmar::test
