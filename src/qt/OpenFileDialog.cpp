#include "qt/OpenFileDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

#include <algorithm>

namespace velmar::qt {

namespace {

SaveFileChooser& Chooser()
{
    static SaveFileChooser chooser;
    return chooser;
}

const QString saveFileType = QStringLiteral("Velmar存档文件");

// Qt sizes the list's size, type and date columns for short English texts;
// they get room for the texts they show here, with a character to spare on
// each side, so that none is cut short, and the dialog grows by as much.
void WidenColumns(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QTreeView*>();
    if (!list)
        return;
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    const QLocale locale = QLocale::system();
    const QString widest[] = {
        QString(),
        locale.formattedDataSize(999'999'999),
        saveFileType,
        locale.toString(QDateTime(QDate(2000, 12, 28), QTime(22, 22)), QLocale::ShortFormat),
    };
    int added = 0;
    for (int column = 1; column < header->count() && column < int(std::size(widest)); ++column) {
        const int needed = metrics.horizontalAdvance(widest[column]) + 2 * metrics.averageCharWidth();
        added += std::max(0, needed - header->sectionSize(column));
        header->resizeSection(column, std::max(header->sectionSize(column), needed));
    }
    const QSize size = dialog.sizeHint();
    dialog.resize(size.width() + added, size.height());
}

} // namespace

QString SaveFileIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QStringLiteral("文件夹");
    if (info.suffix().compare(QLatin1String("sav"), Qt::CaseInsensitive) == 0)
        return saveFileType;
    return QFileIconProvider::type(info);
}

QString ChooseSaveFile(QWidget* parent)
{
    if (Chooser())
        return Chooser()(parent);
    SaveFileIconProvider icons; // outlives the dialog, which does not own it
    QFileDialog dialog(parent, QStringLiteral("打开存档文件"));
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Velmar存档文件(*.sav)"));
    dialog.setDefaultSuffix(QStringLiteral("sav"));
    WidenColumns(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void SetSaveFileChooser(SaveFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

} // namespace velmar::qt
