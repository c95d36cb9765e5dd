// The Win32 binding driven as a user drives it: keys and clicks through
// the system's input and the dialog manager, over windows built from the
// real templates, with logics that record what reaches them.
#include "RecordingLogic.h"
#include "UserInput.h"

#include "window/CityDialogId.h"
#include "window/MainWindowId.h"
#include "win32/DialogWindow.h"
#include "win32/WideText.h"
#include "window/FileErrorText.h"
#include "save/FileAccess.h"
#include "window/MainWindowCommand.h"

#include <gtest/gtest.h>

#include "support/SaveFixture.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdlib>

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

// The template's controls in its order, by id, with their styles; the font
// is the template's; lists keep the logic's order, never sorted.
TEST(DialogWindow, BuildsEachTemplateAsTheDialogManagerDoes)
{
    for (const char* name :
         {"main-window", "city-dialog", "about-box", "restore-dialog", "roster-dialog", "batch-dialog"}) {
        SCOPED_TRACE(name);
        const window::DialogTemplate t = window::LoadDialogTemplate(name);
        RecordingLogic logic;
        DialogWindow window(t, logic, WindowRole::Dialog);
        window.Create();
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window.Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(win32::Utf8(font.lfFaceName), t.fontFamily);
        HWND child = GetWindow(window.Handle(), GW_CHILD);
        for (const window::ControlTemplate& c : t.controls) {
            ASSERT_TRUE(child) << c.text;
            SCOPED_TRACE(c.id);
            EXPECT_EQ(GetDlgCtrlID(child), c.id);
            const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
            if (c.kind == window::ControlKind::Edit) {
                EXPECT_EQ((style & ES_LOWERCASE) != 0, c.hasStyle("lowercase"));
                EXPECT_EQ(style & ES_NUMBER, 0u);
            }
            if (c.kind == window::ControlKind::ComboBox) {
                EXPECT_EQ(style & (CBS_SORT | CBS_DROPDOWNLIST), static_cast<DWORD>(CBS_DROPDOWNLIST));
            }
            if (c.kind == window::ControlKind::ListBox) {
                EXPECT_EQ(style & LBS_SORT, 0u);
            }
            if (c.kind == window::ControlKind::Table) {
                wchar_t className[32] = {};
                GetClassNameW(child, className, 32);
                EXPECT_EQ(std::wstring(className), L"SysListView32");
                EXPECT_EQ(style & (LVS_TYPEMASK | LVS_SHOWSELALWAYS | LVS_SINGLESEL),
                          static_cast<DWORD>(LVS_REPORT | LVS_SHOWSELALWAYS));
            }
            if (c.kind == window::ControlKind::PushButton) {
                EXPECT_EQ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON, c.hasStyle("default"));
            }
            if (c.kind != window::ControlKind::Label && c.kind != window::ControlKind::GroupBox
                && c.kind != window::ControlKind::Icon) {
                EXPECT_EQ((style & WS_TABSTOP) != 0, !c.hasStyle("noTabStop"));
            }
            EXPECT_EQ((style & WS_DISABLED) != 0, c.hasStyle("disabled"));
            if (c.kind == window::ControlKind::Label && !c.text.empty()) {
                // Never narrower than its text in the dialog's font.
                RECT area;
                GetClientRect(child, &area);
                const HDC dc = GetDC(child);
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
                const std::wstring text = win32::Wide(c.text);
                RECT needed{0, 0, c.hasStyle("wrap") ? area.right : 0, 0};
                DrawTextW(dc, text.c_str(), -1, &needed,
                          DT_CALCRECT | DT_NOPREFIX | (c.hasStyle("wrap") ? DT_WORDBREAK : 0));
                ReleaseDC(child, dc);
                EXPECT_GE(area.right, needed.right) << c.text;
                EXPECT_GE(area.bottom, needed.bottom) << c.text;
            }
            child = GetWindow(child, GW_HWNDNEXT);
        }
    }
    RecordingLogic logic;
    logic.init = [](window::Window& w) { w.SetEntries(Id::generalList, generals); };
    DialogWindow window(window::LoadDialogTemplate("main-window"), logic, WindowRole::Main);
    window.Create();
    const HWND list = GetDlgItem(window.Handle(), Id::generalList);
    for (std::size_t i = 0; i < generals.size(); ++i) {
        wchar_t text[16] = {};
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(win32::Utf8(text), generals[i].text);
    }
    window.Select(Id::generalList, 99);
    EXPECT_EQ(window.Selected(Id::generalList), -1);
}

