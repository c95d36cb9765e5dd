#include "qt/QtMainWindow.h"

#include "qt/LocalPath.h"
#include "qt/Resources.h"
#include "window/WindowMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>

namespace velmar::qt {

namespace {

const QString uriListType = QStringLiteral("text/uri-list");

} // namespace

QtMainWindow::QtMainWindow(window::DialogLogic& logic, QWidget* parent)
    : QtWindow(window::LoadDialogTemplate("main-window"), logic, parent)
{
    setWindowIcon(WindowIcon());
    BuildWindowMenu();
    // Alt+Space opens the window menu from whichever control has the focus,
    // and that control never sees the key (no space typed, no box toggled).
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(menuKey, &QShortcut::activated, this, [this] { windowMenu_->popup(mapToGlobal(QPoint(0, 0))); });
    // The menu's keys: every key press in the window is seen before the
    // control with the focus takes it, and the logic says what it means.
    qApp->installEventFilter(this);
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || control->window() != this)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() < Qt::Key_A || key->key() > Qt::Key_Z)
        return false;
    window::KeyPress press;
    press.key = static_cast<char>('A' + (key->key() - Qt::Key_A));
    press.control = key->modifiers().testFlag(Qt::ControlModifier);
    press.shift = key->modifiers().testFlag(Qt::ShiftModifier);
    press.alt = key->modifiers().testAnyFlags(Qt::AltModifier | Qt::MetaModifier);
    press.inEdit = qobject_cast<QLineEdit*>(focusWidget()) != nullptr;
    const int command = window::MenuCommandOfKey(press);
    if (command == 0)
        return false;
    logic().OnCommand(command);
    return true;
}

void QtMainWindow::BuildWindowMenu()
{
    // The window manager's own menu cannot take items of ours, so the window
    // has a menu of its own with the commands the window system carries out.
    windowMenu_ = new QMenu(this);
    windowMenu_->setFont(font());
    const auto add = [this](const QString& text, int command, const QString& keys = {}) {
        QAction* action = windowMenu_->addAction(text);
        action->setData(command);
        if (!keys.isEmpty()) {
            // Shown; the window's key filter carries it out.
            action->setShortcut(QKeySequence(keys));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(action, &QAction::triggered, this, [this, command] { OnSysCommand(command); });
    };
    add(QStringLiteral("最小化(&N)"), SysCommand::minimize);
    add(QStringLiteral("关闭(&C)"), SysCommand::close);
    for (const window::MenuEntry& entry : window::WindowMenuEntries()) {
        if (entry.command == 0)
            windowMenu_->addSeparator();
        else
            add(QString::fromStdString(entry.text), entry.command, QString::fromStdString(entry.keys));
    }
}

void QtMainWindow::EnableCommand(int command, bool enabled)
{
    for (QAction* action : windowMenu_->actions())
        if (action->data().toInt() == command)
            action->setEnabled(enabled);
}

void QtMainWindow::OnSysCommand(int command)
{
    if (command == SysCommand::minimize)
        showMinimized();
    else if (command == SysCommand::close)
        reject();
    else
        logic().OnCommand(command);
}

void QtMainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // Reaches the window only from its background: labels and group boxes
    // let the click through, the other controls keep their own.
    windowMenu_->popup(event->globalPos());
}

void QtMainWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape never closes the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QtWindow::keyPressEvent(event);
}

// The drop's own bytes are read, not Qt's URLs of them, which lose a path's
// bytes that are not UTF-8.
void QtMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (FirstLocalFile(event->mimeData()->data(uriListType)))
        event->acceptProposedAction();
}

void QtMainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<std::string> path = FirstLocalFile(event->mimeData()->data(uriListType));
    if (!path)
        return;
    event->acceptProposedAction();
    logic().OnDrop(*path);
}

} // namespace velmar::qt
