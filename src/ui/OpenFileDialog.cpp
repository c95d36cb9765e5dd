#include "ui/OpenFileDialog.h"

#include <QFileDialog>

namespace velmar::ui {

namespace {

SaveFileChooser& Chooser()
{
    static SaveFileChooser chooser;
    return chooser;
}

} // namespace

QString ChooseSaveFile(QWidget* parent)
{
    if (Chooser())
        return Chooser()(parent);
    QFileDialog dialog(parent, QStringLiteral("打开存档文件"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Velmar存档文件(*.sav)"));
    dialog.setDefaultSuffix(QStringLiteral("sav"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void SetSaveFileChooser(SaveFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

} // namespace velmar::ui
