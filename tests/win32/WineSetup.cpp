// Sets up the Wine prefix the window tests run in, before any of them
// starts (a program of its own: a process reads the display driver's
// setting once): a display driver that needs no X server, unless the
// screenshots ask for Wine's X11 one, and fonts for Chinese text. On
// Windows itself it changes nothing.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool SetValue(const wchar_t* key, const wchar_t* name, const std::wstring& value)
{
    return RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)))
        == ERROR_SUCCESS;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (!UnderWine())
        return 0;
    bool ok = true;
    // Windows' Chinese and user-interface fonts, as Wine finds them on a
    // Linux system with fonts-wqy-microhei.
    for (const wchar_t* font : {L"Microsoft YaHei", L"微软雅黑", L"SimSun", L"宋体", L"NSimSun", L"SimHei",
                                L"MS Shell Dlg", L"MS Shell Dlg 2", L"Tahoma", L"Segoe UI"})
        ok = SetValue(L"Software\\Wine\\Fonts\\Replacements", font, L"WenQuanYi Micro Hei") && ok;
    const bool x11 = argc > 1 && std::wstring(argv[1]) == L"x11";
    ok = SetValue(L"Software\\Wine\\Drivers", L"Graphics", x11 ? L"x11" : L"null") && ok;
    if (!ok)
        std::fputs("cannot write the registry\n", stderr);
    return ok ? 0 : 1;
}
