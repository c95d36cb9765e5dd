/*
 * Drives a Win32 list view through its messages as a table whose rows each carry an integer in
 * their item parameter. Rows are found and selected by that integer rather than by their index.
 * SetTableColumns and SetTableRows replace the contents, and the selection functions read or set
 * the selection afterwards.
 */
#include "win32/TableControl.h"

#include "win32/WideText.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

namespace velmar::win32 {

void PrepareTable(HWND table)
{
    // A mask of 0 applies the value to every extended style, so any other extended style is
    // cleared.
    SendMessageW(table, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
}

int TableRowData(HWND table, int row)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // On failure the item stays zeroed, so an index past the end reads 0.
    SendMessageW(table, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<int>(item.lParam);
}

std::optional<int> FocusedTableRow(HWND table)
{
    // A starting index of -1 searches from the first row.
    const int row = static_cast<int>(SendMessageW(table, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (row < 0)
        return std::nullopt;
    return TableRowData(table, row);
}

void SetTableColumns(HWND table, const std::vector<std::string>& titles)
{
    const HWND header = reinterpret_cast<HWND>(SendMessageW(table, LVM_GETHEADER, 0, 0));
    const int had = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    // Each deletion shifts the next column into the same index, so deleting at titles.size()
    // repeatedly trims the extras; with 5 columns and 3 titles, index 3 is deleted twice.
    for (int column = static_cast<int>(titles.size()); column < had; ++column)
        SendMessageW(table, LVM_DELETECOLUMN, titles.size(), 0);
    for (int column = 0; column < static_cast<int>(titles.size()); ++column) {
        std::wstring text = Wide(titles[static_cast<std::size_t>(column)]);
        LVCOLUMNW given{};
        given.mask = LVCF_TEXT;
        given.pszText = text.data();
        // Columns that already exist keep their current width; only their title changes.
        if (column < had) {
            SendMessageW(table, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&given));
            continue;
        }
        // Wide enough for its title with a sort mark, and for a few digits.
        const std::wstring widest = text + L" ▼";
        const int width = static_cast<int>(
            std::max(SendMessageW(table, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(widest.c_str())),
                     SendMessageW(table, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(L"00000"))));
        given.mask |= LVCF_WIDTH;
        given.cx = width + 16;
        SendMessageW(table, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&given));
    }
}

void SetTableRows(HWND table, const std::vector<window::TableRow>& rows)
{
    // Redrawing is off while the rows are rebuilt, so the control draws once at the end instead of
    // after each item.
    SendMessageW(table, WM_SETREDRAW, FALSE, 0);
    // Drawn again whatever happens below.
    struct Redraw {
        HWND table;
        ~Redraw()
        {
            SendMessageW(table, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(table, nullptr, TRUE);
        }
    } redraw{table};
    SendMessageW(table, LVM_DELETEALLITEMS, 0, 0);
    // Tells the control how many rows are coming, so it can allocate room for them at once.
    SendMessageW(table, LVM_SETITEMCOUNT, rows.size(), 0);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const window::TableRow& given = rows[row];
        for (std::size_t column = 0; column < given.cells.size(); ++column) {
            std::wstring text = Wide(given.cells[column]);
            LVITEMW item{};
            item.iItem = static_cast<int>(row);
            item.iSubItem = static_cast<int>(column);
            item.pszText = text.data();
            item.mask = LVIF_TEXT;
            // The first column inserts the row with its integer, and the later columns fill that
            // row's cells; a row's first cell must therefore come before its others.
            if (column == 0) {
                item.mask |= LVIF_PARAM;
                item.lParam = given.data;
                if (SendMessageW(table, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0)
                    throw std::runtime_error("a table cannot take more rows");
            } else {
                SendMessageW(table, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
            }
        }
    }
}

void SelectTableRows(HWND table, const std::vector<int>& data)
{
    const int count = static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED;
        // Checks every row against every datum, which takes rows times data comparisons.
        const bool selected = std::find(data.begin(), data.end(), TableRowData(table, row)) != data.end();
        state.state = selected ? static_cast<UINT>(LVIS_SELECTED) : 0u;
        SendMessageW(table, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    }
}

std::vector<int> SelectedTableRows(HWND table)
{
    std::vector<int> data;
    for (int row = static_cast<int>(SendMessageW(table, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         row >= 0;
         row = static_cast<int>(SendMessageW(table, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED)))
        data.push_back(TableRowData(table, row));
    return data;
}

void SelectAllTableRows(HWND table)
{
    LVITEMW all{};
    all.stateMask = LVIS_SELECTED;
    all.state = LVIS_SELECTED;
    // An index of -1 applies the state to all rows.
    SendMessageW(table, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
}

} // namespace velmar::win32
