#pragma once

#include "window/DialogTemplate.h"
#include "window/Guard.h"
#include "window/Window.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {
class SaveWatch;
}

namespace velmar::win32 {

// The main window keeps Escape from closing it, carries out the way back's
// keys, opens its window menu on a right-click on its background and takes
// dropped files; a dialog closes on Escape as on its close box.
enum class WindowRole { Main, Dialog };

// A window built by the dialog manager from a template, bound to its logic:
// the user's clicks, choices, edits, window-menu commands and the close box
// become the logic's events; setting a control from the logic raises none.
// No exception leaves a handler: it is shown in a box, and the window goes on.
class DialogWindow final : public window::Window {
public:
    DialogWindow(window::DialogTemplate dialogTemplate, window::DialogLogic& logic, WindowRole role,
                 HWND owner = nullptr);
    ~DialogWindow() override;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Builds the window, hidden, and lets the logic set it up (OnInit).
    void Create();
    // Shows it: a dialog centred on its owner, the main window on its screen.
    void Show();
    // Shows the window; the main window's logic is started (OnStart) once,
    // from the loop, when it has shown (so that a box it shows has its owner
    // on the screen), with the save named on the command line (path text).
    void Start(const std::optional<std::string>& argumentPath = std::nullopt);
    // Handles messages until the window closes (started first if it was
    // not); returns the result it was closed with.
    int Run();

    HWND Handle() const { return handle_; }
    bool IsClosed() const { return closed_; }
    const window::DialogTemplate& Template() const { return template_; }

    // Handles one message of the thread's queue: the keys a window carries
    // out itself, then the dialog manager's, then the control's own. Every
    // loop that runs while these windows live goes through here.
    static void Dispatch(MSG& message);
    // Whether the window is one of these, and not one of the system's boxes.
    static bool IsOneOfOurs(HWND window);

    std::string Text(int id) const override;
    void SetText(int id, const std::string& text) override;
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    void Enable(int id, bool enabled) override;
    void SetEntries(int id, const std::vector<window::ListEntry>& entries) override;
    void Select(int id, int data) override;
    int Selected(int id) const override;
    void SetColumns(int id, const std::vector<std::string>& titles) override;
    void SetRows(int id, const std::vector<window::TableRow>& rows) override;
    void SelectRows(int id, const std::vector<int>& data) override;
    std::vector<int> SelectedRows(int id) const override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    void EnableCommand(int command, bool enabled) override;
    void Close(int result) override;
    void ShowMessage(const window::Message& message) override;
    int Ask(const window::Question& question) override;
    std::optional<std::string> ChooseSaveFile() override;
    int RunDialog(window::DialogKind kind, window::DialogLogic& logic) override;
    void StartTimer(int milliseconds) override;
    bool WatchSave(const std::string& path) override;

private:
    static INT_PTR CALLBACK Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Initialize();
    void Route(int id, int code);
    void Notified(const NMHDR& header);
    bool PreTranslate(const MSG& message);
    void Guarded(const std::function<void()>& handler);
    HWND Control(int id) const;
    const window::ControlTemplate* Find(int id) const;
    HWND ControlAt(HWND window) const; // the window's control of this dialog, if any

    window::DialogTemplate template_;
    // Every event reaches the logic through the guard.
    window::GuardedLogic logic_;
    WindowRole role_;
    HWND owner_;
    HWND handle_ = nullptr;
    std::vector<WORD> resource_;
    std::vector<HICON> icons_;
    bool started_ = false;
    bool closed_ = false;
    int result_ = 0;
    bool settingText_ = false;
    bool settingRows_ = false;
    bool choicePosted_ = false;      // a table's changed selection, told once its notifications are done
    std::map<int, int> browseStart_; // a combo box's entry when its list opened
    bool startPending_ = false;
    std::optional<std::string> argumentPath_;
    // Its thread posts a message to this window; the loop tells the logic.
    std::unique_ptr<SaveWatch> watch_;
};

} // namespace velmar::win32
