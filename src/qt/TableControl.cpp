/*
 * Shows rows of cell texts, each carrying an integer, in a read-only table with whole-row
 * selection. TableRows holds the rows and column titles exactly as given and converts a cell to a
 * QString only when it is asked for. PlainCellDelegate paints each cell as plain, elided text.
 * TableControl wires the two together and translates between row positions and each row's integer.
 * It emits selectedRowsChanged only for selection changes not made by setRows or selectRows, and
 * it emits rowActivated with a row's integer on a double click or Enter.
 */
#include "qt/TableControl.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace velmar::qt {

// The table's rows as the logic gave them, and its column titles.
class TableRows : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The model is flat: a valid parent has no child rows.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(titles_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display role is answered, so alignment, font and colours fall back to the
        // view's defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return cellText(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The vertical header is hidden, so only horizontal titles are answered; an out-of-range
        // section gets an empty variant.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= titles_.size())
            return {};
        return titles_[section];
    }

    QString cellText(int row, int column) const
    {
        // A row shorter than the column count shows blanks: a row with 2 cells in a 4-column table
        // leaves columns 2 and 3 empty.
        if (row < 0 || row >= static_cast<int>(rows_.size()))
            return {};
        const std::vector<std::string>& cells = rows_[static_cast<std::size_t>(row)].cells;
        return column >= 0 && column < static_cast<int>(cells.size())
            ? QString::fromStdString(cells[static_cast<std::size_t>(column)])
            : QString();
    }

    int rowData(int row) const
    {
        // A row position outside the table gives -1.
        return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].data : -1;
    }

    void setTitles(QStringList titles)
    {
        // With the same count, the titles are swapped in place and only the header repaints, so
        // the rows and the column widths stay as they are.
        if (titles.size() == titles_.size()) {
            titles_ = std::move(titles);
            // For 3 titles the changed sections are 0 to 2.
            emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(titles_.size()) - 1);
            return;
        }
        // A different count changes the columns, which needs a full reset.
        beginResetModel();
        titles_ = std::move(titles);
        endResetModel();
    }

    // Rows removed and inserted, not a reset: a reset would also give the
    // columns back their first widths.
    void setRows(const std::vector<window::TableRow>& rows)
    {
        // Skipped when empty: with no rows, the last index would be -1, which is below the first.
        if (!rows_.empty()) {
            beginRemoveRows({}, 0, static_cast<int>(rows_.size()) - 1);
            rows_.clear();
            endRemoveRows();
        }
        if (!rows.empty()) {
            beginInsertRows({}, 0, static_cast<int>(rows.size()) - 1);
            // The rows are copied whole; their texts are not converted until they are drawn.
            rows_ = rows;
            endInsertRows();
        }
    }

private:
    QStringList titles_;
    std::vector<window::TableRow> rows_;
};

namespace {

// Draws a cell's text, on the selection's colour when selected. The
// table's cells are short texts without icons, checks or edits; the
// style's general item drawing, made for every visible cell, was most of
// the table's first paint.
class PlainCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Disabled takes priority; otherwise the active window draws in Normal colours and any
        // other window draws in Inactive ones.
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                                   : QPalette::Inactive;
        const bool selected = option.state & QStyle::State_Selected;
        // The highlight is painted before the text, which then takes the highlighted-text colour.
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        // 4 pixels on each side: a 100-pixel cell leaves 92 pixels for the text.
        const int margin = 4;
        const int width = option.rect.width() - 2 * margin;
        const QFontMetrics& metrics = option.fontMetrics;
        QString text = index.data(Qt::DisplayRole).toString();
        // The exact elision runs only when the rough estimate overflows, so a text that fits is
        // never shaped.
        if (RoughWidth(metrics, text) > width)
            text = metrics.elidedText(text, Qt::ElideRight, width);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // Centres the font's line height in the cell: top 20, height 22, line height 16 and ascent
        // 13 give a baseline at 20 + 3 + 13 = 36.
        const int baseline = option.rect.top() + (option.rect.height() - metrics.height()) / 2 + metrics.ascent();
        painter->drawText(QPoint(option.rect.left() + margin, baseline), text);
        if (option.state & QStyle::State_HasFocus) {
            // Where the keyboard is, as the style shows it.
            QStyleOptionFocusRect focus;
            // Copies the shared option fields (rect, state, palette) into the focus option.
            focus.QStyleOption::operator=(option);
            // Tells the style what lies behind the frame, so it can draw the frame in a
            // contrasting colour.
            focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            const QWidget* view = option.widget;
            (view ? view->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view);
        }
    }