// A choice in a list reaches the logic once, and only the user's: not the
// browse through its open list; a browse cancelled with Escape puts back
// the entry shown before, and Escape there closes the list only.
TEST(DialogWindow, AListReportsTheUsersChoiceOnly)
{
    MainWindow main([](window::Window& w) { w.Select(Id::generalList, 3); });
    const HWND list = main.Control(Id::generalList);
    Press(VK_F4);
    Pump();
    ASSERT_TRUE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0));
    Press(VK_DOWN);
    Press(VK_DOWN);
    Pump();
    EXPECT_EQ(main.logic.events, Events{});
    Press(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(main.window.Selected(Id::generalList), 3);
    EXPECT_EQ(main.logic.events, Events{});
    EXPECT_FALSE(main.window.IsClosed());

    Press(VK_F4);
    Press(VK_DOWN);
    Press(VK_RETURN);
    Pump();
    EXPECT_EQ(main.window.Selected(Id::generalList), 12);
    EXPECT_EQ(main.logic.events, Events{"choose 1000"});
    Press(VK_DOWN); // in the closed list
    Pump();
    EXPECT_EQ(main.window.Selected(Id::generalList), 4);
    EXPECT_EQ(main.logic.events, (Events{"choose 1000", "choose 1000"}));
}

// Enter presses the default push button from an edit; Escape does nothing
// to the main window; its close box asks the logic first.
TEST(DialogWindow, TheMainWindowsKeysAndCloseBox)
{
    MainWindow main;
    main.Focus(Id::force);
    Press(VK_RETURN);
    Pump();
    EXPECT_EQ(main.logic.events, Events{"click 1038"});
    main.logic.events.clear();
    Press(VK_ESCAPE);
    Pump();
    EXPECT_EQ(main.logic.events, Events{});
    EXPECT_FALSE(main.window.IsClosed());

    main.logic.mayClose = false;
    Press(VK_F4, {VK_MENU});
    Pump();
    EXPECT_EQ(main.logic.events, Events{"close"});
    EXPECT_FALSE(main.window.IsClosed());
    main.logic.mayClose = true;
    PostMessageW(main.window.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); // the close box
    Pump();
    EXPECT_EQ(main.logic.events, (Events{"close", "close"}));
    EXPECT_TRUE(main.window.IsClosed());
}

// Tab into an edit selects its text; Ctrl+A in an edit selects all of it;
// Ctrl+Z and Ctrl+Y give the way back's commands outside edit fields only.
TEST(DialogWindow, EditKeysAndTheWayBacksKeys)
{
    MainWindow main([](window::Window& w) {
        w.SetText(Id::force, "123");
        w.SetText(Id::intellect, "456");
    });
    main.Focus(Id::force);
    SendMessageW(main.Control(Id::force), EM_SETSEL, 1, 1);
    Press(VK_TAB);
    Pump();
    ASSERT_EQ(GetFocus(), main.Control(Id::intellect));
    DWORD from = 9, to = 9;
    SendMessageW(main.Control(Id::intellect), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 3u);
    SendMessageW(main.Control(Id::intellect), EM_SETSEL, 2, 2);
    Press('A', {VK_CONTROL});
    Pump();
    SendMessageW(main.Control(Id::intellect), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 3u);
    Press('Z', {VK_CONTROL});
    Pump();
    EXPECT_EQ(main.logic.events, Events{"edit 1006"}) << "an edit keeps Ctrl+Z for its own undo";
    main.logic.events.clear();

    main.Focus(Id::saveButton);
    Press('Z', {VK_CONTROL});
    Press('Y', {VK_CONTROL});
    Pump();
    EXPECT_EQ(main.logic.events, (Events{"command 32", "command 48"}));
}

// Ctrl+L is no edit key: it opens the roster from an edit field too, where
// the focus is after a search.
TEST(DialogWindow, CtrlLOpensTheRosterFromAnEdit)
{
    MainWindow main;
    for (const int id : {Id::searchText, Id::generalList}) {
        main.Focus(id);
        Press('L', {VK_CONTROL});
        Pump();
        EXPECT_EQ(main.logic.events, Events{"command " + std::to_string(Command::roster)}) << id;
        main.logic.events.clear();
    }
}

