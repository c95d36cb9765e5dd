#pragma once

#include "window/Window.h"

#include <QTableWidget>

#include <vector>

namespace velmar::qt {

// A table control: whole rows selected, several at once (Ctrl, Shift,
// Ctrl+A), nothing edited in place; each row carries an integer (its first
// cell's Qt::UserRole). A double click or Enter on a row activates it.
class TableControl : public QTableWidget {
    Q_OBJECT
public:
    explicit TableControl(QWidget* parent);

    void setColumns(const std::vector<std::string>& titles);
    void setRows(const std::vector<window::TableRow>& rows);
    void selectRows(const std::vector<int>& rowsData);
    std::vector<int> selectedRows() const;
    int rowData(int row) const;

signals:
    void rowActivated(int rowData);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace velmar::qt
