#include "MainWindowDriver.h"
#include "support/QtSameBytes.h"

using namespace velmar;
using namespace velmar::test;
using namespace velmar::ui;
namespace Id = velmar::MainWindowId;

// File errors while loading, reading a general and saving: shown, and survived.
class MainWindowFileErrorsTest : public QObject, protected MainWindowDriver {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    // A read of another general that fails or is refused leaves no general
    // shown, so that no Save can write the old general's values elsewhere.
    void failedReadOfAGeneralLeavesNothingToSave_data()
    {
        QTest::addColumn<bool>("cutShort"); // else the file refuses the record's read
        QTest::newRow("a read fails") << false;
        QTest::newRow("the record is cut short") << true;
    }

    void failedReadOfAGeneralLeavesNothingToSave()
    {
        QFETCH(bool, cutShort);
        Fixture fixture;
        // At 65536 bytes slot 146 is the last one whose ID can be read, and
        // its record is cut short.
        fixture.bytes.resize(65536);
        const int first = fixture.ordinarySlot;
        const int second = cutShort ? 146 : first + 3;
        state_->openFile = test::FaultyOpener(faults_);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        QCOMPARE(combo(Id::generalList)->count(), 146);
        selectGeneral(first);
        QCOMPARE(recorder_->take().size(), 0);

        if (!cutShort) // the record's read, after its seek
            faults_.failAt = faults_.accesses + 2;
        selectGeneral(second);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, MessageIcon::Error);
        faults_.failAt = 0;

