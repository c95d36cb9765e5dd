#include "ui/ListControls.h"

#include "ui/NameOrder.h"

#include <QCollator>
#include <QComboBox>
#include <QListWidget>
#include <QLocale>
#include <QStringView>

#include <algorithm>

namespace velmar::ui {

namespace {

const char* const sortedProperty = "velmarSorted";

const QCollator& ChineseCollator()
{
    static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    return collator;
}

// The rank of one of the reference tables' names in collation order, or -1
// for any other text. The lists show those names nearly always; ranking them
// at build time keeps the collation data (megabytes of it for Chinese) out
// of memory.
int FixedRank(const QString& text)
{
    const RankedName* end = rankedNames + rankedNameCount;
    const auto textOf = [](const RankedName& name) { return QStringView(rankedNamePool + name.offset, name.length); };
    const RankedName* found
        = std::lower_bound(rankedNames, end, text, [&textOf](const RankedName& name, const QString& wanted) {
              return textOf(name).compare(wanted) < 0;
          });
    return found != end && textOf(*found) == text ? found->rank : -1;
}

// Whether an entry collates before a text, or equal to it; textRank is the
// text's FixedRank.
bool NotAfter(const QString& entry, const QString& text, int textRank)
{
    if (textRank >= 0) {
        const int entryRank = FixedRank(entry);
        if (entryRank >= 0)
            return entryRank <= textRank;
    }
    return ChineseCollator().compare(entry, text) <= 0;
}

// The position at which text goes in a sorted list: after every entry that
// does not collate after it, so that equal names keep the order they came in.
template <class TextAt>
int SortedPosition(int count, const QString& text, TextAt textAt)
{
    const int rank = FixedRank(text);
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (NotAfter(textAt(middle), text, rank))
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
