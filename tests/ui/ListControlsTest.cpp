/*
 * Tests the list helpers on Qt combo boxes and list widgets. A sorted list places each entry by
 * Chinese-locale collation and keeps its data beside its text, while an unsorted one appends.
 * Look-ups and selections go by data, and selecting from code emits no activated signal. Texts and
 * Data read a combo box's items in shown order for the comparisons.
 */
#include "ui/ListControls.h"

#include "ui/FixedNames.h"

#include <QCollator>
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace velmar::ui;

namespace {

QStringList Texts(const QComboBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.itemText(i));
    return texts;
}

// Reads each row through EntryData, one of the helpers under test, in row order.
QList<int> Data(const QComboBox& list)
{
    QList<int> data;
    for (int i = 0; i < list.count(); ++i)
        data.append(EntryData(&list, i));
    return data;
}

} // namespace

class ListControlsTest : public QObject {
    Q_OBJECT

private slots:
    void sortedListInsertsInChineseOrder()
    {
        QComboBox list;
        SetSorted(&list, true);
        AddEntry(&list, QStringLiteral("刘备"), 1);
        AddEntry(&list, QStringLiteral("曹操"), 2);
        AddEntry(&list, QStringLiteral("阿会喃"), 3);
        AddEntry(&list, QStringLiteral("张飞"), 4);
        AddEntry(&list, QStringLiteral("曹仁"), 5);
        // The expected order follows the pinyin readings 阿 (a), 曹 (cao), 刘 (liu), 张 (zhang); the
        // two 曹 names are ordered by their second characters.
        QCOMPARE(Texts(list),
                 (QStringList{QStringLiteral("阿会喃"), QStringLiteral("曹操"), QStringLiteral("曹仁"),
                              QStringLiteral("刘备"), QStringLiteral("张飞")}));
        // Each value moved with its text: 阿会喃, added with 3, comes first.
        QCOMPARE(Data(list), (QList<int>{3, 2, 5, 1, 4}));
        // Adding entries leaves nothing selected, and SelectedData reports that as -1.
        QCOMPARE(list.currentIndex(), -1);
        QCOMPARE(SelectedData(&list), -1);
    }

    // The reference tables' names are ranked when the program is built; a
    // sorted list must still come out in the order the collation gives at
    // run time, with texts that are no table's name among them.
    void tableNamesAndOtherTextsSortAsTheCollationSays()
    {
        QStringList names = FixedNames();
        // Guards against an empty or partial name list, which would make the comparison prove
        // little.
        QVERIFY(names.size() > 300);
        // Not in any table: a general ID the table lacks, Latin letters, a
        // name with a trailing blank, text between two table names.
        names << QStringLiteral("#300") << QStringLiteral("abc") << QStringLiteral("曹操 ") << QStringLiteral("曹")
              << QStringLiteral("张飞飞");
        QComboBox combo;
        QListWidget list;
        SetSorted(&combo, true);
        SetSorted(&list, true);
        for (int i = 0; i < names.size(); ++i) {
            AddEntry(&combo, names[i], i);
            AddEntry(&list, names[i], i);
        }
        QStringList expected = names;
        const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        // stable_sort keeps texts that collate equal in the order they were added.
        std::stable_sort(expected.begin(), expected.end(),
                         [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        QCOMPARE(Texts(combo), expected);
        for (int i = 0; i < list.count(); ++i)
            QCOMPARE(list.item(i)->text(), expected[i]);
    }

    void unsortedListsAppendAndKeepBlanks()
    {
        QComboBox combo;
        AddEntry(&combo, QStringLiteral("邺  "), 6);
        AddEntry(&combo, QStringLiteral("北平"), 1);
        QCOMPARE(Texts(combo), (QStringList{QStringLiteral("邺  "), QStringLiteral("北平")}));

        QListWidget list;
        // AddEntry returns the row the entry went to; in an unsorted list that is the next row at
        // the end.
        QCOMPARE(AddEntry(&list, QStringLiteral("火箭  "), 1), 0);
        QCOMPARE(AddEntry(&list, QStringLiteral("命疗术 "), 0), 1);
        QCOMPARE(list.item(0)->text(), QStringLiteral("火箭  "));
        QCOMPARE(EntryData(&list, 1), 0);
        // An index past the last row gives -1.
        QCOMPARE(EntryData(&list, 2), -1);
    }

    // Two generals of the same name in a sorted list differ only by their data.
    void lookUpsGoByData()
    {
        QComboBox list;
        SetSorted(&list, true);
        AddEntry(&list, QStringLiteral("张飞"), 9);
        AddEntry(&list, QStringLiteral("曹操"), 5);
        AddEntry(&list, QStringLiteral("张飞"), 2);
        // Equal names keep insertion order, so the later 张飞 (data 2) sits after the earlier one
        // (data 9), and both come after 曹操.
        QCOMPARE(FindEntry(&list, 2), 2);
        QCOMPARE(FindEntry(&list, 9), 1);
        QCOMPARE(FindEntry(&list, 7), -1);

        SelectEntry(&list, 2);
        QCOMPARE(SelectedData(&list), 2);
        // Selecting data that no entry has clears the selection rather than keeping the old one.
        SelectEntry(&list, 7);
        QCOMPARE(list.currentIndex(), -1);
        QCOMPARE(EntryData(&list, -1), -1);
    }

    void selectingFromCodeRunsNoHandler()
    {
        QComboBox list;
        AddEntry(&list, QStringLiteral("甲"), 1);
        AddEntry(&list, QStringLiteral("乙"), 2);
        QSignalSpy activated(&list, &QComboBox::activated);
        SelectEntry(&list, 2);
        SelectEntry(&list, 1);
        QCOMPARE(activated.count(), 0);
        QCOMPARE(SelectedData(&list), 1);
    }
};

QTEST_MAIN(ListControlsTest)
#include "ListControlsTest.moc"
