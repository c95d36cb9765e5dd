/*
 * Stands in for a real window in tests: controls built from a named dialog template hold text,
 * entries, checks, rows and enabled state, and the dialog logic sets them through setters such as
 * SetText and Select, which never call back into it. The lower-case methods act as the user: what
 * a user could not do, such as using a disabled control, fails the test; otherwise they change the
 * control and then tell the logic. A shared FakeUser supplies scripted answers, chosen files and
 * nested-dialog actions, and records each message and question.
 */
#include "FakeWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace velmar::test {

// Hands over the messages recorded so far and empties the list, so each take sees only what came
// since the last one.
std::vector<Message> FakeUser::takeMessages()
{
    return std::exchange(messages, {});
}

std::vector<Question> FakeUser::takeQuestions()
{
    return std::exchange(questions, {});
}

// Controls with a negative id are not kept, so control() reaches only numbered ones; each starts
// with its template text and is enabled unless the template gives it the "disabled" style.
FakeWindow::FakeWindow(const std::string& templateName, DialogLogic& logic, FakeUser& user)
    : template_(window::LoadDialogTemplate(templateName))
    , logic_(logic, *this)
    , user_(user)
    , caption_(template_.caption)
{
    for (const window::ControlTemplate& each : template_.controls) {
        if (each.id < 0)
            continue;
        Control& made = controls_[each.id];
        made.kind = each.kind;
        made.text = each.text;
        made.enabled = !each.hasStyle("disabled");
    }
}

// Kept apart from the constructor so the logic's OnInit finds every control already made.
void FakeWindow::init()
{
    logic_.OnInit(*this);
}

void FakeWindow::start(const std::optional<std::string>& argumentPath)
{
    logic_.OnStart(argumentPath);
}

void FakeWindow::drop(const std::string& path)
{
    logic_.OnDrop(path);
}

// An id missing from the template throws logic_error naming the template, a mistake in the test
// rather than a failed expectation.
FakeWindow::Control& FakeWindow::control(int id)
{
    const auto found = controls_.find(id);
    if (found == controls_.end())
        throw std::logic_error("template " + template_.name + " has no control " + std::to_string(id));
    return found->second;
}

const FakeWindow::Control& FakeWindow::control(int id) const
{
    return const_cast<FakeWindow*>(this)->control(id);
}

// A check box flips before OnClick, so the logic reads the new state; a click on a disabled
// control fails the test and the logic never hears of it.
void FakeWindow::click(int id)
{
    const Control& button = control(id);
    if (!button.enabled) {
        ADD_FAILURE() << "clicked control " << id << ", which is disabled";
        return;
    }
    if (button.kind == window::ControlKind::CheckBox)
        control(id).checked = !button.checked;
    logic_.OnClick(id);
}

// Entries are found by their data, not their position, and the position is stored; choosing city 7
// selects whichever entry carries 7.
void FakeWindow::choose(int list, int data)
{
    Control& box = control(list);
    const auto found = std::find_if(box.entries.begin(), box.entries.end(),
                                    [data](const ListEntry& entry) { return entry.data == data; });
    if (!box.enabled || found == box.entries.end()) {
        ADD_FAILURE() << "list " << list << (box.enabled ? " has no entry " : " is disabled, entry ") << data;
        return;
    }
    box.selected = static_cast<int>(found - box.entries.begin());
    logic_.OnChoose(list);
}

void FakeWindow::type(int id, const std::string& text)
{
    Control& edit = control(id);
    if (!edit.enabled) {
        ADD_FAILURE() << "typed into edit " << id << ", which is disabled";
        return;
    }
    // The text is replaced outright before OnEdit, so the logic reads only the final text.
    edit.text = text;
    logic_.OnEdit(id);
}

void FakeWindow::command(int command)
{
    if (!commandEnabled(command)) {
        ADD_FAILURE() << "chose menu command " << command << ", which is disabled";
        return;
    }
    logic_.OnCommand(command);
}

bool FakeWindow::pressClose()
{
    // MayClose is asked only while the window is open; a yes closes with result 0, which tests
    // read as a close without applying.
    if (!closedWith_ && logic_.MayClose())
        closedWith_ = 0;
    return closedWith_.has_value();
}

FakeWindow::Control& FakeWindow::table(int id)
{
    Control& made = control(id);
    if (made.kind != window::ControlKind::Table)
        throw std::logic_error("control " + std::to_string(id) + " is no table");
    return made;
}

