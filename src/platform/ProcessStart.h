#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// How a command-line program of the editor starts and ends on this platform.
namespace velmar {

// Set up for the run, put back when it goes. POSIX: SIGPIPE ignored, so
// that a reader that quits early shows as a write error, and a closed
// standard descriptor taken by /dev/null opened read-only, so that no file
// the program opens becomes its stdout and output to it fails. Windows: the
// console's output code page UTF-8, and stdout and stderr in binary mode.
class ConsoleSession {
public:
    ConsoleSession();
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

private:
    unsigned int savedOutputCodePage_ = 0;
};

// The program's arguments, the program first: on POSIX the bytes as given;
// on Windows the UTF-16 command line in UTF-8, never through the ANSI code
// page. Throws std::runtime_error for an argument that is not valid UTF-16.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A path named by an argument, and back to the form the file layer takes
// (the bytes on POSIX, UTF-8 on Windows).
std::filesystem::path PathFromArgument(std::string_view argument);
std::string PathArgument(const std::filesystem::path& path);

} // namespace velmar
