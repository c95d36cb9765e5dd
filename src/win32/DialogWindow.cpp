/*
 * Binds a window that the dialog manager builds from a template to its logic, and runs the
 * thread's message loop for all such windows. Create turns the template into memory and passes
 * `this` to CreateDialogIndirectParamW; on WM_INITDIALOG, Procedure stores that pointer in
 * DWLP_USER and from then on routes every message through Guarded to Handle. Handle turns control
 * commands, list-view notifications and the WM_APP messages this file posts into the logic's
 * events. Run pumps the queue through Dispatch, which gives the newest live window that contains
 * the message's target the first say over keys. RunDialog nests a second Run loop while the owner
 * is disabled. Setters raise settingText_ or settingRows_ so that the notifications they cause
 * reach no logic.
 */
#include "win32/DialogWindow.h"

#include "platform/SaveWatch.h"
#include "win32/DialogResource.h"
#include "win32/MainWindowExtras.h"
#include "win32/SystemDialogs.h"
#include "win32/TableControl.h"
#include "win32/TextFitting.h"
#include "win32/WideText.h"
#include "window/FileErrorText.h"
#include "window/WindowMenu.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

namespace velmar::win32 {

namespace {

using window::ControlKind;

// Posted to a window once it has shown, so that what runs then runs from the
// loop and not inside the show.
constexpr UINT shownMessage = WM_APP + 1;
// Posted by a table whose selection changed, once for all its rows' changes.
constexpr UINT tableChoiceMessage = WM_APP + 2;
// Posted by the save's watch from its own thread.
constexpr UINT saveChangedMessage = WM_APP + 3;
// The one-shot timer a window's logic asks for.
constexpr UINT_PTR logicTimer = 1;
// The resource id of the program's icon.
constexpr int iconResource = 1;

// The windows of the thread, the most recent last: the modal one on top.
std::vector<DialogWindow*>& LiveWindows()
{
    // Each thread has its own list. Create pushes a window onto it and the destructor removes it.
    // Dispatch walks the list from the back, so a modal dialog opened by RunDialog is asked before
    // its owner.
    thread_local std::vector<DialogWindow*> windows;
    return windows;
}

std::wstring ClassName(HWND window)
{
    // Thirty-two wide characters hold the names compared here ("Edit", "#32770"). A longer class
    // name is cut short, and the comparison then fails.
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

bool IsEdit(HWND window)
{
    // A null window is never an edit. The comparison ignores case.
    return window && _wcsicmp(ClassName(window).c_str(), L"Edit") == 0;
}

HICON LoadProgramIcon(int size)
{
    // Returns null when the executable has no such icon resource. The caller owns the icon and
    // must destroy it, which is why every loaded icon goes into icons_.
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconResource), IMAGE_ICON, size, size, 0));
}

bool KeyDown(int key)
{
    // GetKeyState sets the high bit of its SHORT when the key is down, which makes the value
    // negative. The state is the one at the time of the message being processed, not the live
    // keyboard.
    return GetKeyState(key) < 0;
}

} // namespace

// Only stores its arguments. No window exists until Create, and handle_ stays null until
// WM_INITDIALOG arrives.
DialogWindow::DialogWindow(window::DialogTemplate dialogTemplate, window::DialogLogic& logic, WindowRole role,
                           HWND owner)
    : template_(std::move(dialogTemplate))
    , logic_(logic, *this)
    , role_(role)
    , owner_(owner)
{
}

DialogWindow::~DialogWindow()
{
    watch_.reset(); // its thread posts to the window: it ends first
    if (handle_) {
        // Clearing DWLP_USER first means that messages sent during DestroyWindow find a null
        // pointer in Procedure and get default handling instead of reaching this object while it
        // is being torn down.
        SetWindowLongPtrW(handle_, DWLP_USER, 0);
        DestroyWindow(handle_);
    }
    // This runs even when Create threw, because Create pushes the window onto the list before
    // trying to make it.
    auto& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    // Icons are destroyed only after the window and its icon controls that showed them are gone.
    for (HICON icon : icons_)
        DestroyIcon(icon);
}

