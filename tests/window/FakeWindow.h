#pragma once

#include "window/DialogTemplate.h"
#include "window/Guard.h"
#include "window/Window.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A window for the window logic's tests: built from the same template as the
// real windows, it keeps each control's state, records every box it is asked
// to show and answers questions by button text, and lets a test act as a
// user would: click, choose in a list, type, pick a menu command, close.
// What a user could not do (click a disabled button, choose an entry a list
// does not hold) fails the test.
namespace velmar::test {

using window::DialogKind;
using window::DialogLogic;
using window::ListEntry;
using window::Message;
using window::MessageIcon;
using window::Question;
using window::TableRow;

class FakeWindow;

// What the tests share across the windows a run opens: the boxes shown, the
// questions asked and their answers, the files the open-file dialog gives,
// and what the user does in each dialog that a window runs.
struct FakeUser {
    std::vector<Message> messages;
    std::vector<Question> questions;
    // The buttons that answer the next questions, by text, in turn; a
    // question with no answer left fails the test and is cancelled.
    std::deque<std::string> answers;
    // The next answers of the open-file dialog; none left: cancelled.
    std::deque<std::optional<std::string>> chosenFiles;
    int fileDialogsShown = 0;
    // What the user does in the next dialogs of each kind, in turn, once the
    // dialog is built; a dialog with nothing to do fails the test. A dialog
    // that the user's actions leave open is closed by its close box.
    std::map<DialogKind, std::deque<std::function<void(FakeWindow&)>>> inDialog;

    // What happens while the next boxes are open, in turn (a change of the
    // save that the window's watch tells meanwhile): run inside the box.
    std::deque<std::function<void()>> duringBoxes;
    // The answer that presses Escape (or the close box) of a question.
    static constexpr const char* escape = "<Escape>";
    // Whether the system gives the windows a watch on their save.
    bool watchGiven = true;

    // The boxes shown since the last call, and forgets them.
    std::vector<Message> takeMessages();
    std::vector<Question> takeQuestions();
};

class FakeWindow : public window::Window {
public:
    FakeWindow(const std::string& templateName, DialogLogic& logic, FakeUser& user);

    // Builds the window: the logic's OnInit.
    void init();
    // The window's start, with the save named on the command line; a file
    // dropped on it.
    void start(const std::optional<std::string>& argumentPath);
    void drop(const std::string& path);

    // The user's actions.
    void click(int id);
    void choose(int list, int data);
    void type(int id, const std::string& text);
    void command(int command);
    // The close box: true when the window closed.
    bool pressClose();
    // In a table: selects the rows carrying data and no others (a click,
    // then clicks with Ctrl held), every row (Ctrl+A), clicks a column's
    // title, activates a row.
    void selectRows(int table, const std::vector<int>& data);
    void selectAll(int table);
    void clickColumn(int table, int column);
    void activate(int table, int data);

    // Time and other programs: the one-shot timer asked for (its
    // milliseconds; none when it is not running) and its end; the watch's
    // notice; the window made active again.
    std::optional<int> timer() const { return timer_; }
    void fireTimer();
    const std::string& watched() const { return watched_; }
    void saveChanged();
    void activated();

    // What the window shows.
    bool enabled(int id) const;
    bool commandEnabled(int command) const;
    const std::vector<ListEntry>& entries(int list) const;
    std::vector<std::string> entryTexts(int list) const;
    const std::vector<std::string>& columns(int table) const;
    const std::vector<TableRow>& rows(int table) const;
    std::vector<int> rowData(int table) const; // in the order shown
    // The cells of one column, row by row.
    std::vector<std::string> column(int table, int column) const;
    bool closed() const { return closedWith_.has_value(); }
    std::optional<int> closedWith() const { return closedWith_; }

    // Window
    std::string Text(int id) const override;
    void SetText(int id, const std::string& text) override;
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    void Enable(int id, bool enabled) override;
    void SetEntries(int id, const std::vector<ListEntry>& entries) override;
    void Select(int id, int data) override;
    int Selected(int id) const override;
    void SetColumns(int id, const std::vector<std::string>& titles) override;
    void SetRows(int id, const std::vector<TableRow>& rows) override;
    void SelectRows(int id, const std::vector<int>& data) override;
    std::vector<int> SelectedRows(int id) const override;
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    void EnableCommand(int command, bool enabled) override { commands_[command] = enabled; }
    void Close(int result) override { closedWith_ = result; }
    void ShowMessage(const Message& message) override;
    int Ask(const Question& question) override;
    std::optional<std::string> ChooseSaveFile() override;
    int RunDialog(DialogKind kind, DialogLogic& logic) override;
    void StartTimer(int milliseconds) override { timer_ = milliseconds; }
    bool WatchSave(const std::string& path) override;

private:
    struct Control {
        window::ControlKind kind = window::ControlKind::Label;
        std::string text;
        bool checked = false;
        bool enabled = true;
        std::vector<ListEntry> entries;
        int selected = -1; // the entry's position
        std::vector<std::string> columns;
        std::vector<TableRow> rows;
        std::vector<bool> rowSelected; // by position
    };
    Control& table(int id);
    Control& control(int id);
    const Control& control(int id) const;

    window::DialogTemplate template_;
    // Every event goes through the guard, as the real windows send them.
    window::GuardedLogic logic_;
    FakeUser& user_;
    std::string caption_;
    std::map<int, Control> controls_;
    std::map<int, bool> commands_;
    std::optional<int> closedWith_;
    std::optional<int> timer_;
    std::string watched_;
};

} // namespace velmar::test
