#pragma once

#include "qt/QtWindow.h"

#include <optional>
#include <string>

class QMenu;

namespace velmar::qt {

// The editor's main window on Qt: the main template bound to its logic, with
// what only the main window has: the window menu (Alt+Space from any
// control, a right-click on the background) and its keys (as the logic
// reads them: window/WindowMenu.h), files dropped on it, and Escape, which
// closes nothing.
class QtMainWindow : public QtWindow {
    Q_OBJECT
public:
    explicit QtMainWindow(window::DialogLogic& logic, QWidget* parent = nullptr);

    QMenu* windowMenu() const { return windowMenu_; }

    void EnableCommand(int command, bool enabled) override;

    // The window menu's own commands, with the window system's numbers.
    struct SysCommand {
        static constexpr int minimize = 0xF020;
        static constexpr int close = 0xF060;
    };

protected:
    // The window menu's keys, before the control with the focus sees them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildWindowMenu();
    void OnSysCommand(int command);

    QMenu* windowMenu_ = nullptr;
};

} // namespace velmar::qt
