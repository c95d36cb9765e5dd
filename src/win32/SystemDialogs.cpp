/*
 * Shows the system's modal boxes over an owner window: message boxes, task-dialog questions, the
 * open-file dialog, and a single output line sent to whatever output the program can reach. Text
 * is converted to UTF-16 for each call and back to UTF-8 for results. An empty caption falls back
 * to the program's name, taken from its executable. The common dialogs' library is loaded on first
 * use through a function-local static, so its entry points are resolved once.
 */
#include "win32/SystemDialogs.h"

#include "win32/WideText.h"

#include <commctrl.h>
#include <commdlg.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace velmar::win32 {

namespace {

// The ids of a question's buttons other than the one Escape gives (IDCANCEL).
constexpr int firstButtonId = 100;

std::wstring CaptionOr(const std::string& caption)
{
    return Wide(caption.empty() ? ProgramName() : caption);
}

// The common dialogs' library, loaded when the open-file dialog is first
// asked for. Loaded with the program, it brings the printing system with it
// (the print dialogs' spooler and, under Wine, the print service's client
// with its network and encryption libraries): megabytes and a good part of
// the start-up's time for a window that shows no print dialog.
struct CommonDialogs {
    decltype(&GetOpenFileNameW) getOpenFileName;
    decltype(&CommDlgExtendedError) extendedError;
};

template <class Function>
Function Entry(HMODULE library, const char* name)
{
    const FARPROC entry = GetProcAddress(library, name);
    if (!entry)
        throw std::runtime_error(std::string("the system's common dialogs lack ") + name);
    // GetProcAddress gives a generic function pointer; casting through a plain function pointer
    // type turns it into the exact signature asked for.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}

const CommonDialogs& LoadCommonDialogs()
{
    // A failure is not kept: the next ask tries again.
    static const CommonDialogs dialogs = [] {
        // Searching only the system directory keeps a same-named library beside the program from
        // being picked up.
        const HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!library)
            throw std::runtime_error("cannot load the system's common dialogs (error " + std::to_string(GetLastError())
                                     + ")");
        return CommonDialogs{Entry<decltype(&GetOpenFileNameW)>(library, "GetOpenFileNameW"),
                             Entry<decltype(&CommDlgExtendedError)>(library, "CommDlgExtendedError")};
    }();
    return dialogs;
}

} // namespace

std::string ProgramName()
{
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        // A return equal to the buffer's size means the name was cut short, so the buffer doubles
        // (260, then 520) until the name fits.
        const DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (length == 0)
            return "velmar-editor";
        if (length < file.size()) {
            file.resize(length);
            break;
        }
        file.resize(file.size() * 2);
    }
    return Utf8(std::filesystem::path(file).stem().wstring());
}

void ShowMessageBox(HWND owner, const window::Message& message)
{
    UINT style = MB_OK;
    if (message.icon == window::MessageIcon::Information)
        style |= MB_ICONINFORMATION;
    else if (message.icon == window::MessageIcon::Error)
        style |= MB_ICONERROR;
    MessageBoxW(owner, Wide(message.text).c_str(), CaptionOr(message.caption).c_str(), style);
}

int AskQuestion(HWND owner, const window::Question& question)
{
    if (question.buttons.empty())
        throw std::logic_error("a question without buttons");
    const int count = static_cast<int>(question.buttons.size());
    const int escape = question.escapeButton();
    std::vector<std::wstring> texts;
    for (const std::string& text : question.buttons)
        texts.push_back(Wide(text));
    std::vector<TASKDIALOG_BUTTON> buttons;
    // The escape button gets IDCANCEL so that Escape and the close box pick it, and the rest get
    // 100 plus their index; with three buttons and the last escaping, the ids are 100, 101 and
    // IDCANCEL.
    for (int i = 0; i < count; ++i)
        buttons.push_back({i == escape ? IDCANCEL : firstButtonId + i, texts[static_cast<std::size_t>(i)].c_str()});
    const std::wstring caption = CaptionOr(question.caption);
    const std::wstring text = Wide(question.text);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW | TDF_USE_HICON_MAIN;
    config.pszWindowTitle = caption.c_str();
    config.hMainIcon = LoadIconW(nullptr, IDI_QUESTION);
    config.pszContent = text.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    // The first button is the default one, which Enter answers with.
    config.nDefaultButton = buttons.front().nButtonID;
    int chosen = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &chosen, nullptr, nullptr)))
        throw std::runtime_error("cannot show a question");
    // Maps the id back to an index: 101 gives 1, and IDCANCEL or any id outside the range gives
    // the escape button's index.
    return chosen == IDCANCEL || chosen < firstButtonId || chosen >= firstButtonId + count ? escape
                                                                                           : chosen - firstButtonId;
}

void ShowOutputLine(const std::string& text)
{
    const HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
    if (given && given != INVALID_HANDLE_VALUE && GetFileType(given) != FILE_TYPE_UNKNOWN) {
        const std::string line = text + "\n";
        DWORD written = 0;
        // A console takes UTF-16 through WriteConsoleW; a character device that is not a console
        // makes that call fail, and the line then goes out as UTF-8 bytes through WriteFile.
        if (GetFileType(given) == FILE_TYPE_CHAR) {
            const std::wstring wide = Wide(line);
            if (WriteConsoleW(given, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
                return;
        }
        if (WriteFile(given, line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
            return;
    }
    // Borrows the parent's console only for this line, and detaches again with FreeConsole.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
        // The console's prompt came back when the program started: the
        // line goes below it.
        const std::wstring wide = Wide("\r\n" + text + "\r\n");
        DWORD written = 0;
        const bool shown = console != INVALID_HANDLE_VALUE
            && WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        if (console != INVALID_HANDLE_VALUE)
            CloseHandle(console);
        FreeConsole();
        if (shown)
            return;
    }
    // With no usable output and no console to reach, the line is shown in a box.
    ShowMessageBox(nullptr, {text, "", window::MessageIcon::Information});
}

std::optional<std::string> ChooseSaveFileDialog(HWND owner)
{
    // The filter's pairs end with an empty string, and the literal's own terminator supplies the
    // closing second null.
    static const wchar_t filter[] = L"Velmar存档文件(*.sav)\0*.sav\0";
    // 32768 wide characters hold the longest extended-length path; the buffer starts as all zeros,
    // so the dialog proposes no file name.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = L"打开存档文件";
    dialog.lpstrDefExt = L"sav";
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    const CommonDialogs& dialogs = LoadCommonDialogs();
    // A false return with no extended error means the user cancelled, which gives nullopt.
    if (!dialogs.getOpenFileName(&dialog)) {
        if (const DWORD error = dialogs.extendedError(); error != 0)
            throw std::runtime_error("the open-file dialog failed (" + std::to_string(error) + ")");
        return std::nullopt;
    }
    // Cut at the first null, since the buffer is longer than the chosen path.
    file.resize(wcslen(file.c_str()));
    return Utf8(file);
}

} // namespace velmar::win32
