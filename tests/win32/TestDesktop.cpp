// Under Wine the window tests run on a desktop of their own, whose window
// manager starts with them and so with the display driver the prefix names
// now (see WineSetup.cpp), whatever the default desktop started with.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class TestDesktop final : public testing::Environment {
public:
    void SetUp() override
    {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        char x11[8] = {};
        if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")
            || GetEnvironmentVariableA("VELMAR_WINE_X11", x11, sizeof x11) != 0)
            return;
        const HDESK desktop = CreateDesktopW(L"velmar-tests", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (!desktop || !SetThreadDesktop(desktop))
            throw std::runtime_error("cannot make the tests' desktop (" + std::to_string(GetLastError()) + ")");
    }
};

const testing::Environment* const desktop = testing::AddGlobalTestEnvironment(new TestDesktop);

} // namespace
