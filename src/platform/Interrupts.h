#pragma once

namespace velmar {

// While one of these lives, the requests to end the program that a user or
// the system sends (SIGINT, SIGTERM, SIGHUP on POSIX; Ctrl+C, Ctrl+Break and
// the console closing on Windows) wait: they take effect when
// the last one is destroyed, so that an edit always commits or rolls back
// first. Nested deferrals are allowed; used from one thread.
class InterruptDeferral {
public:
    InterruptDeferral();
    ~InterruptDeferral();
    InterruptDeferral(const InterruptDeferral&) = delete;
    InterruptDeferral& operator=(const InterruptDeferral&) = delete;
};

} // namespace velmar
