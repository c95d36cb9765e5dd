/*
 * Windows version of RunChild, which supports only a captured stdout. It builds one command line,
 * quoting each argument so that the child's CommandLineToArgvW splits it back unchanged. It gives
 * the child inheritable handles to two temporary files for stdout and stderr. It then waits up to
 * the timeout and reads both files back. On a timeout the child is terminated and a failure is
 * recorded. exitCode stays -1, but whatever output was written is still returned.
 */
#include "support/ChildProcess.h"

#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>

namespace velmar::test {

namespace {

// One argument quoted the way the child's CommandLineToArgvW splits it back.
std::wstring Quoted(const std::wstring& argument)
{
    // An argument with no space, tab or quote passes as it is. An empty one must be quoted, or it
    // would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    // Backslashes are held back until the next character is known. Before a quote they are
    // doubled, plus one more to escape the quote, so a\"b becomes "a\\\"b". Before any other
    // character they pass unchanged.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

HANDLE Inheritable(const std::filesystem::path& path)
{
    // The handle must be inheritable, and CreateProcessW is called with inheritance on, so that
    // the child receives it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // CREATE_ALWAYS empties any file left at the path; FILE_SHARE_READ lets it be read while it is
    // still open.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot make a file for a child's output");
    return handle;
}

} // namespace

ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& arguments, ChildStdout output,
                      std::chrono::milliseconds timeout)
{
    if (output != ChildStdout::Captured)
        throw std::logic_error("only a captured stdout can be had on Windows");
    TempDir dir;
    const std::filesystem::path outPath = dir.path() / "out", errPath = dir.path() / "err";
    std::wstring commandLine = Quoted(PathOf(program).wstring());
    for (const std::string& argument : arguments)
        commandLine += L" " + Quoted(PathOf(argument).wstring());

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = Inheritable(outPath);
    start.hStdError = Inheritable(errPath);
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessW(PathOf(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &start, &child);
    // The parent's copies are closed at once, before the start is checked, so no handle is left
    // open if the start fails.
    CloseHandle(start.hStdOutput);
    CloseHandle(start.hStdError);
    if (!started)
        throw std::runtime_error("cannot start " + program);

    ChildOutcome outcome;
    // The timeout is given to the wait in milliseconds.
    if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 255);
        WaitForSingleObject(child.hProcess, INFINITE);
        ADD_FAILURE() << program << " did not finish";
    } else {
        DWORD code = 0;
        GetExitCodeProcess(child.hProcess, &code);
        outcome.exitCode = static_cast<int>(code);
    }
    // CreateProcessW hands back both a process and a thread handle, and each must be closed.
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    const ByteVector out = ReadWholeFile(PathText(outPath));
    const ByteVector err = ReadWholeFile(PathText(errPath));
    outcome.out.assign(out.begin(), out.end());
    outcome.err.assign(err.begin(), err.end());
    return outcome;
}

} // namespace velmar::test
