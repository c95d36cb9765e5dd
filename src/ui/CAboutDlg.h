#pragma once

#include <QDialog>

namespace velmar::ui {

// The About box: the editor's name and release, how to use it and what can
// go wrong. It reads and changes nothing; OK, Enter, Escape and the close box
// all end it.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// Builds the About box over the window, runs it modally and destroys it.
void ShowAboutBox(QWidget* window);

} // namespace velmar::ui
