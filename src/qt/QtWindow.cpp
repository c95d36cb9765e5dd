/*
 * Builds a dialog's controls from a template and binds them to a logic object held behind a guard.
 * The constructor routes each user-raised signal to the matching logic call, keyed by the
 * control's template id. The window::Window methods let the logic read and set those controls. The
 * selectingFromCode_ flag is raised around list and table changes made from code, so their
 * selection signals reach no OnChoose. A single-shot timer and an optional save watch deliver
 * OnTimer and OnSaveChanged from the event loop, and RunDialog opens a nested modal window the
 * same way.
 */
#include "qt/QtWindow.h"

#include "qt/DialogBuilder.h"
#include "qt/ListControls.h"
#include "qt/OpenFileDialog.h"
#include "qt/TableControl.h"
#include "qt/UserMessage.h"
#include "qt/WheelGuard.h"
#include "platform/SaveWatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSocketNotifier>

namespace velmar::qt {

QtWindow::QtWindow(const window::DialogTemplate& dialogTemplate, window::DialogLogic& logic, QWidget* parent)
    : QDialog(parent)
    , logic_(logic, *this)
{
    // The controls must exist before RouteEvents looks each one up by its id.
    BuildDialog(dialogTemplate, *this);
    IgnoreWheelWithoutFocus(*this);
    RouteEvents(dialogTemplate);
    // Each StartTimer gives one OnTimer; QTimer::start on a running timer restarts it, so only the
    // last request fires.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { logic_.OnTimer(); });
}

// Defined here rather than in the header, because unique_ptr<SaveWatch> needs SaveWatch complete
// where it is destroyed.
QtWindow::~QtWindow() = default;

void QtWindow::StartTimer(int milliseconds)
{
    timer_.start(milliseconds);
}

bool QtWindow::WatchSave(const std::string& path)
{
    // The notifier goes before the watch whose descriptor it reads, so no notifier is left on a
    // descriptor that has been closed.
    delete watchNotifier_;
    watchNotifier_ = nullptr;
    watch_.reset();
    // An empty path only stops the watching.
    if (path.empty())
        return false;
    watch_ = std::make_unique<SaveWatch>(path);
    // An inactive watch stays in watch_ without a notifier, so nothing ever reaches OnSaveChanged.
    if (!watch_->active())
        return false;
    // Parented to the window, so it is deleted with the window or by the next WatchSave.
    watchNotifier_ = new QSocketNotifier(watch_->descriptor(), QSocketNotifier::Read, this);
    connect(watchNotifier_, &QSocketNotifier::activated, this, [this] {
        // The logic hears of a change only when takeChanges returns true.
        if (watch_ && watch_->takeChanges())
            logic_.OnSaveChanged();
    });
    return true;
}

void QtWindow::changeEvent(QEvent* event)
{
    // ActivationChange comes both on gaining and on losing activation; isActiveWindow keeps only
    // the gain.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        logic_.OnActivated();
}

void QtWindow::RouteEvents(const window::DialogTemplate& dialogTemplate)
{
    for (const window::ControlTemplate& c : dialogTemplate.controls) {
        // A control with a negative id gets no signals routed.
        if (c.id < 0)
            continue;
        const int id = c.id;
        QWidget* control = FindControl(*this, id);
        // Each signal is one the user's action raises and a change made from
        // code does not.
        if (auto* button = qobject_cast<QPushButton*>(control))
            connect(button, &QPushButton::clicked, this, [this, id] { logic_.OnClick(id); });
        else if (auto* box = qobject_cast<QCheckBox*>(control))
            connect(box, &QCheckBox::clicked, this, [this, id] { logic_.OnClick(id); });
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            connect(combo, &QComboBox::activated, this, [this, id] { logic_.OnChoose(id); });
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textEdited, this, [this, id] { logic_.OnEdit(id); });
        else if (auto* table = qobject_cast<TableControl*>(control)) {
            // Fires when the table's own signals are not blocked; the flag also covers code-made
            // changes from SetRows and SelectRows.
            connect(table, &TableControl::selectedRowsChanged, this, [this, id] {
                if (!selectingFromCode_)
                    logic_.OnChoose(id);
            });
            // The clicked column's index goes to the logic; any sorting is the logic's to do.
            connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
                    [this, id](int column) { logic_.OnColumnClick(id, column); });
            connect(table, &TableControl::rowActivated, this, [this, id](int row) { logic_.OnActivate(id, row); });
        } else if (auto* list = qobject_cast<QListWidget*>(control))
            connect(list, &QListWidget::currentRowChanged, this, [this, id] {
                if (!selectingFromCode_)
                    logic_.OnChoose(id);
            });
    }
}

