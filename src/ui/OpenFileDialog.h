#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velmar::ui {

// Asks for a save file to open with the platform's open-file dialog.
// Returns its full path, or an empty string when the user cancels.
QString ChooseSaveFile(QWidget* parent);

// Replaces the dialog, so that a test can give the next file name; an empty
// chooser brings back the real dialog.
using SaveFileChooser = std::function<QString(QWidget* parent)>;
void SetSaveFileChooser(SaveFileChooser chooser);

} // namespace velmar::ui
