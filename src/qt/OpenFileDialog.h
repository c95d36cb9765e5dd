#pragma once

#include <QFileIconProvider>
#include <QString>

#include <functional>

class QWidget;

namespace velmar::qt {

// The open-file dialog's file types in the editor's language: Qt names a
// folder in English even with its Chinese texts installed, and the system
// takes "*.sav" files for another program's data.
class SaveFileIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override;
};

// Asks for a save file to open with the platform's open-file dialog.
// Returns its full path, or an empty string when the user cancels.
QString ChooseSaveFile(QWidget* parent);

// Replaces the dialog, so that a test can give the next file name; an empty
// chooser brings back the real dialog.
using SaveFileChooser = std::function<QString(QWidget* parent)>;
void SetSaveFileChooser(SaveFileChooser chooser);

} // namespace velmar::qt
