#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace velmar::test {

// Where a child's stdout goes. Only Captured is there on Windows.
enum class ChildStdout {
    Captured,   // into a file, given back as Outcome::out
    Closed,     // no descriptor 1 at all
    Full,       // /dev/full: every write fails with ENOSPC
    ClosedPipe, // a pipe whose reader has gone: every write fails with EPIPE
};

struct ChildOutcome {
    int exitCode = -1; // -1: did not finish in time, or ended by a signal
    std::string out;
    std::string err;
};

// Runs program with the arguments (as bytes on POSIX, UTF-8 on Windows) and
// waits; a child still running after the timeout is ended and reported as a
// test failure, so that a hang shows as a failure rather than a stuck suite.
ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& arguments,
                      ChildStdout output = ChildStdout::Captured,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

} // namespace velmar::test
