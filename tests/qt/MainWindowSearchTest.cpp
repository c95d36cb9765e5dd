/*
 * Qt Test cases for the main window's general search: each test writes a save fixture with chosen
 * general IDs in chosen slots, opens it, types into the search box and clicks the search button.
 * It then checks the general list's selection, the search text and the messages the recorder
 * captured. Qt Test calls init before each test function and cleanup after it, so every test runs
 * between one start and one stop of the driver.
 */
#include "MainWindowDriver.h"

using namespace velmar;
using namespace velmar::test;
using namespace velmar::ui;
namespace Id = velmar::MainWindowId;

// The search of a general by the start of its name.
class MainWindowSearchTest : public QObject, protected MainWindowDriver {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    void searchWithoutASave()
    {
        edit(Id::searchText)->setText(QString());
        click(Id::searchButton);
        QVERIFY(recorder_->messages().isEmpty());
        edit(Id::searchText)->setText(QStringLiteral("张"));
        click(Id::searchButton);
        QCOMPARE(recorder_->take(),
                 QList<UserMessage>{
                     Message(QStringLiteral("没有打开存档文件"), QStringLiteral("提示"), MessageIcon::Information)});
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: none
        const QString noMatch = QStringLiteral("本存档没有该武将的信息");
        // An empty text is the only row that expects no box; every other row expects the not-found
        // message.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("NULL is not searched") << "NULL" << noMatch;
        QTest::newRow("NU") << "NU" << noMatch;
        QTest::newRow("longer than any name") << "诸葛亮诸葛" << noMatch;
        QTest::newRow("a name and a blank") << "张飞 " << noMatch;
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        Fixture fixture;
        // Only slot 2 is changed, so every row's text must fail to match any name the fixture
        // holds.
        SetId(fixture.bytes, 2, 19); // 司马懿; 司马炎 (16) is in no slot
        openByDialog(writeSave(fixture.bytes));
        edit(Id::searchText)->setText(text);
        click(Id::searchButton);
        // On a failed search nothing is selected and the typed text stays in the box unchanged.
        QCOMPARE(combo(Id::generalList)->currentIndex(), -1);
        QCOMPARE(edit(Id::searchText)->text(), text);
        const QList<UserMessage> shown = recorder_->take();
        if (message.isEmpty()) {
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(shown, QList<UserMessage>{Message(message, QStringLiteral("没有找到"), MessageIcon::Information)});
        }
    }

    void searchSelectsTheLowestSlotOfTheFirstMatchingName()
    {
        Fixture fixture;
        // Slot 9 gets the same general as slot 2, so the name matches twice and the lower slot, 2,
        // must win.
        const int id = IdOf(fixture.bytes, 2);
        SetId(fixture.bytes, 9, id);
        openByDialog(writeSave(fixture.bytes));

        const QString name = GeneralName(id);
        edit(Id::searchText)->setText(name);
        click(Id::searchButton);
        QVERIFY(recorder_->messages().isEmpty());
        QCOMPARE(selectedData(Id::generalList), 2);
        QCOMPARE(combo(Id::generalList)->currentText(), name);
        // The loaded record, a filled body total and an enabled save button show that the general
        // was loaded and not just highlighted.
        QCOMPARE(state_->save.currentGeneralBase, General::Record(2));
        QVERIFY(!edit(Id::bodyTotal)->text().isEmpty());
        QVERIFY(enabled(Id::saveButton));
        QCOMPARE(edit(Id::searchText)->text(), name);
    }

    void searchByTheStartOfAName()
    {
        Fixture fixture;
        SetId(fixture.bytes, 1, 57); // 夏侯惇, the first of the 夏侯
        // The save is opened by a drop rather than the dialog, and the search must still find it.
        drop({QString::fromStdString(writeSave(fixture.bytes))});
        edit(Id::searchText)->setText(QStringLiteral("夏侯"));
        click(Id::searchButton);
        QVERIFY(recorder_->messages().isEmpty());
        QCOMPARE(selectedData(Id::generalList), 1);
        QCOMPARE(combo(Id::generalList)->currentText(), QStringLiteral("夏侯惇"));
        QVERIFY(enabled(Id::saveButton));
    }

    // "张" and "司马" find the first general of the name, in table order,
    // that the save holds; "没有找到" only when it holds none of them.
    void searchTakesTheFirstMatchingGeneralInTheSave_data()
    {
        QTest::addColumn<QList<int>>("held"); // pairs of slot and general ID
        QTest::addColumn<int>("found");       // the slot; 0: the not-in-save message
        QTest::newRow("司马懿 but not 司马炎") << QList<int>{2, 19} << 2;
        QTest::newRow("司马炎 before 司马懿 in the table") << QList<int>{3, 19, 5, 16} << 5;
        QTest::newRow("no 司马 at all") << QList<int>{} << 0;
    }

    void searchTakesTheFirstMatchingGeneralInTheSave()
    {
        QFETCH(QList<int>, held);
        QFETCH(int, found);
        Fixture fixture;
        const QString text = QStringLiteral("司马");
        // other is the lowest general ID from 1 whose name does not start with the search text.
        int other = 1;
        while (GeneralName(other).startsWith(text))
            ++other;
        // Every one of the 160 slots holding a 司马 general is overwritten with other, so the rows
        // start from a save holding none.
        for (int slot = 1; slot <= 160; ++slot)
            if (GeneralName(IdOf(fixture.bytes, slot)).startsWith(text))
                SetId(fixture.bytes, slot, other);
        // The row's pairs then place their generals: in the second row, slot 5 gets 16 and slot 3
        // gets 19, and slot 5 is expected because 16 comes first in the table.
        for (qsizetype i = 0; i < held.size(); i += 2)
            SetId(fixture.bytes, held[i], held[i + 1]);
        openByDialog(writeSave(fixture.bytes));
        edit(Id::searchText)->setText(text);
        click(Id::searchButton);
        // A found of 0 expects a box whose text is "没有找到" with no icon, unlike search(), where
        // "没有找到" is the caption.
        if (found == 0) {
            // A box without a caption of its own is captioned with the
            // program's file name, here the test program's.
            QCOMPARE(recorder_->take(),
                     QList<UserMessage>{Message(QStringLiteral("没有找到"), QStringLiteral("MainWindowSearchTest"),
                                                MessageIcon::None)});
            QCOMPARE(combo(Id::generalList)->currentIndex(), -1);
        } else {
            QVERIFY(recorder_->take().isEmpty());
            QCOMPARE(selectedData(Id::generalList), found);
            QCOMPARE(state_->save.currentGeneralBase, General::Record(found));
        }
    }
};

// Runs every private slot of the class as a test function.
QTEST_MAIN(MainWindowSearchTest)
#include "MainWindowSearchTest.moc"
