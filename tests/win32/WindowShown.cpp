// Starts a window program and waits until a window of its own shows with a
// caption that holds TEXT (once the program has loaded what it was given);
// prints that caption, closes the window and waits for the program to end.
// For checking a program as a user starts it, where no test reaches inside.
//   window_shown SECONDS TEXT PROGRAM [ARGUMENT...]
// Exit status: 0 shown and closed, 1 no window in time or the program did
// not end, 2 usage or the program cannot be started.
#include <windows.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace {

struct Search {
    DWORD process;
    std::wstring text;
    HWND found;
    std::wstring caption;
};

BOOL CALLBACK FindShown(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER))
        return TRUE;
    wchar_t caption[512] = L"";
    GetWindowTextW(window, caption, static_cast<int>(std::size(caption)));
    if (std::wstring(caption).find(search->text) == std::wstring::npos)
        return TRUE;
    search->found = window;
    search->caption = caption;
    return FALSE;
}

// The command line's rest from the program on, as CreateProcess takes it.
std::wstring Arguments(int argc, wchar_t** argv)
{
    std::wstring line;
    for (int i = 3; i < argc; ++i)
        line += (line.empty() ? L"\"" : L" \"") + std::wstring(argv[i]) + L"\"";
    return line;
}

std::string Utf8(const std::wstring& text)
{
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::fputs("usage: window_shown SECONDS TEXT PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const DWORD limit = static_cast<DWORD>(_wtoi(argv[1])) * 1000;
    std::wstring line = Arguments(argc, argv);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &started)) {
        std::fprintf(stderr, "window_shown: cannot start the program (error %lu)\n", GetLastError());
        return 2;
    }
    Search search{started.dwProcessId, argv[2], nullptr, {}};
    const ULONGLONG begun = GetTickCount64();
    while (!search.found && GetTickCount64() - begun < limit
           && WaitForSingleObject(started.hProcess, 100) == WAIT_TIMEOUT)
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    int status = 1;
    if (search.found) {
        std::printf("%s\n", Utf8(search.caption).c_str());
        PostMessageW(search.found, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(started.hProcess, limit) == WAIT_OBJECT_0)
            status = 0;
        else
            std::fputs("window_shown: the program did not end after its window was closed\n", stderr);
    } else {
        std::fputs("window_shown: no window with that caption showed in time\n", stderr);
    }
    if (status != 0)
        TerminateProcess(started.hProcess, 1);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return status;
}
