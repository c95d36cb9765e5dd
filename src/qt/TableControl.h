#pragma once

#include "window/Window.h"

#include <QTableView>

#include <vector>

namespace velmar::qt {

class TableRows;

// A table control: whole rows selected, several at once (Ctrl, Shift,
// Ctrl+A), nothing edited in place; each row carries an integer. A double
// click or Enter on a row activates it. The rows are kept as given and
// made into Qt's texts only as cells are drawn, so that a fill of many rows
// costs what is shown of them.
class TableControl : public QTableView {
    Q_OBJECT
public:
    explicit TableControl(QWidget* parent);

    void setColumns(const std::vector<std::string>& titles);
    void setRows(const std::vector<window::TableRow>& rows);
    void selectRows(const std::vector<int>& rowsData);
    std::vector<int> selectedRows() const;

    int rowCount() const;
    int columnCount() const;
    int rowData(int row) const;
    QString cellText(int row, int column) const;
    QString columnTitle(int column) const;

signals:
    void rowActivated(int rowData);
    // The selection changed other than by setRows or selectRows.
    void selectedRowsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TableRows* rows_;
};

} // namespace velmar::qt
