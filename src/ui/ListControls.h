#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QListWidget;

// Lists whose entries carry an integer beside their text (Qt::UserRole), as
// the windows use them: a sorted list inserts each entry in Chinese
// collation order, so that an entry's position says nothing and every
// look-up goes by that integer. "No selection" (index -1) is a state of its
// own, and adding entries never selects one.
namespace velmar::ui {

void SetSorted(QComboBox* list, bool sorted);
void SetSorted(QListWidget* list, bool sorted);

// Adds an entry, in collation order when the list is sorted, at the end
// otherwise. Returns its position.
int AddEntry(QComboBox* list, const QString& text, int data);
int AddEntry(QListWidget* list, const QString& text, int data);

// The integer of the entry at a position; -1 for position -1.
int EntryData(const QComboBox* list, int index);
int EntryData(const QListWidget* list, int index);

// The integer of the selected entry, or -1 when none is selected.
int SelectedData(const QComboBox* list);

// The first position whose entry carries data, or -1.
int FindEntry(const QComboBox* list, int data);

// Drops the selection, then selects the first entry that carries data, if
// any. Like every selection made from code, it runs no user handler.
void SelectEntry(QComboBox* list, int data);

// The user chose the entry carrying wanted while the window shows shown:
// the list names shown while mayLeave asks whether it may be replaced, and
// again when it may not (false); true, with wanted selected, when it may.
bool SelectAfterAsking(QComboBox* list, int shown, int wanted, const std::function<bool()>& mayLeave);

} // namespace velmar::ui
