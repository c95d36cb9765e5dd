/*
 * Defers SIGINT, SIGTERM and SIGHUP while any InterruptDeferral lives. The outermost constructor
 * saves the earlier actions and installs a handler that only marks the signal pending; nested ones
 * only raise depth. The last destructor restores the saved actions and re-raises each pending
 * signal. depth and saved are plain globals.
 */
#include "platform/Interrupts.h"

#include <array>
#include <csignal>

namespace velmar {

namespace {

constexpr std::array<int, 3> deferredSignals = {SIGINT, SIGTERM, SIGHUP};

int depth = 0;
std::array<struct sigaction, deferredSignals.size()> saved{};
volatile std::sig_atomic_t pending[deferredSignals.size()] = {};

extern "C" void RecordSignal(int signal)
{
    for (std::size_t i = 0; i < deferredSignals.size(); ++i)
        if (deferredSignals[i] == signal)
            pending[i] = 1;
}

} // namespace

InterruptDeferral::InterruptDeferral()
{
    if (depth++ > 0)
        return;
    struct sigaction record { };
    record.sa_handler = RecordSignal;
    sigemptyset(&record.sa_mask);
    for (std::size_t i = 0; i < deferredSignals.size(); ++i) {
        pending[i] = 0;
        ::sigaction(deferredSignals[i], &record, &saved[i]);
    }
}

InterruptDeferral::~InterruptDeferral()
{
    if (--depth > 0)
        return;
    // The old actions are restored before raising, so the raise reaches them rather than
    // RecordSignal.
    for (std::size_t i = 0; i < deferredSignals.size(); ++i)
        ::sigaction(deferredSignals[i], &saved[i], nullptr);
    // Delivered now with the handling the program had before.
    for (std::size_t i = 0; i < deferredSignals.size(); ++i)
        if (pending[i]) {
            pending[i] = 0;
            std::raise(deferredSignals[i]);
        }
}

} // namespace velmar
