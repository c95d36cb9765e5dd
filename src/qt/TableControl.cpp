#include "qt/TableControl.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace velmar::qt {

TableControl::TableControl(QWidget* parent)
    : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false); // Tab goes on to the next control
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { emit rowActivated(rowData(row)); });
}

void TableControl::setColumns(const std::vector<std::string>& titles)
{
    const bool first = columnCount() == 0;
    setColumnCount(static_cast<int>(titles.size()));
    QStringList labels;
    for (const std::string& title : titles)
        labels.append(QString::fromStdString(title));
    setHorizontalHeaderLabels(labels);
    if (!first)
        return;
    // Wide enough for its title with a sort mark, and for a few digits.
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column,
                       std::max(metrics.horizontalAdvance(labels[column] + QStringLiteral(" ▼")),
                                metrics.horizontalAdvance(QStringLiteral("00000")))
                           + 12);
}

void TableControl::setRows(const std::vector<window::TableRow>& rows)
{
    const QSignalBlocker quiet(this);
    setUpdatesEnabled(false);
    clearSelection();
    setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const window::TableRow& given = rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < columnCount() && column < static_cast<int>(given.cells.size()); ++column) {
            auto* item = new QTableWidgetItem(QString::fromStdString(given.cells[static_cast<std::size_t>(column)]));
            if (column == 0)
                item->setData(Qt::UserRole, given.data);
            setItem(row, column, item);
        }
    }
    setUpdatesEnabled(true);
}

void TableControl::selectRows(const std::vector<int>& rowsData)
{
    const QSignalBlocker quiet(this);
    clearSelection();
    QItemSelection selection;
    for (int row = 0; row < rowCount(); ++row)
        if (std::find(rowsData.begin(), rowsData.end(), rowData(row)) != rowsData.end())
            selection.select(model()->index(row, 0), model()->index(row, columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::Select);
}

std::vector<int> TableControl::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    std::vector<int> shown;
    for (const int row : rows)
        shown.push_back(rowData(row));
    return shown;
}

int TableControl::rowData(int row) const
{
    const QTableWidgetItem* first = item(row, 0);
    return first ? first->data(Qt::UserRole).toInt() : -1;
}

void TableControl::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit rowActivated(rowData(currentRow()));
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace velmar::qt
