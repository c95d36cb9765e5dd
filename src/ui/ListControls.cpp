#include "ui/ListControls.h"

#include <QCollator>
#include <QComboBox>
#include <QListWidget>
#include <QLocale>

namespace velmar::ui {

namespace {

const char* const sortedProperty = "velmarSorted";

const QCollator& ChineseCollator()
{
    static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    return collator;
}

// The position at which text goes in a sorted list: after every entry that
// does not collate after it, so that equal names keep the order they came in.
template <class TextAt>
int SortedPosition(int count, const QString& text, TextAt textAt)
{
    const QCollator& collator = ChineseCollator();
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (collator.compare(textAt(middle), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

void SetSorted(QComboBox* list, bool sorted)
{
    list->setProperty(sortedProperty, sorted);
}

void SetSorted(QListWidget* list, bool sorted)
{
    list->setProperty(sortedProperty, sorted);
}

int AddEntry(QComboBox* list, const QString& text, int data)
{
    const int position = list->property(sortedProperty).toBool()
        ? SortedPosition(list->count(), text, [list](int i) { return list->itemText(i); })
        : list->count();
    // A combo box selects the first entry added to an empty list; a list
    // here keeps having no selection.
    const bool noSelection = list->currentIndex() < 0;
    list->insertItem(position, text, data);
    if (noSelection)
        list->setCurrentIndex(-1);
    return position;
}

int AddEntry(QListWidget* list, const QString& text, int data)
{
    const int position = list->property(sortedProperty).toBool()
        ? SortedPosition(list->count(), text, [list](int i) { return list->item(i)->text(); })
        : list->count();
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, data);
    list->insertItem(position, item);
    return position;
}

int EntryData(const QComboBox* list, int index)
{
    if (index < 0 || index >= list->count())
        return -1;
    return list->itemData(index).toInt();
}

int EntryData(const QListWidget* list, int index)
{
    if (index < 0 || index >= list->count())
        return -1;
    return list->item(index)->data(Qt::UserRole).toInt();
}

int SelectedData(const QComboBox* list)
{
    return EntryData(list, list->currentIndex());
}

int FindEntry(const QComboBox* list, int data)
{
    for (int i = 0; i < list->count(); ++i)
        if (EntryData(list, i) == data)
            return i;
    return -1;
}

void SelectEntry(QComboBox* list, int data)
{
    list->setCurrentIndex(-1);
    list->setCurrentIndex(FindEntry(list, data));
}

bool SelectAfterAsking(QComboBox* list, int shown, int wanted, const std::function<bool()>& mayLeave)
{
    SelectEntry(list, shown);
    if (!mayLeave())
        return false;
    SelectEntry(list, wanted);
    return true;
}

} // namespace velmar::ui
