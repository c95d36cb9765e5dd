// Ctrl+C during an edit waits for it on Windows. (On POSIX
// the crash tests send SIGTERM to a real velmar-sav in the middle of each.)

#include "platform/Interrupts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velmar {
namespace {

std::atomic<bool> editEnded{false};
std::atomic<int> seen{0};
std::atomic<bool> seenAfterTheEdit{false};

// Stands for the handling the program had before the deferral: records the
// event and keeps the test running.
BOOL WINAPI Record(DWORD)
{
    seenAfterTheEdit = editEnded.load();
    ++seen;
    return TRUE;
}

void WaitUntil(const std::atomic<int>& value, int wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (value < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The handler treats every console event alike; Ctrl+C stands for them all,
// as Wine cannot generate Ctrl+Break.
TEST(Interrupts, CtrlCWaitsForTheEdit)
{
    // A console of the test's own, so that the event reaches no other process.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    ASSERT_TRUE(SetConsoleCtrlHandler(nullptr, FALSE)); // Ctrl+C is delivered
    ASSERT_TRUE(SetConsoleCtrlHandler(Record, TRUE));

    {
        const InterruptDeferral edit;
        {
            const InterruptDeferral nested;
        }
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(seen, 0) << "the event went through during the edit";
        editEnded = true;
    }
    int expected = 1;
    WaitUntil(seen, expected);
    EXPECT_EQ(seen, expected) << "the event was lost";
    EXPECT_TRUE(seenAfterTheEdit);

    // Without an edit running the event goes straight on.
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    WaitUntil(seen, ++expected);
    EXPECT_EQ(seen, expected);
    SetConsoleCtrlHandler(Record, FALSE);
    FreeConsole(); // or Wine's console host holds CTest's output open
}

} // namespace
} // namespace velmar