void FakeWindow::selectRows(int id, const std::vector<int>& data)
{
    Control& t = table(id);
    if (!t.enabled) {
        ADD_FAILURE() << "selected in table " << id << ", which is disabled";
        return;
    }
    // The selection is replaced, not added to; a row missing from the table fails the test and
    // returns before OnChoose.
    t.rowSelected.assign(t.rows.size(), false);
    for (const int wanted : data) {
        const auto found
            = std::find_if(t.rows.begin(), t.rows.end(), [wanted](const TableRow& row) { return row.data == wanted; });
        if (found == t.rows.end()) {
            ADD_FAILURE() << "table " << id << " has no row " << wanted;
            return;
        }
        t.rowSelected[static_cast<std::size_t>(found - t.rows.begin())] = true;
    }
    logic_.OnChoose(id);
}

void FakeWindow::selectAll(int id)
{
    Control& t = table(id);
    t.rowSelected.assign(t.rows.size(), true);
    logic_.OnChoose(id);
}

void FakeWindow::clickColumn(int id, int column)
{
    Control& t = table(id);
    if (column < 0 || static_cast<std::size_t>(column) >= t.columns.size()) {
        ADD_FAILURE() << "table " << id << " has no column " << column;
        return;
    }
    logic_.OnColumnClick(id, column);
}

void FakeWindow::activate(int id, int data)
{
    Control& t = table(id);
    if (std::none_of(t.rows.begin(), t.rows.end(), [data](const TableRow& row) { return row.data == data; })) {
        ADD_FAILURE() << "table " << id << " has no row " << data;
        return;
    }
    logic_.OnActivate(id, data);
}

const std::vector<std::string>& FakeWindow::columns(int id) const
{
    return const_cast<FakeWindow*>(this)->table(id).columns;
}

const std::vector<TableRow>& FakeWindow::rows(int id) const
{
    return const_cast<FakeWindow*>(this)->table(id).rows;
}

std::vector<int> FakeWindow::rowData(int id) const
{
    std::vector<int> data;
    for (const TableRow& row : rows(id))
        data.push_back(row.data);
    return data;
}

std::vector<std::string> FakeWindow::column(int id, int column) const
{
    std::vector<std::string> cells;
    // at() throws if a row has fewer cells than the column asked for.
    for (const TableRow& row : rows(id))
        cells.push_back(row.cells.at(static_cast<std::size_t>(column)));
    return cells;
}

void FakeWindow::SetColumns(int id, const std::vector<std::string>& titles)
{
    table(id).columns = titles;
}

void FakeWindow::SetRows(int id, const std::vector<TableRow>& rows)
{
    Control& t = table(id);
    // A row whose cell count differs from the column count fails the test but is still stored; any
    // earlier selection is dropped.
    for (const TableRow& row : rows)
        if (row.cells.size() != t.columns.size())
            ADD_FAILURE() << "a row of " << row.cells.size() << " cells in a table of " << t.columns.size()
                          << " columns";
    t.rows = rows;
    t.rowSelected.assign(rows.size(), false);
}

void FakeWindow::SelectRows(int id, const std::vector<int>& data)
{
    Control& t = table(id);
    // Sets the selection without OnChoose, as the logic does to the window, unlike selectRows,
    // which acts as the user.
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        t.rowSelected[i] = std::find(data.begin(), data.end(), t.rows[i].data) != data.end();
}

std::vector<int> FakeWindow::SelectedRows(int id) const
{
    const Control& t = const_cast<FakeWindow*>(this)->table(id);
    std::vector<int> data;
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        if (t.rowSelected[i])
            data.push_back(t.rows[i].data);
    return data;
}

bool FakeWindow::enabled(int id) const
{
    return control(id).enabled;
}

bool FakeWindow::commandEnabled(int command) const
{
    const auto found = commands_.find(command);
    return found == commands_.end() || found->second;
}

const std::vector<ListEntry>& FakeWindow::entries(int list) const
{
    return control(list).entries;
}

std::vector<std::string> FakeWindow::entryTexts(int list) const
{
    std::vector<std::string> texts;
    for (const ListEntry& entry : entries(list))
        texts.push_back(entry.text);
    return texts;
}

std::string FakeWindow::Text(int id) const
{
    return control(id).text;
}

void FakeWindow::SetText(int id, const std::string& text)
{
    control(id).text = text;
}

bool FakeWindow::IsChecked(int id) const
{
    return control(id).checked;
}

void FakeWindow::SetChecked(int id, bool checked)
{
    control(id).checked = checked;
}

