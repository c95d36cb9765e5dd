#include "platform/Folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace velmar {

namespace {

constexpr const wchar_t* programFolder = L"velmar-editor";

// The variable's value, read as UTF-16 so that a user name outside the ANSI
// code page survives; empty when it is not set.
std::wstring Variable(const wchar_t* name)
{
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length); // too small: length is the size needed
    }
}

std::filesystem::path LocalAppData()
{
    if (std::wstring value = Variable(L"LOCALAPPDATA"); !value.empty())
        return value;
    wchar_t* known = nullptr;
    std::filesystem::path folder;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK)
        folder = known;
    CoTaskMemFree(known);
    return folder;
}

// An absolute XDG variable wins, as on POSIX, so that tests (under Wine,
// which takes LOCALAPPDATA from its prefix) can point the program elsewhere.
std::filesystem::path FromVariable(const wchar_t* variable, const wchar_t* fallback)
{
    if (const std::filesystem::path value = Variable(variable); value.is_absolute())
        return value / programFolder;
    return LocalAppData() / programFolder / fallback;
}

} // namespace

std::filesystem::path UserStateFolder()
{
    return FromVariable(L"XDG_STATE_HOME", L"state");
}

std::filesystem::path UserDataFolder()
{
    return FromVariable(L"XDG_DATA_HOME", L"data");
}

std::string UserDataFolderText()
{
    return "%LOCALAPPDATA%\\velmar-editor\\data";
}

} // namespace velmar
