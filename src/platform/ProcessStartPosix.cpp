/*
 * Prepares a POSIX process for a console run and passes arguments and paths through as the bytes
 * given. Only the constructor does any work; the destructor puts nothing back.
 */
#include "platform/ProcessStart.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace velmar {

ConsoleSession::ConsoleSession()
{
    std::signal(SIGPIPE, SIG_IGN);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // An open descriptor is left alone; F_GETFD fails on one that is closed.
        if (::fcntl(fd, F_GETFD) != -1)
            continue;
        const int taken = ::open("/dev/null", O_RDONLY); // the lowest free descriptor: fd
        if (taken >= 0 && taken != fd)
            ::close(taken);
    }
}

ConsoleSession::~ConsoleSession() = default;

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::filesystem::path PathFromArgument(std::string_view argument)
{
    return std::filesystem::path(std::string(argument));
}

std::string PathArgument(const std::filesystem::path& path)
{
    return path.native();
}

} // namespace velmar