void FakeWindow::Enable(int id, bool enabled)
{
    control(id).enabled = enabled;
}

void FakeWindow::SetEntries(int id, const std::vector<ListEntry>& entries)
{
    Control& list = control(id);
    list.entries = entries;
    // New entries leave nothing selected, so Selected gives -1 until Select or choose picks one.
    list.selected = -1;
}

void FakeWindow::Select(int id, int data)
{
    Control& list = control(id);
    const auto found = std::find_if(list.entries.begin(), list.entries.end(),
                                    [data](const ListEntry& entry) { return entry.data == data; });
    list.selected = found == list.entries.end() ? -1 : static_cast<int>(found - list.entries.begin());
}

int FakeWindow::Selected(int id) const
{
    const Control& list = control(id);
    // Returns the selected entry's data, not its position, or -1 when none is selected.
    return list.selected < 0 ? -1 : list.entries[static_cast<std::size_t>(list.selected)].data;
}

namespace {

void RunDuringBox(FakeUser& user)
{
    if (user.duringBoxes.empty())
        return;
    // At most one scripted action runs per box, in queue order; it is taken off the queue before
    // it runs, so it may queue more.
    const std::function<void()> during = user.duringBoxes.front();
    user.duringBoxes.pop_front();
    during();
}

} // namespace

void FakeWindow::ShowMessage(const Message& message)
{
    user_.messages.push_back(message);
    RunDuringBox(user_);
}

int FakeWindow::Ask(const Question& question)
{
    user_.questions.push_back(question);
    RunDuringBox(user_);
    // The FakeUser::escape token picks the question's escape button; a missing answer, or one
    // naming no button, fails the test and gives that button too.
    if (!user_.answers.empty() && user_.answers.front() == FakeUser::escape) {
        user_.answers.pop_front();
        return question.escapeButton();
    }
    if (user_.answers.empty()) {
        ADD_FAILURE() << "no answer for the question \"" << question.text << "\"";
        return question.escapeButton();
    }
    const std::string answer = user_.answers.front();
    user_.answers.pop_front();
    const auto found = std::find(question.buttons.begin(), question.buttons.end(), answer);
    if (found == question.buttons.end()) {
        ADD_FAILURE() << "the question \"" << question.text << "\" has no button " << answer;
        return question.escapeButton();
    }
    // The answer is the button's position: "不保存" among {"保存", "不保存", "取消"} gives 1.
    return static_cast<int>(found - question.buttons.begin());
}

void FakeWindow::fireTimer()
{
    if (!timer_) {
        ADD_FAILURE() << "no timer runs";
        return;
    }
    // The timer is cleared before OnTimer, so the logic may start another one inside it.
    timer_.reset();
    logic_.OnTimer();
}

bool FakeWindow::WatchSave(const std::string& path)
{
    // The path is recorded so saveChanged can tell whether anything is watched; the result is
    // whatever the user script sets.
    watched_ = path;
    return user_.watchGiven;
}

void FakeWindow::saveChanged()
{
    if (watched_.empty())
        ADD_FAILURE() << "a change told for no watched save";
    logic_.OnSaveChanged();
}

void FakeWindow::activated()
{
    logic_.OnActivated();
}

std::optional<std::string> FakeWindow::ChooseSaveFile()
{
    ++user_.fileDialogsShown;
    // An empty queue gives no file, as a cancelled file dialog would; every call is counted either
    // way.
    if (user_.chosenFiles.empty())
        return std::nullopt;
    std::optional<std::string> chosen = user_.chosenFiles.front();
    user_.chosenFiles.pop_front();
    return chosen;
}

int FakeWindow::RunDialog(DialogKind kind, DialogLogic& logic)
{
    // A fresh fake window on the same user runs one queued action, is closed through its close box
    // if still open, and returns its result, 0 when it never closed.
    FakeWindow dialog(window::TemplateName(kind), logic, user_);
    dialog.init();
    auto& actions = user_.inDialog[kind];
    if (actions.empty()) {
        ADD_FAILURE() << "nothing to do in the dialog " << window::TemplateName(kind);
    } else {
        const std::function<void(FakeWindow&)> act = actions.front();
        actions.pop_front();
        act(dialog);
    }
    if (!dialog.closed() && !dialog.pressClose())
        ADD_FAILURE() << "the dialog " << window::TemplateName(kind) << " stayed open after its close box";
    return dialog.closedWith().value_or(0);
}

} // namespace velmar::test
