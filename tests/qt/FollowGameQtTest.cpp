#include "MainWindowDriver.h"
#include "support/ChildProcess.h"

#include <QElapsedTimer>
#include <QProcess>

using namespace velmar;
using namespace velmar::test;
namespace Id = velmar::MainWindowId;

// The real window beside a stand-in for the game, which reads and writes
// the save with stdio while the window shows it.
class FollowGameQtTest : public QObject, protected MainWindowDriver {
    Q_OBJECT

    Fixture fixture_;
    std::string path_;

    // The game's save: the fixture with the shown general's force and intellect.
    std::string gameSave(int force, int intellect)
    {
        ByteVector bytes = fixture_.bytes;
        PutU16(bytes, FieldOf(fixture_.ordinarySlot, General::force), force);
        PutU16(bytes, FieldOf(fixture_.ordinarySlot, General::intellect), intellect);
        return writeSave(bytes, "next-" + std::to_string(force) + ".bin");
    }

    static bool play(const std::vector<std::string>& arguments)
    {
        const ChildOutcome run = RunChild(VELMAR_STAND_IN_GAME, arguments);
        if (run.exitCode != 0)
            qWarning("stand_in_game: %s", run.err.c_str());
        return run.exitCode == 0;
    }

private slots:
    void init()
    {
        start();
        path_ = writeSave(fixture_.bytes);
        logic_->OnStart(path_);
        selectGeneral(fixture_.ordinarySlot);
        QVERIFY(recorder_->take().empty());
    }
    void cleanup() { stop(); }

    void theGameLoadsAndSavesWhileTheWindowShowsTheSave_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("in place") << "in-place";
        QTest::newRow("truncated and written") << "truncate";
        QTest::newRow("a new file renamed over it") << "rename";
    }

    // The game's values show within a second, with no box, and a Save after
    // that keeps them.
    void theGameLoadsAndSavesWhileTheWindowShowsTheSave()
    {
        QFETCH(QString, how);
        QVERIFY(play({"load", path_}));
        QVERIFY(play({how.toStdString(), path_, gameSave(80, 70)}));
        QElapsedTimer shown;
        shown.start();
        QTRY_COMPARE_WITH_TIMEOUT(edit(Id::intellect)->text(), QStringLiteral("70"), 1000);
        QCOMPARE(edit(Id::force)->text(), QStringLiteral("80"));
        QVERIFY(recorder_->take().empty());
        QVERIFY(recorder_->takeQuestions().empty());
        QVERIFY(enabled(Id::saveButton));

        edit(Id::force)->setFocus();
        QTest::keyClicks(edit(Id::force), "1"); // 801
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), std::vector<window::Message>{Saved()});
        const ByteVector bytes = ReadWholeFile(path_);
        QCOMPARE(GetU16(bytes, FieldOf(fixture_.ordinarySlot, General::force)), 801);
        QCOMPARE(GetU16(bytes, FieldOf(fixture_.ordinarySlot, General::intellect)), 70);
        QVERIFY(play({"load", path_}));
    }

    // A save the game cuts short and then writes piece by piece, while the
    // window's loop runs, is never read half-written: the window waits for
    // the file to be quiet.
    void aSaveBeingWrittenIsShownOnlyWhenWhole()
    {
        const QString before = edit(Id::intellect)->text();
        QProcess game;
        game.start(QStringLiteral(VELMAR_STAND_IN_GAME),
                   {QStringLiteral("truncate"), QString::fromStdString(path_), QString::fromStdString(gameSave(81, 71)),
                    QStringLiteral("5")});
        QVERIFY(game.waitForStarted(5000));
        QElapsedTimer running;
        running.start();
        while (game.state() != QProcess::NotRunning && running.elapsed() < 10000) {
            QTest::qWait(2);
            const QString shown = edit(Id::intellect)->text();
            QVERIFY2(shown == before || shown == QStringLiteral("71"), qPrintable(shown));
            QVERIFY(!dialog_->windowTitle().contains(QStringLiteral("无法读取")));
        }
        QCOMPARE(game.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(edit(Id::intellect)->text(), QStringLiteral("71"), 1000);
        QVERIFY(recorder_->take().empty());
        QVERIFY(enabled(Id::saveButton));
    }
};

QTEST_MAIN(FollowGameQtTest)
#include "FollowGameQtTest.moc"