void QtWindow::accept() { }

void QtWindow::reject()
{
    // When MayClose returns false the window stays open.
    if (logic_.MayClose())
        QDialog::reject();
}

std::string QtWindow::Text(int id) const
{
    QWidget* control = FindControl(*this, id);
    // Tried in order: line edit, label, then any button; a combo box, list or table throws
    // logic_error.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text().toStdString();
    throw std::logic_error("control " + std::to_string(id) + " has no text");
}

void QtWindow::SetText(int id, const std::string& text)
{
    QWidget* control = FindControl(*this, id);
    const QString shown = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(shown);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(shown);
    else
        throw std::logic_error("control " + std::to_string(id) + " has no text");
}

bool QtWindow::IsChecked(int id) const
{
    return Control<QCheckBox>(*this, id)->isChecked();
}

void QtWindow::SetChecked(int id, bool checked)
{
    Control<QCheckBox>(*this, id)->setChecked(checked);
}

void QtWindow::Enable(int id, bool enabled)
{
    FindControl(*this, id)->setEnabled(enabled);
}

void QtWindow::SetEntries(int id, const std::vector<window::ListEntry>& entries)
{
    QWidget* control = FindControl(*this, id);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A combo box needs no flag: its activated signal comes only from the user.
        qt::SetEntries(combo, entries);
        return;
    }
    // A list box emits currentRowChanged while it is refilled from code; the flag keeps OnChoose
    // quiet.
    selectingFromCode_ = true;
    qt::SetEntries(Control<QListWidget>(*this, id), entries);
    selectingFromCode_ = false;
}

void QtWindow::Select(int id, int entryData)
{
    QWidget* control = FindControl(*this, id);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Cleared first, so that even when FindEntry gives the current index the combo still goes
        // through a change of index.
        combo->setCurrentIndex(-1);
        combo->setCurrentIndex(FindEntry(combo, entryData));
        return;
    }
    auto* list = Control<QListWidget>(*this, id);
    selectingFromCode_ = true;
    list->setCurrentRow(FindEntry(list, entryData));
    selectingFromCode_ = false;
}

int QtWindow::Selected(int id) const
{
    QWidget* control = FindControl(*this, id);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return EntryData(combo, combo->currentIndex());
    const auto* list = Control<QListWidget>(*this, id);
    return EntryData(list, list->currentRow());
}

void QtWindow::SetColumns(int id, const std::vector<std::string>& titles)
{
    Control<TableControl>(*this, id)->setColumns(titles);
}

void QtWindow::SetRows(int id, const std::vector<window::TableRow>& rows)
{
    // The flag, together with TableControl's own signal blocking, keeps the refill from reaching
    // OnChoose.
    selectingFromCode_ = true;
    Control<TableControl>(*this, id)->setRows(rows);
    selectingFromCode_ = false;
}

void QtWindow::SelectRows(int id, const std::vector<int>& rows)
{
    selectingFromCode_ = true;
    Control<TableControl>(*this, id)->selectRows(rows);
    selectingFromCode_ = false;
}

std::vector<int> QtWindow::SelectedRows(int id) const
{
    return Control<TableControl>(*this, id)->selectedRows();
}

std::string QtWindow::Caption() const
{
    return windowTitle().toStdString();
}

void QtWindow::SetCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

// Nothing to do here; the main window overrides it.
void QtWindow::EnableCommand(int, bool) { }

void QtWindow::Close(int result)
{
    // done() ends exec with this result without going through reject, so MayClose is not asked.
    done(result);
}

void QtWindow::ShowMessage(const window::Message& message)
{
    qt::ShowMessage(this, message);
}

int QtWindow::Ask(const window::Question& question)
{
    return qt::Ask(this, question);
}

std::optional<std::string> QtWindow::ChooseSaveFile()
{
    const QString path = qt::ChooseSaveFile(this);
    if (path.isEmpty())
        return std::nullopt;
    // Returned as the bytes QFile::encodeName gives for the file system, not as the QString's
    // text.
    return QFile::encodeName(path).toStdString();
}

int QtWindow::RunDialog(window::DialogKind kind, window::DialogLogic& logic)
{
    // The child dialog lives on the stack for the length of its modal loop, with this window as
    // its parent.
    QtWindow dialog(window::LoadDialogTemplate(window::TemplateName(kind)), logic, this);
    // OnInit runs before exec, so the logic fills the controls before the dialog is shown.
    dialog.logic().OnInit(dialog);
    // Returns the value given to Close, or QDialog::Rejected when the close box passes MayClose.
    return dialog.exec();
}

} // namespace velmar::qt
