#include "qt/ListControls.h"

#include <QComboBox>
#include <QListWidget>
#include <QStandardItemModel>

namespace velmar::qt {

void SetEntries(QComboBox* list, const std::vector<window::ListEntry>& entries)
{
    list->clear();
    // The box's own model takes the entries as one insertion, which the box
    // and its list handle once; added one by one, each would be one.
    if (auto* model = qobject_cast<QStandardItemModel*>(list->model())) {
        QList<QStandardItem*> items;
        items.reserve(static_cast<qsizetype>(entries.size()));
        for (const window::ListEntry& entry : entries) {
            auto* item = new QStandardItem(QString::fromStdString(entry.text));
            item->setData(entry.data, Qt::UserRole);
            items.append(item);
        }
        model->invisibleRootItem()->appendRows(items);
    } else {
        for (const window::ListEntry& entry : entries)
            list->addItem(QString::fromStdString(entry.text), entry.data);
    }
    // A combo box selects the first entry added to an empty list; a list
    // here starts with no selection.
    list->setCurrentIndex(-1);
}

void SetEntries(QListWidget* list, const std::vector<window::ListEntry>& entries)
{
    list->clear();
    for (const window::ListEntry& entry : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text));
        item->setData(Qt::UserRole, entry.data);
        list->addItem(item);
    }
    list->setCurrentRow(-1);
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

int FindEntry(const QComboBox* list, int data)
{
    for (int i = 0; i < list->count(); ++i)
        if (EntryData(list, i) == data)
            return i;
    return -1;
}

int FindEntry(const QListWidget* list, int data)
{
    for (int i = 0; i < list->count(); ++i)
        if (EntryData(list, i) == data)
            return i;
    return -1;
}

} // namespace velmar::qt
