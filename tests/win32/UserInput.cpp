/*
 * Simulated user input for the window tests: keys and mouse events go through SendInput into the
 * thread's queue, and Pump and PumpUntil drain that queue through DialogWindow::Dispatch. Steps
 * forms a stack of step lists through the file-wide current pointer. A windowless thread timer
 * calls Tick every 20 ms, and Tick runs only the innermost list, so steps keep running while a
 * modal box spins its own loop. Each destructor restores the list that was current at
 * construction, so Steps objects nest the way scopes do. FindTopWindow and FindMenu share one
 * enumeration callback.
 */
#include "UserInput.h"

#include "win32/DialogWindow.h"
#include "win32/WideText.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velmar::test {

namespace {

// One SendInput call for all the events, so they enter the input stream together with no other
// input between them.
void Send(std::vector<INPUT> inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT Key(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT Mouse(DWORD flags, DWORD data = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    return input;
}

Steps* current = nullptr;

} // namespace

void Pump()
{
    MSG message;
    // Three rounds, each draining the queue and then sleeping 5 ms, so messages posted while
    // dispatching, or arriving in the meantime, are handled too.
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            win32::DialogWindow::Dispatch(message);
        Sleep(5); // what the system queues in the meantime
    }
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // done() is checked before every round, so a condition that is already true returns at once
    // without pumping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            win32::DialogWindow::Dispatch(message);
        Sleep(5);
    }
    return true;
}

void Press(WORD key, std::initializer_list<WORD> held)
{
    std::vector<INPUT> inputs;
    // Modifiers go down first and come up last, in reverse order: Press('A', {VK_CONTROL}) sends
    // Ctrl down, A down, A up, Ctrl up.
    for (WORD modifier : held)
        inputs.push_back(Key(modifier, false));
    inputs.push_back(Key(key, false));
    inputs.push_back(Key(key, true));
    for (auto it = std::rbegin(held); it != std::rend(held); ++it)
        inputs.push_back(Key(*it, true));
    Send(inputs);
}

void Type(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE the UTF-16 unit travels in wScan and wVk stays 0, so the
        // character arrives whatever the keyboard layout.
        down.ki.wScan = c;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        Send({down, up});
    }
}

void Click(POINT at, bool right)
{
    SetCursorPos(at.x, at.y);
    Send({Mouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
          Mouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)});
}

void Wheel(POINT at, int notches)
{
    SetCursorPos(at.x, at.y);
    // Negative notches scroll the other way: the cast keeps the two's-complement value, so -1
    // sends -120.
    Send({Mouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA))});
}

POINT CentreOf(HWND window)
{
    RECT area;
    GetWindowRect(window, &area);
    return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

POINT ClientPoint(HWND window, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

void FocusOn(HWND window, HWND control)
{
    // Pump afterwards lets the activation and focus messages be handled before the next input is
    // sent.
    SetForegroundWindow(window);
    SetActiveWindow(window);
    SetFocus(control);
    Pump();
}

// A thread timer with no window, ticking every 20 ms; the constructor pushes this list over the
// current one.
Steps::Steps()
    : timer_(SetTimer(nullptr, 0, 20, &Steps::Tick))
    , outer_(current)
{
    current = this;
}

Steps::~Steps()
{
    KillTimer(nullptr, timer_);
    current = outer_;
}

void CALLBACK Steps::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    // A step may run a loop of its own, in which the timer ticks again.
    if (!current || current->running_)
        return;
    // With no step left, idle_ counts ticks while a visible active window that is not one of ours
    // is up; after 50 ticks of 20 ms, about a second, the test fails and Cancel and Close are
    // posted to that box.
    if (current->steps_.empty()) {
        const HWND active = GetActiveWindow();
        if (!active || win32::DialogWindow::IsOneOfOurs(active) || !IsWindowVisible(active)) {
            current->idle_ = 0;
        } else if (++current->idle_ > 50) {
            ADD_FAILURE() << "a box nobody answered: " << win32::Utf8(TextOf(active)) << ": "
                          << win32::Utf8(TextOf(GetDlgItem(active, 0xFFFF)));
            current->idle_ = 0;
            PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
            PostMessageW(active, WM_CLOSE, 0, 0);
        }
        return;
    }
    current->running_ = true;
    // The step is copied out before it runs, because it may add steps to the deque while it runs.
    const Step step = current->steps_.front();
    const bool done = step();
    if (current) {
        // Only a step that returned true is removed; a step that returned false is tried again on
        // a later tick.
        if (done && !current->steps_.empty())
            current->steps_.pop_front();
        current->running_ = false;
    }
}

std::wstring TextOf(HWND window)
{
    // The buffer has one extra wide character for the terminator GetWindowTextW writes; the string
    // is then cut to the count actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

namespace {
struct Search {
    std::wstring caption;
    std::wstring className;
    HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<Search*>(parameter);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // An empty class name or caption in the search matches any window; the first match stops the
    // enumeration.
    if (IsWindowVisible(window) && (search.className.empty() || search.className == name)
        && (search.caption.empty() || TextOf(window) == search.caption)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND FindTopWindow(const std::wstring& caption)
{
    Search search{caption, L"", nullptr};
    // Searches only this thread's top-level windows, whereas FindMenu below searches every
    // top-level window for the popup menu class.
    EnumThreadWindows(GetCurrentThreadId(), &Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindMenu()
{
    Search search{L"", L"#32768", nullptr};
    EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace velmar::test