private:
    // The text's width from its characters' advances, without shaping it
    // as a whole: the cells hold names and numbers, which no shaping makes
    // wider; a little more for the odd kerning.
    static int RoughWidth(const QFontMetrics& metrics, const QString& text)
    {
        // Starts at 1, as the spare pixel for kerning.
        int width = 1;
        for (const QChar c : text)
            width += metrics.horizontalAdvance(c);
        return width;
    }
};

} // namespace

TableControl::TableControl(QWidget* parent)
    : QTableView(parent)
    , rows_(new TableRows(this))
{
    // The model is parented to the table, which owns it.
    setModel(rows_);
    setItemDelegate(new PlainCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false); // Tab goes on to the next control
    verticalHeader()->hide();
    // Fixed row heights of the line height plus 4, so no row is measured for its contents.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    // Selecting rows leaves the header titles unhighlighted.
    horizontalHeader()->setHighlightSections(false);
    // Passes the row's integer, not its position.
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowActivated(rowData(index.row())); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // QSignalBlocker in setRows and selectRows blocks only this widget; the selection model
        // still signals, so this check is what keeps selectedRowsChanged quiet during them.
        if (!signalsBlocked())
            emit selectedRowsChanged();
    });
}

void TableControl::setColumns(const std::vector<std::string>& titles)
{
    // Widths are set only on the first call; later calls keep widths the user has dragged.
    const bool first = columnCount() == 0;
    QStringList labels;
    for (const std::string& title : titles)
        labels.append(QString::fromStdString(title));
    rows_->setTitles(labels);
    if (!first)
        return;
    // Wide enough for its title with a sort mark, and for a few digits.
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    // The width of five digits is the floor for every column.
    const int digits = metrics.horizontalAdvance(QStringLiteral("00000"));
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, std::max(metrics.horizontalAdvance(labels[column] + QStringLiteral(" ▼")), digits) + 12);
}

void TableControl::setRows(const std::vector<window::TableRow>& rows)
{
    const QSignalBlocker quiet(this);
    // No selectedRowsChanged is emitted here.
    rows_->setRows(rows); // the rows removed take their selection with them
}

void TableControl::selectRows(const std::vector<int>& rowsData)
{
    const QSignalBlocker quiet(this);
    QItemSelection selection;
    // Each row whose integer appears in rowsData is selected: several rows with the same integer
    // are all selected, and an integer found in no row selects nothing.
    for (int row = 0; row < rowCount(); ++row)
        if (std::find(rowsData.begin(), rowsData.end(), rowData(row)) != rowsData.end())
            selection.select(rows_->index(row, 0), rows_->index(row, columnCount() - 1));
    // ClearAndSelect replaces the old selection, so an empty rowsData clears it.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::vector<int> TableControl::selectedRows() const
{
    std::vector<int> rows;
    // The selection model lists rows in the order they were selected; sorting puts them in display
    // order.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    std::vector<int> shown;
    for (const int row : rows)
        shown.push_back(rowData(row));
    return shown;
}

int TableControl::rowCount() const
{
    return rows_->rowCount();
}

int TableControl::columnCount() const
{
    return rows_->columnCount();
}

int TableControl::rowData(int row) const
{
    return rows_->rowData(row);
}

QString TableControl::cellText(int row, int column) const
{
    return rows_->cellText(row, column);
}

QString TableControl::columnTitle(int column) const
{
    // An out-of-range column gives an empty string.
    return rows_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TableControl::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    // Without a valid current cell, Enter goes to QTableView as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && current.isValid()) {
        emit rowActivated(rowData(current.row()));
        // Accepted, so the key does not go on to the dialog.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace velmar::qt
