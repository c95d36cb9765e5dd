#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the window logic asks of a window, and what a window tells its logic.
// A window is a dialog built from a template (res/templates) whose controls
// are known by their template ids; each toolkit implements Window once. Text
// crosses as UTF-8, paths as the model's path text (save/PathText.h). Setting
// a control from here raises no event back, as on a dialog manager: only what
// the user does reaches the logic.
namespace velmar::window {

enum class MessageIcon { None, Information, Error };

// A modal box with an OK button only. A box whose caption is empty is titled
// with the program's name (its executable file's, without an extension).
struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const Message&) const = default;
};

// A modal question with buttons of its own; the answer is the index of the
// button chosen. The first button is the default; Escape and the close box
// give the last one, which always cancels, unless escape names another
// (a question that cancels nothing, whose safe answer is the default).
struct Question {
    std::string text;
    std::string caption;
    std::vector<std::string> buttons;
    int escape = -1; // the button Escape gives; -1: the last
    bool operator==(const Question&) const = default;
    int escapeButton() const { return escape >= 0 ? escape : static_cast<int>(buttons.size()) - 1; }
};

// One entry of a list (a combo box or a list box): the text shown and the
// integer it carries. A list shows its entries in the order given, never
// sorted by the control.
struct ListEntry {
    std::string text;
    int data = 0;
    bool operator==(const ListEntry&) const = default;
};

// One row of a table: the texts of its cells, column by column, and the
// integer it carries. A table shows its rows in the order given; a click on
// a column title sorts nothing by itself but tells the logic.
struct TableRow {
    std::vector<std::string> cells;
    int data = 0;
    bool operator==(const TableRow&) const = default;
};

// The dialogs a window can run over itself, each built from its template.
enum class DialogKind { City, Restore, About, Roster, Batch };

class DialogLogic;

class Window {
public:
    virtual ~Window() = default;

    // The window's controls, by template id. Asking for an id the template
    // lacks is a fault of the program (std::logic_error).
    virtual std::string Text(int id) const = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    virtual bool IsChecked(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual void Enable(int id, bool enabled) = 0;
    // Replaces a list's entries; afterwards none is selected.
    virtual void SetEntries(int id, const std::vector<ListEntry>& entries) = 0;
    // Selects the first entry carrying data; none when no entry does (-1).
    virtual void Select(int id, int data) = 0;
    // The data of the selected entry, or -1 when none is selected.
    virtual int Selected(int id) const = 0;

    // A table (several rows selected at once): its column titles, and its
    // rows, which replace those it had, with none selected afterwards.
    virtual void SetColumns(int id, const std::vector<std::string>& titles) = 0;
    virtual void SetRows(int id, const std::vector<TableRow>& rows) = 0;
    // Selects the rows carrying these data and no others.
    virtual void SelectRows(int id, const std::vector<int>& data) = 0;
    // The data of the selected rows, in the order the table shows them.
    virtual std::vector<int> SelectedRows(int id) const = 0;

    // The window's caption, and the commands of its window menu (by command
    // id; see MainWindowCommand).
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void EnableCommand(int command, bool enabled) = 0;
    // Ends the window (a modal dialog returns result).
    virtual void Close(int result) = 0;

    // Modal, over this window.
    virtual void ShowMessage(const Message& message) = 0;
    virtual int Ask(const Question& question) = 0;
    // The open-file dialog for save files: the path chosen, or none.
    virtual std::optional<std::string> ChooseSaveFile() = 0;
    // Builds the dialog from its template, binds it to logic and runs it
    // modally; returns the result it was closed with (0 for the close box).
    virtual int RunDialog(DialogKind kind, DialogLogic& logic) = 0;

    // This window's one-shot timer: OnTimer comes once, milliseconds from
    // now; asking again before then starts it anew.
    virtual void StartTimer(int milliseconds) = 0;
    // Watches the file at path (path text) for changes by any program, told
    // as OnSaveChanged on this window's own thread; an empty path watches
    // nothing. False when the system gives no watch there.
    virtual bool WatchSave(const std::string& path) = 0;
};

// The events a window sends its logic: a click, the user's choice in a list
// (not a browse through its open list; for a table, a change of the rows
// selected), the user's edit of an edit control, a command of the window
// menu, a click on a table's column title, a table row activated (a double
// click, or Enter in the table). A window delivers every event through a
// GuardedLogic (window/Guard.h): whatever a handler throws is shown to the
// user in a box, and the window carries on.
class DialogLogic {
public:
    virtual ~DialogLogic() = default;
    // The window is built and not shown yet; it lives until Close.
    virtual void OnInit(Window& window) = 0;
    virtual void OnClick(int /*id*/) { }
    virtual void OnChoose(int /*id*/) { }
    virtual void OnEdit(int /*id*/) { }
    virtual void OnCommand(int /*command*/) { }
    virtual void OnColumnClick(int /*id*/, int /*column*/) { }
    // The row carrying data.
    virtual void OnActivate(int /*id*/, int /*data*/) { }
    // The watched save may have changed (many notices may come as one).
    virtual void OnSaveChanged() { }
    // The one-shot timer asked for with StartTimer.
    virtual void OnTimer() { }
    // The window became the active one: the player is back from another program.
    virtual void OnActivated() { }
    // The close box (and Escape where it closes the window): true when the
    // window may close now.
    virtual bool MayClose() { return true; }
    // Once, from the window's loop when it first shows (so that a box has
    // its owner on the screen): the save named on the command line, if any,
    // as path text. Only the main window is started.
    virtual void OnStart(const std::optional<std::string>& /*argumentPath*/) { }
    // A file dropped on the window (its path text).
    virtual void OnDrop(const std::string& /*path*/) { }
    // Runs the handling of each event above, its handler and the box of its
    // failure alike: a logic that must know when none of its events is being
    // handled wraps it (the main window follows its save only then).
    virtual void RunEvent(const std::function<void()>& handling) { handling(); }
};

} // namespace velmar::window