void DialogWindow::Create()
{
    // The list view is one of the common controls, registered on demand.
    static const bool commonControls = [] {
        // The lambda runs once per process, whatever the number of windows created.
        const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)commonControls;
    resource_ = DialogResource(template_);
    // Pushed before the window exists. Dispatch skips entries whose handle_ is still null, and
    // Procedure fills handle_ in before OnInit runs.
    LiveWindows().push_back(this);
    const HWND made
        = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(resource_.data()),
                                     owner_, &DialogWindow::Procedure, reinterpret_cast<LPARAM>(this));
    // On failure the entry stays in LiveWindows with a null handle until the destructor removes
    // it.
    if (!made)
        throw std::runtime_error("cannot create the window " + template_.name + " (error "
                                 + std::to_string(GetLastError()) + ")");
}

void DialogWindow::Show()
{
    RECT own;
    GetWindowRect(handle_, &own);
    const int width = own.right - own.left, height = own.bottom - own.top;
    RECT around;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The monitor is taken from the owner when there is one, else from the window itself.
    GetMonitorInfoW(MonitorFromWindow(owner_ ? owner_ : handle_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    if (owner_)
        GetWindowRect(owner_, &around);
    else
        around = monitor.rcWork;
    const RECT& work = monitor.rcWork;
    // Centres the window on the span from..to, then clamps it into low..high. Example: work area
    // 0..1920, owner 1700..1900, width 400 gives (3600-400)/2 = 1600, clamped to 1920-400 = 1520.
    // When the window is wider than the work area, max(low, high-size) keeps clamp's bounds
    // ordered and pins the window to the low edge.
    const auto place = [](long from, long to, int size, long low, long high) {
        return static_cast<int>(std::clamp((from + to - size) / 2, low, std::max(low, high - size)));
    };
    const int x = place(around.left, around.right, width, work.left, work.right);
    const int y = place(around.top, around.bottom, height, work.top, work.bottom);
    // Moves only. ShowWindow on the next line does the showing and activating.
    SetWindowPos(handle_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(handle_, SW_SHOW);
    UpdateWindow(handle_);
}

void DialogWindow::Start(const std::optional<std::string>& argumentPath)
{
    started_ = true;
    // Only the main window has OnStart. Other roles still get shownMessage, which then does
    // nothing.
    startPending_ = role_ == WindowRole::Main;
    argumentPath_ = argumentPath;
    Show();
    // Posted after UpdateWindow, so the window is painted before the loop delivers the message.
    PostMessageW(handle_, shownMessage, 0, 0);
}

int DialogWindow::Run()
{
    // A window closed before it was started (for example by OnInit) is never shown.
    if (!started_ && !closed_)
        Start();
    MSG message;
    while (!closed_) {
        // GetMessageW returns 0 for WM_QUIT and -1 on error. Re-posting the quit code lets each
        // enclosing Run loop (the owner's, under a RunDialog) end in turn.
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam)); // for the loops outside
            break;
        }
        Dispatch(message);
    }
    // Stays 0 unless Close set another value.
    return result_;
}

