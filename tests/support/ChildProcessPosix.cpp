/*
 * Runs a program as a child on POSIX, with stderr always sent to a temporary file and stdout set
 * up as the ChildStdout value asks. After fork, the child points its descriptors at their targets
 * and execs the program, exiting with 127 if the exec fails. The parent polls waitpid every 2 ms
 * until the deadline. If the deadline passes, it kills the child, records a test failure and
 * returns exitCode -1 with empty output. Otherwise it reads the files back before the TempDir
 * holding them goes away.
 */
#include "support/ChildProcess.h"

#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmar::test {

ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& arguments, ChildStdout output,
                      std::chrono::milliseconds timeout)
{
    TempDir dir;
    const std::string outPath = dir.file("out"), errPath = dir.file("err");
    // Both ends start at -1, so the parent's close after the fork happens only when a pipe was
    // made.
    int pipeEnds[2] = {-1, -1};
    if (output == ChildStdout::ClosedPipe) {
        if (::pipe(pipeEnds) != 0)
            throw std::runtime_error("cannot make a pipe");
        ::close(pipeEnds[0]); // the reader is gone before the child writes
    }
    const pid_t child = fork();
    if (child == 0) {
        // Ignored signals stay ignored across exec, so SIGPIPE is set back to its default as a
        // shell would leave it.
        std::signal(SIGPIPE, SIG_DFL); // as a shell would start it
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        switch (output) {
        case ChildStdout::Captured:
            dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
            break;
        case ChildStdout::Closed:
            ::close(STDOUT_FILENO);
            break;
        case ChildStdout::Full:
            dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
            break;
        case ChildStdout::ClosedPipe:
            dup2(pipeEnds[1], STDOUT_FILENO);
            break;
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // _exit skips atexit handlers and does not flush the stdio buffers copied from the parent.
        _exit(127);
    }
    // The parent drops its write end, so only the child holds the pipe that has no reader.
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    ChildOutcome outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // With WNOHANG, waitpid returns 0 while the child is still running.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << program << " did not finish";
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal has no exit status and is reported as -1.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Stdout is read back only when it went to the file; otherwise out stays empty.
    if (output == ChildStdout::Captured) {
        const ByteVector out = ReadWholeFile(outPath);
        outcome.out.assign(out.begin(), out.end());
    }
    const ByteVector err = ReadWholeFile(errPath);
    outcome.err.assign(err.begin(), err.end());
    return outcome;
}

} // namespace velmar::test
