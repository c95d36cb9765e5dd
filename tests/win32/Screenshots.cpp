// Pictures of the Windows windows for the README, taken under Wine's X11
// driver by tools/windows-screenshots (which names the folder they go to in
// VELMAR_SCREENSHOTS); skipped otherwise. Each picture is what the screen
// shows over the window's area, as a 24-bit BMP file.
#include "MainWindowDriver.h"
#include "UserInput.h"

#include "window/RosterDialogId.h"
#include "win32/Editor.h"
#include "win32/WideText.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <fstream>

namespace velmar::test {
namespace {

namespace Id = MainWindowId;

// Writes the low bytes of value, least significant first, as BMP headers store them: Put(out,
// 0x36, 4) writes 36 00 00 00.
void Put(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>(value >> (8 * i) & 0xFF));
}

// The screen's pixels over area, written as name.bmp into the folder.
void Capture(const std::string& folder, const std::string& name, RECT area)
{
    // The DIB section has a positive height, so its rows run bottom-up, the same order a BMP file
    // uses, and its bits can be written out unchanged.
    const int width = area.right - area.left, height = area.bottom - area.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // GdiFlush ensures the BitBlt has reached the DIB's memory before bits is read below.
    GdiFlush();
    // Each row is padded to a multiple of four bytes: a width of 101 gives 303 bytes, rounded up
    // to 304.
    const auto rowBytes = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4);
    const std::uint32_t size = rowBytes * static_cast<std::uint32_t>(height);
    std::ofstream out(folder + "/" + name + ".bmp", std::ios::binary);
    out.put('B');
    out.put('M');
    // File header: the total size, two reserved words of zero, and the pixel offset 54, which is
    // the 14-byte file header plus the 40-byte info header written next.
    Put(out, 54 + size, 4);
    Put(out, 0, 4);
    Put(out, 54, 4);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(BITMAPINFOHEADER));
    out.write(static_cast<const char*>(bits), size);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// The whole window in screen coordinates, frame included, which is what Capture copies from the
// screen.
RECT AreaOf(HWND window)
{
    RECT area;
    GetWindowRect(window, &area);
    return area;
}