// Upper-case letters typed into a number edit arrive in lower case, and
// full-width digits arrive as they are.
TEST(DialogWindow, NumberEditsLowerCaseAndTakeFullWidthDigits)
{
    MainWindow main;
    main.Focus(Id::level);
    Type(L"AB１２");
    Pump();
    EXPECT_EQ(main.window.Text(Id::level), "ab１２");
    EXPECT_EQ(main.logic.events.size(), 4u);
}

// The wheel turns a list only while it has the focus.
TEST(DialogWindow, TheWheelPassesOverAListWithoutTheFocus)
{
    MainWindow main([](window::Window& w) {
        w.Select(Id::generalList, 3);
        w.SetEntries(Id::rulerList, generals);
        w.Select(Id::rulerList, 3);
    });
    main.Focus(Id::force);
    Wheel(CentreOf(main.Control(Id::rulerList)), -1);
    Pump();
    EXPECT_EQ(main.window.Selected(Id::rulerList), 3);
    main.Focus(Id::generalList);
    Wheel(CentreOf(main.Control(Id::rulerList)), -1);
    Pump();
    EXPECT_EQ(main.window.Selected(Id::rulerList), 3);
    EXPECT_EQ(main.window.Selected(Id::generalList), 3);
    EXPECT_EQ(main.logic.events, Events{});
}

// The window menu: the system's commands, About (string 101), then the way
// back with their keys, each group after a separator; its commands reach the
// logic with the window system's low bits masked, greyed where the logic
// says; a right-click on the background opens it.
TEST(DialogWindow, TheWindowMenu)
{
    MainWindow main;
    const HMENU menu = GetSystemMenu(main.window.Handle(), FALSE);
    std::vector<std::pair<UINT, std::string>> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        items.emplace_back(GetMenuItemID(menu, i), win32::Utf8(text));
    }
    const std::vector<std::pair<UINT, std::string>> ours(items.end() - 9, items.end());
    const std::vector<std::pair<UINT, std::string>> expected = {{0, ""},
                                                                {16, "关于(&A)..."},
                                                                {0, ""},
                                                                {96, "武将一览(&L)...\tCtrl+L"},
                                                                {0, ""},
                                                                {32, "撤销上次修改(&U)\tCtrl+Z"},
                                                                {48, "重做(&Y)\tCtrl+Y"},
                                                                {64, "恢复备份(&R)..."},
                                                                {80, "修复存档(&F)..."}};
    EXPECT_EQ(ours, expected);

    main.window.EnableCommand(Command::undo, false);
    EXPECT_TRUE(GetMenuState(menu, Command::undo, MF_BYCOMMAND) & MF_GRAYED);
    main.window.EnableCommand(Command::undo, true);
    EXPECT_FALSE(GetMenuState(menu, Command::undo, MF_BYCOMMAND) & MF_GRAYED);

    PostMessageW(main.window.Handle(), WM_SYSCOMMAND, Command::repair | 0x3, 0);
    Pump();
    EXPECT_EQ(main.logic.events, Events{"command 80"});
    main.logic.events.clear();

    // Alt+Space opens it from the keyboard.
    for (const bool byMouse : {false, true}) {
        bool opened = false;
        Steps steps;
        steps.Then([&] {
            if (!FindMenu())
                return false;
            opened = true;
            EndMenu();
            return true;
        });
        if (byMouse) {
            // The background, between the group boxes and the window's edge.
            RECT area;
            GetClientRect(main.window.Handle(), &area);
            Click(ClientPoint(main.window.Handle(), area.right - 3, area.bottom - 3), true);
        } else {
            Press(VK_SPACE, {VK_MENU});
        }
        EXPECT_TRUE(PumpUntil([&] { return steps.Done(); }));
        EXPECT_TRUE(opened) << byMouse;
    }
    EXPECT_EQ(main.logic.events, Events{});
}
// A dialog runs modally over its owner, centred on it; Escape and the close
// box close it through the logic's MayClose, each giving 0.
TEST(DialogWindow, ADialogIsModalAndCentredOnItsOwner)
{
    MainWindow main;
    RecordingLogic city;
    int result = -1;
    RECT owner{}, own{};
    bool ownerDisabled = false;
    main.logic.click = [&](int id) {
        if (id == Id::cityButton)
            result = main.window.RunDialog(window::DialogKind::City, city);
    };
    city.init = [&](window::Window& w) { w.SetEntries(CityDialogId::cityList, generals); };
    Steps steps;
    steps.Then([&] {
        const HWND dialog = FindTopWindow(L"城池与物品");
        if (!dialog)
            return false;
        GetWindowRect(main.window.Handle(), &owner);
        GetWindowRect(dialog, &own);
        ownerDisabled = !IsWindowEnabled(main.window.Handle());
        Press(VK_ESCAPE);
        return true;
    });
    main.window.Enable(Id::cityButton, true);
    SendMessageW(main.Control(Id::cityButton), BM_CLICK, 0, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(city.events, Events{"close"});
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(main.window.Handle()));
    EXPECT_LE(std::abs((owner.left + owner.right) - (own.left + own.right)), 2);
    EXPECT_LE(std::abs((owner.top + owner.bottom) - (own.top + own.bottom)), 2);
}

