/*
 * Finds the per-user state and data folders on POSIX. An absolute XDG variable names the base
 * folder; otherwise the home folder plus a fixed relative path does. The program's folder name is
 * appended in both cases, and nothing is created.
 */
#include "platform/Folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace velmar {

namespace {

constexpr const char* programFolder = "velmar-editor";

std::filesystem::path HomeFolder()
{
    // A non-empty HOME wins. If the password lookup also fails, "/" still gives a usable base.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::filesystem::path FromVariable(const char* variable, const std::filesystem::path& fallback)
{
    // The XDG rules ignore a relative path.
    if (const char* value = std::getenv(variable); value && *value == '/')
        return std::filesystem::path(value) / programFolder;
    return HomeFolder() / fallback / programFolder;
}

} // namespace

std::filesystem::path UserStateFolder()
{
    return FromVariable("XDG_STATE_HOME", ".local/state");
}

std::filesystem::path UserDataFolder()
{
    return FromVariable("XDG_DATA_HOME", ".local/share");
}

std::string UserDataFolderText()
{
    return std::string("$XDG_DATA_HOME/") + programFolder;
}

} // namespace velmar
