// The Win32 binding driven as a user drives it: keys and clicks through
// the system's input and the dialog manager, over windows built from the
// real templates, with logics that record what reaches them.
#include "RecordingLogic.h"
#include "UserInput.h"

#include "data/CityDialogId.h"
#include "data/MainWindowId.h"
#include "win32/DialogWindow.h"
#include "win32/WideText.h"
#include "window/MainWindowCommand.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace velmar::test {
namespace {

using win32::DialogWindow;
using win32::WindowRole;
using window::ListEntry;
using Events = std::vector<std::string>;
namespace Id = MainWindowId;
namespace Command = window::MainWindowCommand;

const std::vector<ListEntry> generals = {{"曹操", 7}, {"刘备", 3}, {"孙权", 12}, {"关羽", 4}};

struct MainWindow {
    RecordingLogic logic;
    DialogWindow window;

    explicit MainWindow(std::function<void(window::Window&)> init = {})
        : window(window::LoadDialogTemplate("main-window"), logic, WindowRole::Main)
    {
        logic.init = [init](window::Window& w) {
            w.SetEntries(Id::generalList, generals);
            if (init)
                init(w);
        };
        window.Create();
        window.Show();
        FocusOn(window.Handle(), Control(Id::generalList));
        logic.events.clear();
    }
    HWND Control(int id) const { return GetDlgItem(window.Handle(), id); }
    void Focus(int id) { FocusOn(window.Handle(), Control(id)); }
};

TEST(DialogWindow, SetFromCodeRaisesNoEventAndTheUsersEditsOneEach)
{
    MainWindow main([](window::Window& w) {
        w.SetText(Id::force, "12");
        w.Select(Id::generalList, 12);
        w.SetChecked(1011, true);
    });
    main.window.SetText(Id::force, "34");
    main.window.Select(Id::generalList, 3);
    Pump();
    EXPECT_EQ(main.logic.events, Events{});
    EXPECT_EQ(main.window.Text(Id::force), "34");
    EXPECT_EQ(main.window.Selected(Id::generalList), 3);
    EXPECT_TRUE(main.window.IsChecked(1011));

    main.Focus(Id::force);
    Type(L"5");
    Pump();
    EXPECT_EQ(main.logic.events, Events{"edit " + std::to_string(Id::force)});
}

} // namespace
} // namespace velmar::test