// A question's buttons are its own: the first is the default, Escape and
// the close box give the last.
TEST(DialogWindow, AQuestionsButtonsEscapeAndCloseBox)
{
    MainWindow main;
    const window::Question question{"是否保存对曹操的修改？", "未保存的修改", {"保存", "不保存", "取消"}};
    const auto answer = [&](std::function<void(HWND)> act) {
        Steps steps;
        std::wstring caption;
        steps.Then([&] {
            const HWND box = FindTopWindow(L"未保存的修改");
            if (!box)
                return false;
            act(box);
            return true;
        });
        return main.window.Ask(question);
    };
    EXPECT_EQ(answer([](HWND) { Press(VK_RETURN); }), 0);
    EXPECT_EQ(answer([](HWND) {
                  Press(VK_TAB);
                  Press(VK_SPACE);
              }),
              1);
    EXPECT_EQ(answer([](HWND) { Press(VK_ESCAPE); }), 2);
    EXPECT_EQ(answer([](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }), 2);
}

// A message box without a caption of its own is titled with the program's
// file name, without ".exe".
TEST(DialogWindow, AMessageWithoutCaptionIsTitledWithTheProgram)
{
    MainWindow main;
    std::wstring text;
    Steps steps;
    steps.Then([&] {
        const HWND box = FindTopWindow(L"win32_tests");
        if (!box)
            return false;
        text = TextOf(GetDlgItem(box, 0xFFFF));
        Press(VK_RETURN);
        return true;
    });
    main.window.ShowMessage({"操作未能完成", "", window::MessageIcon::Error});
    EXPECT_EQ(text, L"操作未能完成");
}

// What a handler throws and the box the player is shown for it.
struct Thrown {
    const char* name;
    std::function<void()> raise;
    std::wstring caption;
    std::wstring text;
};

std::vector<Thrown> Throws()
{
    const FileError error("C:\\存档\\a.sav", "read failed", ERROR_READ_FAULT);
    return {
        {"a file error", [error] { throw error; }, L"文件错误", win32::Wide(window::FileErrorText(error))},
        {"another exception", [] { throw std::runtime_error("the disk is gone"); }, L"win32_tests",
         L"操作未能完成：\nthe disk is gone"},
    };
}

// A step that reads the text of the box with the caption and closes it.
Steps::Step ReadBox(const std::wstring& caption, std::wstring& text)
{
    return [caption, &text] {
        const HWND box = FindTopWindow(caption);
        if (!box)
            return false;
        text = TextOf(GetDlgItem(box, 0xFFFF));
        Press(VK_RETURN);
        return true;
    };
}