        QCOMPARE(combo(Id::generalList)->currentIndex(), -1);
        for (int id : numberEdits)
            QVERIFY(edit(id)->text().isEmpty());
        QCOMPARE(tacticList()->count(), 0);
        for (int id : {Id::itemList, Id::rulerList, Id::cityList})
            QCOMPARE(combo(id)->currentIndex(), -1);
        QVERIFY(!enabled(Id::saveButton));
        click(Id::saveButton);
        QVERIFY(!dialog_->SaveGeneral());
        QCOMPARE(recorder_->take().size(), 1); // the no-general message
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(path)), std::vector<std::int64_t>{});

        // A general read whole can be saved again.
        selectGeneral(first);
        QVERIFY(enabled(Id::saveButton));
        QCOMPARE(state_->save.currentGeneralBase, General::Record(first));
    }

    // A file that was opened but could not be checked or loaded is closed,
    // and the window shows no file, so that nothing is written into it.
    void failedLoadLeavesNoFileOpen_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("checking it is a save") << QStringLiteral("check");
        QTest::newRow("reading the roster") << QStringLiteral("roster");
        QTest::newRow("reading the rulers") << QStringLiteral("rulers");
    }

    void failedLoadLeavesNoFileOpen()
    {
        QFETCH(QString, where);
        const Fixture fixture;
        const std::string first = writeSave(fixture.bytes, "first.sav");
        const std::string second = writeSave(fixture.bytes, "second.sav");
        state_->openFile = test::FaultyOpener(faults_);
        faults_.accesses = 0;
        openByDialog(first);
        const int loadAccesses = faults_.accesses; // the open, the check, the roster, the rulers
        selectGeneral(fixture.ordinarySlot);

        faults_.accesses = 0;
        faults_.failAt = where == QStringLiteral("check") ? 3
            : where == QStringLiteral("roster")           ? 10
                                                          : loadAccesses - 1;
        openByDialog(second);
        QCOMPARE(faults_.accesses, faults_.failAt);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("文件错误"));
        faults_.failAt = 0;

        QVERIFY(!IsOpen(state_->save));
        verifyNoFileShown();
        click(Id::saveButton);
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(second)), std::vector<std::int64_t>{});
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(first)), std::vector<std::int64_t>{});
    }

    void fileErrorInTheMiddleOfASaveIsShownAndSurvived()
    {
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        state_->openFile = test::FaultyOpener(faults_);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        for (int id : numberEdits)
            edit(id)->setText(QStringLiteral("7"));

        // The first write of the save fails: what was written is put back.
        faults_.failAtWrite = faults_.writeAttempts + 1;
        click(Id::saveButton);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("文件错误"));
        QCOMPARE(shown[0].icon, MessageIcon::Error);
        QVERIFY(shown[0].text.contains(QString::fromStdString(path)));
        QVERIFY2(shown[0].text.contains(QStringLiteral("读写磁盘时出错")), qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(QStringLiteral("存档没有被修改")), qPrintable(shown[0].text));
        QVERIFY_SAME_BYTES(fixture.bytes, test::ReadWholeFile(path));
        const std::int64_t record = General::Record(slot);
        QVERIFY(IsOpen(state_->save));

        // The editor carries on: the same save goes through once the file
        // takes writes again.
        faults_.failAtWrite = 0;
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        const ByteVector written = closeAndRead(path);
        for (SaveLayout::Offset field :
             {General::bodyTotal, General::skillCurrent, General::level, General::bigSoldier2})
            QCOMPARE(GetU16(written, record + field), 7);
    }

    // One file error for each kind of handler that reaches the file: a box
    // naming the file, nothing after the failed access, and the window goes
    // on working with the same action once the file behaves.
    void fileErrorInEachHandlerIsShownAndSurvived_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<int>("failAfter"); // accesses that succeed first
        QTest::newRow("load, at the roster's read") << QStringLiteral("load") << 8;
        QTest::newRow("select a general, at the record's read") << QStringLiteral("select") << 1;
        QTest::newRow("search, at the record's read") << QStringLiteral("search") << 1;
        QTest::newRow("save with a move, at its check of the file") << QStringLiteral("saveMove") << 1;
        QTest::newRow("save with a ruler change, before its journal") << QStringLiteral("saveRuler") << 4;
    }

    void fileErrorInEachHandlerIsShownAndSurvived()
    {
        QFETCH(QString, handler);
        QFETCH(int, failAfter);
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        state_->openFile = test::FaultyOpener(faults_);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        QVERIFY(recorder_->take().isEmpty());
        const int rulerBefore = GetI32(fixture.bytes, FieldOf(slot, General::rulerIndex));
        const int otherRuler = (rulerBefore + 1) % RulerCount(fixture.bytes);
        const int otherCity = (GetI32(fixture.bytes, FieldOf(slot, General::cityIndex)) + 1) % 48;
        if (handler.startsWith(QStringLiteral("save")))
            selectGeneral(slot);

        const auto act = [&] {
            if (handler == QStringLiteral("load")) {
                openByDialog(path);
            } else if (handler == QStringLiteral("select")) {
                selectGeneral(slot);
            } else if (handler == QStringLiteral("search")) {
                edit(Id::searchText)->setText(GeneralName(IdOf(fixture.bytes, slot)));
                click(Id::searchButton);
            } else {
                choose(Id::cityList, otherCity);
                if (handler == QStringLiteral("saveRuler"))
                    choose(Id::rulerList, otherRuler);
                click(Id::saveButton);
            }
        };
        faults_.accesses = 0;
        faults_.failAt = failAfter + 1;
        act();
        QVERIFY2(faults_.accesses == failAfter + 1, "the fault was not reached, or accesses went on after it");
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("文件错误"));
        QVERIFY(shown[0].text.contains(QString::fromStdString(path)));
        // A load that failed leaves no file open; the other handlers keep it.
        QCOMPARE(IsOpen(state_->save), handler != QStringLiteral("load"));
        if (handler == QStringLiteral("load"))
            verifyNoFileShown();
        const ByteVector partly = test::ReadWholeFile(path);
        if (handler.startsWith(QStringLiteral("save")))
            QVERIFY_SAME_BYTES(fixture.bytes, partly);

        faults_.failAt = 0;
        act();
        const QList<UserMessage> after = recorder_->take();
        if (handler.startsWith(QStringLiteral("save")))
            QCOMPARE(after, QList<UserMessage>{Saved()});
        else
            QVERIFY(after.isEmpty());
        if (handler != QStringLiteral("load"))
            QCOMPARE(selectedData(Id::generalList), slot);
    }
};

QTEST_MAIN(MainWindowFileErrorsTest)
#include "MainWindowFileErrorsTest.moc"
