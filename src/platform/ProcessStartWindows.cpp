#include "platform/ProcessStart.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <stdexcept>

namespace velmar {

ConsoleSession::ConsoleSession()
    : savedOutputCodePage_(GetConsoleOutputCP())
{
    // 0 when there is no console (output redirected from a service, say).
    if (savedOutputCodePage_ != 0)
        SetConsoleOutputCP(CP_UTF8);
    // The output is UTF-8 bytes with '\n' line ends, the same as on POSIX.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

ConsoleSession::~ConsoleSession()
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (savedOutputCodePage_ != 0)
        SetConsoleOutputCP(savedOutputCodePage_);
}

std::vector<std::string> ProgramArguments(int, char**)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        throw std::runtime_error("cannot read the command line");
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(wcslen(wide[i]));
        std::string utf8;
        if (length > 0) {
            const int size
                = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide[i], length, nullptr, 0, nullptr, nullptr);
            if (size <= 0) {
                LocalFree(wide);
                throw std::runtime_error("argument " + std::to_string(i) + " is not valid UTF-16");
            }
            utf8.resize(static_cast<std::size_t>(size));
            WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide[i], length, utf8.data(), size, nullptr, nullptr);
        }
        arguments.push_back(std::move(utf8));
    }
    LocalFree(wide);
    return arguments;
}

// "C:/saves/game.sav" is the same file as "C:\saves\game.sav", and is
// shown in messages as Windows writes it.
std::filesystem::path PathFromArgument(std::string_view argument)
{
    return std::filesystem::path(std::u8string(argument.begin(), argument.end())).make_preferred();
}

std::string PathArgument(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace velmar
