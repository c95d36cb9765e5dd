#pragma once

#include "window/Window.h"

#include <vector>

class QComboBox;
class QListWidget;

// Lists whose entries carry an integer beside their text (Qt::UserRole), as
// the windows use them: the entries stand in the order the logic gives, and
// every look-up goes by that integer. "No selection" (index -1) is a state of
// its own, and filling a list never selects an entry.
namespace velmar::qt {

void SetEntries(QComboBox* list, const std::vector<window::ListEntry>& entries);
void SetEntries(QListWidget* list, const std::vector<window::ListEntry>& entries);

// The integer of the entry at a position; -1 for position -1.
int EntryData(const QComboBox* list, int index);
int EntryData(const QListWidget* list, int index);

// The first position whose entry carries data, or -1.
int FindEntry(const QComboBox* list, int data);
int FindEntry(const QListWidget* list, int data);

} // namespace velmar::qt