void DialogWindow::Dispatch(MSG& message)
{
    const auto& windows = LiveWindows();
    // Only the innermost window whose dialog is the target or an ancestor of it is tried. The
    // break after it means that an outer window never sees a message that an inner one declined.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        DialogWindow* window = *it;
        if (!window->handle_ || (message.hwnd != window->handle_ && !IsChild(window->handle_, message.hwnd)))
            continue;
        bool handled = false;
        // PreTranslate can call the logic, so it runs under the same guard as the window
        // procedure.
        window->Guarded([&] { handled = window->PreTranslate(message); });
        if (handled || IsDialogMessageW(window->handle_, &message))
            return;
        break;
    }
    // A dialog of the system's (a message box) keeps its keys when a loop of
    // ours runs while it is up.
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // The dialog manager's windows have class "#32770". A message for a box that is none of ours
    // still gets tab and Enter handling from our loops.
    if (root && ClassName(root) == L"#32770" && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool DialogWindow::IsOneOfOurs(HWND window)
{
    const auto& windows = LiveWindows();
    // Compares only the top-level windows in the thread's list, so a child control's handle gives
    // false.
    return std::any_of(windows.begin(), windows.end(), [&](const DialogWindow* w) { return w->handle_ == window; });
}

INT_PTR CALLBACK DialogWindow::Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogWindow* self = nullptr;
    // WM_INITDIALOG carries the lParam passed to CreateDialogIndirectParamW. Messages that come
    // before it find DWLP_USER still zero and return FALSE for default handling.
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<DialogWindow*>(lParam);
        SetWindowLongPtrW(handle, DWLP_USER, lParam);
        self->handle_ = handle;
    } else {
        self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(handle, DWLP_USER));
    }
    if (!self)
        return FALSE;
    INT_PTR result = FALSE;
    self->Guarded([&] { result = self->Handle(message, wParam, lParam); });
    // TRUE for WM_INITDIALOG, even when Handle threw, so that the dialog manager still sets the
    // default focus.
    return message == WM_INITDIALOG ? TRUE : result;
}

