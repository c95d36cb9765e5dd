#include "platform/Interrupts.h"

#include <windows.h>

#include <condition_variable>
#include <mutex>

namespace velmar {

namespace {

std::mutex lock;
std::condition_variable ended;
int depth = 0;
bool installed = false;

// Windows calls a console's handlers on a thread of its own. Holding that
// thread until the edit has ended makes Ctrl+C, Ctrl+Break and the closing
// console wait; returning FALSE then hands the event to the handling the
// program had before (by default, ending it).
BOOL WINAPI WaitForTheEdit(DWORD)
{
    std::unique_lock held(lock);
    ended.wait(held, [] { return depth == 0; });
    return FALSE;
}

} // namespace

InterruptDeferral::InterruptDeferral()
{
    const std::lock_guard held(lock);
    // Installed once and left there: removing a handler while the system
    // may be calling it would race with that call.
    if (depth++ == 0 && !installed)
        installed = SetConsoleCtrlHandler(WaitForTheEdit, TRUE) != 0;
}

InterruptDeferral::~InterruptDeferral()
{
    {
        const std::lock_guard held(lock);
        --depth;
    }
    ended.notify_all();
}

} // namespace velmar
