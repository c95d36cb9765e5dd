#pragma once

#include "window/Window.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// A table control on Win32: a report-style list view, whole rows selected,
// several at once, each row carrying an integer (its item's parameter).
namespace velmar::win32 {

// Full-row selection and grid lines, drawn without flicker; once, when the
// window is built.
void PrepareTable(HWND table);

// The column titles: those it had are renamed, the rest added wide enough
// for a title with a sort mark and for a few digits, and any beyond removed.
void SetTableColumns(HWND table, const std::vector<std::string>& titles);
// Replaces the rows; afterwards none is selected. std::runtime_error when
// the control takes no more.
void SetTableRows(HWND table, const std::vector<window::TableRow>& rows);
// Selects the rows carrying these data and no others.
void SelectTableRows(HWND table, const std::vector<int>& data);
// The data of the selected rows, in the order shown.
std::vector<int> SelectedTableRows(HWND table);
// Selects every row (a list view does so on Ctrl+A only when told).
void SelectAllTableRows(HWND table);

// The data of the row at an index, and of the row with the focus, if any.
int TableRowData(HWND table, int row);
std::optional<int> FocusedTableRow(HWND table);

} // namespace velmar::win32