INT_PTR DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        Initialize();
        logic_.OnInit(*this);
        return TRUE;
    case WM_COMMAND:
        // A command no control sent (Enter or Escape with no such button)
        // is nobody's.
        if (lParam != 0)
            Route(LOWORD(wParam), HIWORD(wParam));
        // TRUE stops the dialog manager's default processing, even for a command that Route
        // ignores.
        return TRUE;
    case WM_NOTIFY:
        Notified(*reinterpret_cast<const NMHDR*>(lParam));
        // No DWLP_MSGRESULT is set, so every notification gets its default result.
        return FALSE;
    case tableChoiceMessage:
        // Cleared before OnChoose, so that a selection change made by the logic or later by the
        // user can post again.
        choicePosted_ = false;
        logic_.OnChoose(static_cast<int>(wParam));
        return TRUE;
    case WM_CLOSE:
        if (logic_.MayClose())
            Close(0);
        return TRUE;
    case WM_SYSCOMMAND: {
        // The low four bits belong to the window system.
        const int command = static_cast<int>(wParam & 0xFFF0);
        // Window-system commands such as move and size return FALSE and keep their default
        // handling.
        if (role_ != WindowRole::Main || !window::IsWindowMenuCommand(command))
            return FALSE;
        logic_.OnCommand(command);
        return TRUE;
    }
    case WM_CONTEXTMENU:
        // wParam is the window that was right-clicked. Only a click on the dialog's own
        // background, not on a control, opens the menu. lParam carries the screen point.
        if (role_ != WindowRole::Main || reinterpret_cast<HWND>(wParam) != handle_)
            return FALSE;
        ShowWindowMenu(handle_, lParam);
        return TRUE;
    case WM_DROPFILES:
        if (const std::string path = DroppedFile(reinterpret_cast<HDROP>(wParam)); !path.empty())
            logic_.OnDrop(path);
        return TRUE;
    case saveChangedMessage:
        // A message already queued when the watch was reset finds watch_ null or replaced, and the
        // logic is told only when takeChanges reports something.
        if (watch_ && watch_->takeChanges())
            logic_.OnSaveChanged();
        return TRUE;
    case WM_TIMER:
        if (wParam != logicTimer)
            return FALSE;
        // Killed on its first tick, so the logic's timer fires at most once per StartTimer.
        KillTimer(handle_, logicTimer);
        logic_.OnTimer();
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            logic_.OnActivated();
        // FALSE so the dialog manager still restores the focus on activation.
        return FALSE;
    case shownMessage:
        if (startPending_) {
            // Cleared before the call, so OnStart runs at most once, even when it throws.
            startPending_ = false;
            logic_.OnStart(argumentPath_);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void DialogWindow::Initialize()
{
    FitTexts(handle_, template_);
    // The system's large and small icon sizes, set as the big and small window icons.
    for (const int size : {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CXSMICON)})
        if (const HICON icon = LoadProgramIcon(size)) {
            icons_.push_back(icon);
            SendMessageW(handle_, WM_SETICON, size == GetSystemMetrics(SM_CXICON) ? ICON_BIG : ICON_SMALL,
                         reinterpret_cast<LPARAM>(icon));
        }
    // An image control shows the program's icon at the largest square its
    // box holds.
    HWND child = GetWindow(handle_, GW_CHILD);
    // Pairs children with template entries by position. This relies on the dialog manager creating
    // children in template order, and it stops when the children run out.
    for (const window::ControlTemplate& c : template_.controls) {
        if (!child)
            break;
        if (c.kind == ControlKind::Icon) {
            RECT box;
            GetClientRect(child, &box);
            // The client rect starts at 0,0, so right and bottom are the width and height. A 48×32
            // box loads a 32-pixel icon.
            if (const HICON icon = LoadProgramIcon(std::min(box.right, box.bottom))) {
                icons_.push_back(icon);
                SendMessageW(child, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
            }
        }
        if (c.kind == ControlKind::Table)
            PrepareTable(child);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    if (role_ == WindowRole::Main)
        AppendWindowMenu(handle_);
}

void DialogWindow::Route(int id, int code)
{
    // Ids that are not in the template, including every negative one, are ignored.
    const window::ControlTemplate* c = Find(id);
    if (!c)
        return;
    switch (c->kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
        if (code == BN_CLICKED)
            logic_.OnClick(id);
        break;
    case ControlKind::Edit:
        // SetWindowTextW sends EN_CHANGE while SetText holds settingText_, so the logic's own
        // writes are not reported back to it.
        if (code == EN_CHANGE && !settingText_)
            logic_.OnEdit(id);
        break;
    case ControlKind::ComboBox:
        // A browse through the open list is no choice; one cancelled puts
        // back the entry the list showed when it opened.
        if (code == CBN_DROPDOWN) {
            // CB_GETCURSEL gives -1 when nothing is selected. Restoring -1 later clears the
            // selection again. Example: the list opens on entry 2, the user arrows down to entry 5
            // and presses Escape, and CBN_SELENDCANCEL puts entry 2 back.
            browseStart_[id] = static_cast<int>(SendMessageW(Control(id), CB_GETCURSEL, 0, 0));
        } else if (code == CBN_SELENDOK) {
            browseStart_.erase(id);
            logic_.OnChoose(id);
        } else if (code == CBN_SELENDCANCEL) {
            if (const auto start = browseStart_.find(id); start != browseStart_.end()) {
                SendMessageW(Control(id), CB_SETCURSEL, static_cast<WPARAM>(start->second), 0);
                browseStart_.erase(start);
            }
        }
        break;
    case ControlKind::ListBox:
        if (code == LBN_SELCHANGE)
            logic_.OnChoose(id);
        break;
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::Icon:
    case ControlKind::Table: // tells by notifications
        break;
    }
}

void DialogWindow::Notified(const NMHDR& header)
{
    const int id = static_cast<int>(header.idFrom);
    const window::ControlTemplate* c = Find(id);
    // Only tables are handled here, whatever other controls send.
    if (!c || c->kind != ControlKind::Table)
        return;
    if (header.code == LVN_COLUMNCLICK) {
        logic_.OnColumnClick(id, reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
    } else if (header.code == NM_DBLCLK) {
        // iItem is -1 for a double-click below the last row, and that is ignored.
        const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (row >= 0)
            logic_.OnActivate(id, TableRowData(header.hwndFrom, row));
    } else if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // LVN_ITEMCHANGED comes once for each changed row. XOR of the old and new states keeps
        // only rows whose selected bit flipped, not focus-only changes.
        const bool selection
            = (change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED);
        // One post per burst. Ctrl+A on 100 rows sends 100 notifications but tells the logic once,
        // when the posted message arrives after them. settingRows_ mutes the changes that SetRows
        // and SelectRows make.
        if (selection && !settingRows_ && !choicePosted_) {
            choicePosted_ = true;
            PostMessageW(handle_, tableChoiceMessage, static_cast<WPARAM>(id), 0);
        }
    }
}

HWND DialogWindow::ControlAt(HWND window) const
{
    // Climbs the parents until it reaches a direct child of this dialog. It gives null when the
    // window is not inside it, for example the inner edit of a combo box yields the combo box.
    while (window && GetParent(window) != handle_)
        window = GetParent(window);
    return window;
}

bool DialogWindow::PreTranslate(const MSG& message)
{
    if (message.message == WM_KEYDOWN) {
        const HWND focus = GetFocus();
        const HWND control = ControlAt(focus);
        const window::ControlTemplate* c = control ? Find(GetDlgCtrlID(control)) : nullptr;
        const bool control_key = KeyDown(VK_CONTROL) && !KeyDown(VK_MENU);
        if (message.wParam == VK_ESCAPE) {
            // While a combo box's list is open, Escape is left to close the list, not the dialog.
            if (c && c->kind == ControlKind::ComboBox && SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0))
                return false; // the open list closes
            if (role_ == WindowRole::Dialog && logic_.MayClose())
                Close(0);
            // Returning true keeps IsDialogMessageW from turning Escape into IDCANCEL.
            return true; // never closes the main window
        }
        // Ctrl with Alt is AltGr on some layouts, so control_key excludes Alt. EM_SETSEL 0,-1
        // selects all text.
        if (control_key && message.wParam == 'A' && IsEdit(focus)) {
            SendMessageW(focus, EM_SETSEL, 0, -1);
            return true;
        }
        // Only when the list view itself has the focus, not a child of it such as a label edit.
        const bool table = c && c->kind == ControlKind::Table && control == focus;
        if (table && control_key && message.wParam == 'A') {
            SelectAllTableRows(control);
            return true;
        }
        // Enter activates the table's focused row; the dialog manager would
        // take it for the default button.
        if (table && (message.wParam == VK_RETURN)) {
            if (const std::optional<int> row = FocusedTableRow(control))
                logic_.OnActivate(c->id, *row);
            return true;
        }
        // Virtual-key codes for letters equal the upper-case ASCII letters, whatever the Shift
        // state. MenuCommandOfKey returns 0 for no command.
        if (role_ == WindowRole::Main && message.wParam >= 'A' && message.wParam <= 'Z') {
            window::KeyPress press;
            press.key = static_cast<char>(message.wParam);
            press.control = KeyDown(VK_CONTROL);
            press.shift = KeyDown(VK_SHIFT);
            press.alt = KeyDown(VK_MENU);
            press.inEdit = IsEdit(focus);
            if (const int command = window::MenuCommandOfKey(press)) {
                logic_.OnCommand(command);
                return true;
            }
        }
    } else if (message.message == WM_MOUSEWHEEL) {
        // The wheel turns a list or an edit only while it has the focus.
        const POINT at{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
        const HWND under = ControlAt(WindowFromPoint(at));
        const HWND focused = ControlAt(GetFocus());
        const auto guarded = [&](HWND control) {
            const window::ControlTemplate* c = control ? Find(GetDlgCtrlID(control)) : nullptr;
            return c && (c->kind == ControlKind::ComboBox || c->kind == ControlKind::Edit);
        };
        // Example: focus in an edit, pointer over a combo box. The wheel is swallowed, so the
        // combo box's entry does not change under the pointer.
        if (under != focused && (guarded(under) || guarded(focused)))
            return true;
    }
    return false;
}

void DialogWindow::Guarded(const std::function<void()>& handler)
{
    std::string text;
    try {
        // The inner try catches the handler's failures. The outer one catches a failure to build
        // or show their text.
        try {
            handler();
            return;
        } catch (const std::exception& error) {
            text = window::FailureText(error);
        } catch (...) {
            // A non-standard exception gets the text for an empty runtime_error.
            text = window::FailureText(std::runtime_error(""));
        }
        ShowMessageBox(handle_, {text, "", window::MessageIcon::Error});
    } catch (...) {
        // No text could be made or shown (no memory left): the shortest word.
        MessageBoxW(handle_, L"操作未能完成。", nullptr, MB_OK | MB_ICONERROR);
    }
}

const window::ControlTemplate* DialogWindow::Find(int id) const
{
    for (const window::ControlTemplate& c : template_.controls)
        if (c.id == id && id >= 0)
            return &c;
    return nullptr;
}

HWND DialogWindow::Control(int id) const
{
    // Checks the template first and the live window second. Both failures throw.
    template_.control(id); // a fault of the program when the template lacks it
    const HWND control = GetDlgItem(handle_, id);
    if (!control)
        throw std::logic_error("the window " + template_.name + " has no control " + std::to_string(id));
    return control;
}

std::string DialogWindow::Text(int id) const
{
    const HWND control = Control(id);
    // Length plus one for the terminator. The resize keeps only the characters actually copied,
    // which can be fewer than the length reported.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

void DialogWindow::SetText(int id, const std::string& text)
{
    const HWND control = Control(id);
    const std::wstring wide = Wide(text);
    // The flag is raised only after Wide has converted the text, so a conversion failure leaves it
    // down.
    settingText_ = true;
    SetWindowTextW(control, wide.c_str());
    settingText_ = false;
}

bool DialogWindow::IsChecked(int id) const
{
    return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void DialogWindow::SetChecked(int id, bool checked)
{
    SendMessageW(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DialogWindow::Enable(int id, bool enabled)
{
    const HWND control = Control(id);
    // The focus leaves a control before it is disabled, as the dialog
    // manager moves it on from a disabled one.
    if (!enabled && ControlAt(GetFocus()) == control)
        SendMessageW(handle_, WM_NEXTDLGCTL, 0, FALSE);
    EnableWindow(control, enabled);
}

void DialogWindow::SetEntries(int id, const std::vector<window::ListEntry>& entries)
{
    const HWND control = Control(id);
    const bool combo = template_.control(id).kind == ControlKind::ComboBox;
    // The old indices stop meaning anything once the entries are replaced.
    browseStart_.erase(id);
    // The texts first, so that the list takes the room for all of them at
    // once instead of growing its storage entry by entry.
    std::vector<std::wstring> texts;
    texts.reserve(entries.size());
    std::size_t characters = 0;
    for (const window::ListEntry& entry : entries) {
        texts.push_back(Wide(entry.text));
        // One extra for each terminator. Entries "ab" and "cde" count 3 + 4 = 7 characters, which
        // is 14 bytes for INITSTORAGE.
        characters += texts.back().size() + 1;
    }
    // Redraw is off during the fill and turned back on before the repaint below.
    SendMessageW(control, WM_SETREDRAW, FALSE, 0);
    SendMessageW(control, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    if (!entries.empty())
        SendMessageW(control, combo ? CB_INITSTORAGE : LB_INITSTORAGE, entries.size(),
                     static_cast<LPARAM>(characters * sizeof(wchar_t)));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LRESULT index
            = SendMessageW(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i].c_str()));
        if (index < 0)
            throw std::runtime_error("a list cannot take more entries");
        // The item data holds the entry's data, which Select matches and Selected returns in place
        // of the index.
        SendMessageW(control, combo ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(index),
                     static_cast<LPARAM>(entries[i].data));
    }
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control, nullptr, TRUE);
}

void DialogWindow::Select(int id, int data)
{
    const HWND control = Control(id);
    const bool combo = template_.control(id).kind == ControlKind::ComboBox;
    const LRESULT count = SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    LRESULT chosen = -1;
    // The first entry with matching data wins. Without a match, chosen stays -1 and the selection
    // is cleared.
    for (LRESULT i = 0; i < count && chosen < 0; ++i)
        if (SendMessageW(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data)
            chosen = i;
    SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

int DialogWindow::Selected(int id) const
{
    const HWND control = Control(id);
    const bool combo = template_.control(id).kind == ControlKind::ComboBox;
    const LRESULT index = SendMessageW(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    // -1 means nothing is selected. Otherwise the result is the entry's data, not its index.
    if (index < 0)
        return -1;
    return static_cast<int>(
        SendMessageW(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void DialogWindow::SetColumns(int id, const std::vector<std::string>& titles)
{
    SetTableColumns(Control(id), titles);
}

void DialogWindow::SetRows(int id, const std::vector<window::TableRow>& rows)
{
    const HWND table = Control(id);
    // The flag mutes the LVN_ITEMCHANGED notifications sent while the rows are replaced. Done
    // lowers it again even when SetTableRows throws.
    settingRows_ = true;
    struct Done {
        bool& setting;
        ~Done() { setting = false; }
    } done{settingRows_};
    SetTableRows(table, rows);
}

void DialogWindow::SelectRows(int id, const std::vector<int>& data)
{
    const HWND table = Control(id);
    // Same guard as in SetRows, so selecting rows from the logic posts no choice.
    settingRows_ = true;
    struct Done {
        bool& setting;
        ~Done() { setting = false; }
    } done{settingRows_};
    SelectTableRows(table, data);
}

std::vector<int> DialogWindow::SelectedRows(int id) const
{
    return SelectedTableRows(Control(id));
}

std::string DialogWindow::Caption() const
{
    // Same read pattern as Text, applied to the window's own caption.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

void DialogWindow::SetCaption(const std::string& caption)
{
    SetWindowTextW(handle_, Wide(caption).c_str());
}

void DialogWindow::EnableCommand(int command, bool enabled)
{
    EnableWindowMenuCommand(handle_, command, enabled);
}

void DialogWindow::Close(int result)
{
    // The window is not destroyed here. Run returns result_ and the destructor destroys it.
    result_ = result;
    closed_ = true;
    // GetMessageW waits for a message. WM_NULL makes it return, so the loop sees closed_.
    PostMessageW(handle_, WM_NULL, 0, 0); // wakes the loop
}

void DialogWindow::StartTimer(int milliseconds)
{
    // A negative delay becomes 0. SetTimer with the same id replaces a pending timer, so only the
    // latest request fires.
    SetTimer(handle_, logicTimer, static_cast<UINT>(std::max(milliseconds, 0)), nullptr);
}

bool DialogWindow::WatchSave(const std::string& path)
{
    // The old watch is ended before a new one starts. An empty path leaves no watch and returns
    // false.
    watch_.reset();
    if (path.empty())
        return false;
    const HWND window = handle_;
    // The callback captures the handle, not `this`, and posts from the watch's thread into this
    // window's queue.
    watch_ = std::make_unique<SaveWatch>(path, [window] { PostMessageW(window, saveChangedMessage, 0, 0); });
    return watch_->active();
}

void DialogWindow::ShowMessage(const window::Message& message)
{
    ShowMessageBox(handle_, message);
}

int DialogWindow::Ask(const window::Question& question)
{
    return AskQuestion(handle_, question);
}

std::optional<std::string> DialogWindow::ChooseSaveFile()
{
    return ChooseSaveFileDialog(handle_);
}

int DialogWindow::RunDialog(window::DialogKind kind, window::DialogLogic& logic)
{
    // The dialog's template is loaded by name for its kind, and the current window is its owner.
    DialogWindow dialog(window::LoadDialogTemplate(window::TemplateName(kind)), logic, WindowRole::Dialog, handle_);
    // A throw from Create leaves the owner still enabled.
    dialog.Create();
    // Modal: the owner takes no input until the dialog closes, and gets the
    // activation back before the dialog goes.
    EnableWindow(handle_, FALSE);
    // Locals are destroyed in reverse order, so Reenable enables the owner before the dialog
    // window is destroyed, also when Run throws.
    struct Reenable {
        HWND owner;
        ~Reenable() { EnableWindow(owner, TRUE); }
    } reenable{handle_};
    return dialog.Run();
}

} // namespace velmar::win32