// No exception leaves a handler: the user reads it in a box, and the window
// goes on taking the user's actions.
TEST(DialogWindow, AnExceptionInAHandlerIsShown)
{
    for (const Thrown& thrown : Throws()) {
        SCOPED_TRACE(thrown.name);
        MainWindow main;
        main.logic.click = [&](int) { thrown.raise(); };
        for (int each = 0; each < 2; ++each) {
            std::wstring text;
            Steps steps;
            steps.Then(ReadBox(thrown.caption, text));
            main.Focus(Id::saveButton);
            Press(VK_SPACE);
            EXPECT_TRUE(PumpUntil([&] { return steps.Done(); }));
            EXPECT_EQ(text, thrown.text);
        }
        const std::string click = "click " + std::to_string(Id::saveButton);
        EXPECT_EQ(main.logic.events, (Events{click, click}));
    }
}

// So does a dialog that the main window runs: the box is the dialog's, and
// the dialog stays open until it is closed.
TEST(DialogWindow, AnExceptionInADialogsHandlerIsShown)
{
    for (const Thrown& thrown : Throws()) {
        SCOPED_TRACE(thrown.name);
        MainWindow main;
        RecordingLogic city;
        city.click = [&](int) { thrown.raise(); };
        main.logic.click = [&](int id) {
            if (id == Id::cityButton)
                main.window.RunDialog(window::DialogKind::City, city);
        };
        std::wstring text;
        bool openAfterTheBox = false;
        Steps steps;
        steps.Then([&] {
            const HWND dialog = FindTopWindow(L"城池与物品");
            if (!dialog)
                return false;
            FocusOn(dialog, GetDlgItem(dialog, CityDialogId::cancel));
            Press(VK_SPACE);
            return true;
        });
        steps.Then(ReadBox(thrown.caption, text));
        steps.Then([&] {
            openAfterTheBox = FindTopWindow(L"城池与物品") != nullptr;
            Press(VK_ESCAPE);
            return true;
        });
        main.window.Enable(Id::cityButton, true);
        SendMessageW(main.Control(Id::cityButton), BM_CLICK, 0, 0);
        EXPECT_TRUE(steps.Done());
        EXPECT_EQ(text, thrown.text);
        EXPECT_TRUE(openAfterTheBox);
        EXPECT_EQ(city.events, (Events{"click " + std::to_string(CityDialogId::cancel), "close"}));
    }
}

// The open-file dialog for saves: its title, its one file type, no
// read-only box.
TEST(DialogWindow, TheOpenFileDialog)
{
    MainWindow main;
    TempDir dir;
    const std::string path = dir.file("第一.sav");
    WriteWholeFile(path, ByteVector{1, 2, 3});
    std::wstring filter;
    bool readOnlyShown = true;
    Steps steps;
    steps.Then([&] {
        const HWND dialog = FindTopWindow(L"打开存档文件");
        if (!dialog)
            return false;
        filter = TextOf(GetDlgItem(dialog, 0x470)); // the file types
        const HWND readOnly = GetDlgItem(dialog, 0x410);
        readOnlyShown = readOnly && IsWindowVisible(readOnly);
        const std::wstring name = win32::Wide(path);
        SetDlgItemTextW(dialog, 0x47C, name.c_str()); // the file name box
        SetDlgItemTextW(dialog, 0x480, name.c_str());
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    });
    const std::optional<std::string> chosen = main.window.ChooseSaveFile();
    EXPECT_EQ(filter, L"Velmar存档文件(*.sav)");
    EXPECT_FALSE(readOnlyShown);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(PathOf(*chosen), PathOf(path));

    Steps cancel;
    cancel.Then([&] {
        const HWND dialog = FindTopWindow(L"打开存档文件");
        if (!dialog)
            return false;
        Press(VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(main.window.ChooseSaveFile(), std::nullopt);
}

// A file dropped on the window: the first one, its path as Windows writes it.
TEST(DialogWindow, ADropGivesTheFirstFile)
{
    MainWindow main;
    std::vector<std::string> dropped;
    main.logic.drop = [&](const std::string& path) { dropped.push_back(path); };
    // Each name ends with a zero, the list with another.
    const std::wstring files = std::wstring(L"C:\\存档\\第一.sav") + L'\0' + L"C:\\second.sav" + L'\0' + L'\0';
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + files.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::copy(files.begin(), files.end(), reinterpret_cast<wchar_t*>(drop + 1));
    GlobalUnlock(memory);
    PostMessageW(main.window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    Pump();
    EXPECT_EQ(dropped, std::vector<std::string>{"C:\\存档\\第一.sav"});
}
} // namespace
} // namespace velmar::test
