#pragma once

#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>

// A user at the keyboard and the mouse, as the window system sees one: input
// through SendInput into the thread's queue, and the queue run through the
// windows' own loop (DialogWindow::Dispatch), as the program runs it.
namespace velmar::test {

// Runs the thread's messages until none is left.
void Pump();
// Runs messages until done() or the time is up; whether done() came true.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Keys through the system's input: a virtual key with modifiers held
// (VK_CONTROL, VK_MENU, VK_SHIFT), or text typed character by character.
void Press(WORD key, std::initializer_list<WORD> held = {});
void Type(const std::wstring& text);
// Mouse input at a point on the screen.
void Click(POINT at, bool right = false);
void Wheel(POINT at, int notches);
// The middle of a window on the screen, or a point of it in its client area.
POINT CentreOf(HWND window);
POINT ClientPoint(HWND window, int x, int y);

// Makes a window the active one with the keyboard focus on a control.
void FocusOn(HWND window, HWND control);

// What to do inside another loop (a message box's, a menu's, a dialog's):
// steps tried one by one on a timer until each says it is done, so that a
// test can answer a modal box as a user would. A box of the system's that
// is up a second after the last step is one the test did not expect: it
// fails the test and is closed, so that the test goes on. Steps nest: the
// latest run until they go.
class Steps {
public:
    using Step = std::function<bool()>;
    Steps();
    ~Steps();
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;
    void Then(Step step) { steps_.push_back(std::move(step)); }
    bool Done() const { return steps_.empty(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    std::deque<Step> steps_;
    UINT_PTR timer_;
    bool running_ = false;
    Steps* outer_; // the steps that were running before these
    int idle_ = 0; // ticks with a box of the system's up and no step left
};

// A visible top-level window of this thread with the caption, or null.
HWND FindTopWindow(const std::wstring& caption);
// A visible popup menu, or null.
HWND FindMenu();
std::wstring TextOf(HWND window);

} // namespace velmar::test
