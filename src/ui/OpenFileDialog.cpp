/*
 * Asks for a save file with Qt's open dialog unless a chooser has been set, in which case
 * ChooseSaveFile returns what the chooser gives. The icon provider gives folders and .sav files
 * their own type names in the dialog's list.
 */
#include "ui/OpenFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace velmar::ui {

namespace {

SaveFileChooser& Chooser()
{
    // A function-local static, so that a chooser set before the first call is not lost to
    // initialization order.
    static SaveFileChooser chooser;
    return chooser;
}

} // namespace

QString SaveFileIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QStringLiteral("文件夹");
    if (info.suffix().compare(QLatin1String("sav"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Velmar存档文件");
    return QFileIconProvider::type(info);
}

QString ChooseSaveFile(QWidget* parent)
{
    // A non-empty chooser replaces the dialog entirely.
    if (Chooser())
        return Chooser()(parent);
    SaveFileIconProvider icons; // outlives the dialog, which does not own it
    QFileDialog dialog(parent, QStringLiteral("打开存档文件"));
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Velmar存档文件(*.sav)"));
    dialog.setDefaultSuffix(QStringLiteral("sav"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string when no file was selected.
    return dialog.selectedFiles().value(0);
}

void SetSaveFileChooser(SaveFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

} // namespace velmar::ui
