#include "MainWindowDriver.h"

using namespace velmar;
using namespace velmar::test;
using namespace velmar::ui;
namespace Id = velmar::MainWindowId;

// The tactic list: the picks into its slots, and what a Save writes of it.
class MainWindowTacticsTest : public QObject, protected MainWindowDriver {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    // Part of a run of picks, with the tactic list and the cursor after it.
    void tacticPicksFollowTheCursor()
    {
        Fixture fixture;
        const int a = 1, b = 2, c = 3;
        SetTactics(fixture.bytes, a, {11, 12, 0, 0});
        SetTactics(fixture.bytes, b, {21, 0, 0, 0});
        SetTactics(fixture.bytes, c, {31, 0, 0, 0});
        openByDialog(writeSave(fixture.bytes));
        const int a1 = TacticRecord(11), a2 = TacticRecord(12), b1 = TacticRecord(21), c1 = TacticRecord(31);
        const int p1 = 19, p2 = 20, p3 = 21, p4 = 22, p5 = 23, p6 = 24, p7 = 25;

        struct Step {
            int select; // a general to select first, or 0
            int pick;
            QList<int> list;
            int cursor;
        };
        const Step steps[] = {
            {a, p1, {a1, a2, p1}, 2}, {0, p2, {a1, a2, p1, p2}, 3}, {0, p3, {p3, a2, p1, p2}, 0}, {b, p4, {b1, p4}, 1},
            {0, p5, {b1, p4, p5}, 2}, {c, p6, {c1, p6}, 3},         {0, p7, {p7, p6}, 0},
        };
        QVERIFY(!state_->tacticCursor);
        for (const Step& step : steps) {
            if (step.select) {
                if (step.select != a)
                    recorder_->answer({QStringLiteral("不保存")}); // the picks were not saved
                selectGeneral(step.select);
            }
            choose(Id::tacticPicker, step.pick);
            QCOMPARE(tacticRecords(), step.list);
            QVERIFY(state_->tacticCursor);
            QCOMPARE(int(*state_->tacticCursor), step.cursor);
        }
        QCOMPARE(tacticNames().first(), TacticName(p7));
        QVERIFY(recorder_->messages().isEmpty());
    }

    void firstPickOfTheRun_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QList<int>>("list");
        QTest::newRow("empty list") << QList<int>{0, 0, 0, 0} << QList<int>{19};
        QTest::newRow("full list") << QList<int>{11, 12, 13, 14} << QList<int>{19, 1, 2, 3};
    }

    void firstPickOfTheRun()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QList<int>, list);
        Fixture fixture;
        SetTactics(fixture.bytes, 1, {codes[0], codes[1], codes[2], codes[3]});
        openByDialog(writeSave(fixture.bytes));
        selectGeneral(1);
        choose(Id::tacticPicker, 19);
        QCOMPARE(tacticRecords(), list);
    }

    void tacticCursorOutlivesTheSave()
    {
        Fixture fixture;
        SetTactics(fixture.bytes, 1, {11, 0, 0, 0});
        SetTactics(fixture.bytes, 2, {11, 12, 13, 0});
        const std::string first = writeSave(fixture.bytes, "first.sav");
        const std::string second = writeSave(fixture.bytes, "second.sav");
        openByDialog(first);
        selectGeneral(1);
        choose(Id::tacticPicker, 19); // slot 1
        choose(Id::tacticPicker, 19); // slot 2, the same tactic a second time
        QCOMPARE(tacticRecords(), (QList<int>{0, 19, 19}));

        recorder_->answer({QStringLiteral("不保存")});
        openByDialog(second);
        QCOMPARE(int(*state_->tacticCursor), 2);
        selectGeneral(2);
        choose(Id::tacticPicker, 20); // slot 3
        QCOMPARE(tacticRecords(), (QList<int>{0, 1, 2, 20}));
    }

    // A code without a tactic before one with a tactic: the list closes up,
    // but saving the list as shown gives back the four codes.
    void savingKeepsTacticCodesWithoutRecords_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("unknown first") << QList<int>{0, 12, 99, 13};
        QTest::newRow("unknown between") << QList<int>{12, 99, 13, 0};
        QTest::newRow("unknown last") << QList<int>{12, 13, 99, 98};
    }

    void savingKeepsTacticCodesWithoutRecords()
    {
        QFETCH(QList<int>, codes);
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::array<int, 4> stored = {codes[0], codes[1], codes[2], codes[3]};
        SetTactics(fixture.bytes, slot, stored);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        QCOMPARE(tacticRecords(), (QList<int>{TacticRecord(12), TacticRecord(13)}));
        click(Id::saveButton);
        click(Id::saveButton);
        QCOMPARE(TacticsOf(closeAndRead(path), slot), stored);
    }

    // Once a pick has changed the list, entry i goes to slot i again.
    void pickedListIsSavedEntryByEntry()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        SetTactics(fixture.bytes, slot, {0, 12, 99, 13});
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        choose(Id::tacticPicker, 19); // code 50, after the two shown
        click(Id::saveButton);
        QCOMPARE(TacticsOf(closeAndRead(path), slot), (std::array<int, 4>{12, 13, 50, 13}));
    }
};

QTEST_MAIN(MainWindowTacticsTest)
#include "MainWindowTacticsTest.moc"