// The smallest rectangle holding both, so a picture shows the main window together with the box or
// menu over it.
RECT Around(RECT a, RECT b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void Settle()
{
    // The predicate is never true, so this pumps messages for the full 700 ms to let drawing
    // finish; the false result is ignored.
    PumpUntil([] { return false; }, std::chrono::milliseconds(700));
}

TEST(Screenshots, TheWindowsUnderWine)
{
    const char* folder = std::getenv("VELMAR_SCREENSHOTS");
    if (!folder)
        GTEST_SKIP() << "for tools/windows-screenshots";
    // With no steps of its own, this list's timer only watches for system boxes that nobody
    // answers.
    Steps unexpectedBoxes; // fail the test
    TempDir dir;
    const Fixture fixture;
    const std::string path = dir.file("game.sav");
    WriteWholeFile(path, fixture.bytes);
    win32::Editor editor;
    editor.State().save.keeping.files = KeptFilesIn(dir.path() / "kept");
    editor.Start(path);
    Settle();
    const HWND window = editor.Window().Handle();
    const HWND list = GetDlgItem(window, Id::generalList);
    FocusOn(window, list);
    // Two Down presses move the general list off its first entry before the main window is
    // captured.
    Press(VK_DOWN);
    Press(VK_DOWN);
    Settle();
    Capture(folder, "windows-main-window", AreaOf(window));

    // A question: the unsaved edit, on the way to another general.
    FocusOn(window, GetDlgItem(window, Id::force));
    // Ctrl+A selects the field's text, so the typed 120 replaces it and leaves an unsaved edit.
    Press('A', {VK_CONTROL});
    for (const WORD key : {WORD{'1'}, WORD{'2'}, WORD{'0'}})
        Press(key);
    {
        Steps steps;
        // The timer tries this step from inside the question box's own loop; it returns false, and
        // is tried again, until a box with that caption exists.
        steps.Then([&] {
            const HWND box = FindTopWindow(L"未保存的修改");
            if (!box)
                return false;
            Settle();
            Capture(folder, "windows-question", Around(AreaOf(window), AreaOf(box)));
            Press(VK_TAB);
            Press(VK_SPACE); // 不保存
            return true;
        });
        Settle(); // the typed keys arrive before the list's
        FocusOn(window, list);
        // Moving to another general with the edit unsaved raises the question box; PumpUntil keeps
        // messages running while the step answers it.
        Press(VK_DOWN);
        PumpUntil([&] { return steps.Done(); });
    }
    Settle();

    {
        Steps steps;
        steps.Then([&] {
            const HWND dialog = FindTopWindow(L"城池与物品");
            if (!dialog)
                return false;
            Settle();
            Capture(folder, "windows-city-dialog", Around(AreaOf(window), AreaOf(dialog)));
            Press(VK_ESCAPE);
            return true;
        });
        // Clicking the city button opens the dialog whose loop runs the step; Escape then closes
        // it.
        Click(CentreOf(GetDlgItem(window, Id::cityButton)));
        PumpUntil([&] { return steps.Done(); });
    }
    Settle();

    {
        Steps steps;
        steps.Then([&] {
            const HWND menu = FindMenu();
            if (!menu)
                return false;
            Settle();
            Capture(folder, "windows-system-menu", Around(AreaOf(window), AreaOf(menu)));
            EndMenu();
            return true;
        });
        RECT area;
        GetClientRect(window, &area);
        // A right click three pixels inside the bottom-right corner of the client area; the step
        // waits until FindMenu sees a popup menu, and EndMenu dismisses it.
        Click(ClientPoint(window, area.right - 3, area.bottom - 3), true);
        PumpUntil([&] { return steps.Done(); });
    }
    Settle();

    {
        Steps steps;
        steps.Then([&] {
            const HWND dialog = FindTopWindow(L"武将一览");
            if (!dialog)
                return false;
            // Sorted by force, highest first, a few generals selected.
            const HWND table = GetDlgItem(dialog, RosterDialogId::table);
            const auto header = reinterpret_cast<HWND>(SendMessageW(table, LVM_GETHEADER, 0, 0));
            RECT title{};
            // HDM_GETITEMRECT gives the rectangle of header item 3 in the header's client
            // coordinates, which ClientPoint converts to a screen point at its middle.
            SendMessageW(header, HDM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&title));
            // The column title is clicked twice, with a settle after each click so that each one
            // is handled before the next.
            for (int click = 0; click < 2; ++click) {
                Click(ClientPoint(header, (title.left + title.right) / 2, (title.top + title.bottom) / 2));
                Settle();
            }
            FocusOn(dialog, table);
            // Down moves onto a row, then each Shift+Down extends the selection one row further.
            Press(VK_DOWN);
            Press(VK_DOWN, {VK_SHIFT});
            Press(VK_DOWN, {VK_SHIFT});
            Settle();
            Capture(folder, "windows-roster", Around(AreaOf(window), AreaOf(dialog)));
            Press(VK_ESCAPE);
            return true;
        });
        FocusOn(window, list);
        // Ctrl+L from the main window opens the dialog that the step waits for.
        Press('L', {VK_CONTROL});
        PumpUntil([&] { return steps.Done(); });
    }
    Settle();

    {
        Steps steps;
        steps.Then([&] {
            const HWND dialog = FindTopWindow(L"打开存档文件");
            if (!dialog)
                return false;
            Settle();
            Capture(folder, "windows-open-file-dialog", Around(AreaOf(window), AreaOf(dialog)));
            Press(VK_ESCAPE);
            return true;
        });
        // The open button brings up the file dialog; Escape cancels it, so no file is opened.
        Click(CentreOf(GetDlgItem(window, Id::openButton)));
        PumpUntil([&] { return steps.Done(); });
    }
}

} // namespace
} // namespace velmar::test
