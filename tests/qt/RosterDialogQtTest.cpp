/*
 * Drives the main window with helpers inherited from MainWindowDriver and checks the roster dialog
 * that Ctrl+L opens. init and cleanup bracket each test with start and stop. Each test opens a
 * save, and inRoster queues a zero-delay timer before sending Ctrl+L, so the lambda runs inside
 * the roster's modal loop and can act on its table. The last test also runs the command-line tool
 * on a copy of the same save and compares the two files byte for byte.
 */
#include "MainWindowDriver.h"
#include "window/BatchDialogId.h"
#include "window/RosterDialogId.h"
#include "support/QtSameBytes.h"
#include "qt/TableControl.h"
#include "window/DialogTemplate.h"
#include "window/RosterDialog.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <string>

using namespace velmar;
namespace Id = velmar::MainWindowId;
namespace Roster = velmar::RosterDialogId;
namespace Batch = velmar::BatchDialogId;
using velmar::window::RosterDialog;

// The roster on Qt: opened by Ctrl+L from the main window, a table view
// filled from a full roster, sorted by a click on a column title, and a
// batch edit made with the keyboard alone.
class RosterDialogQtTest : public QObject, protected test::MainWindowDriver {
    Q_OBJECT

    // Runs act in the roster once Ctrl+L has opened it; closes it after by
    // its close box if act left it open.
    void inRoster(const std::function<void(QDialog&, qt::TableControl&)>& act)
    {
        // ran stays false if the roster never comes up, or if a QVERIFY fails inside the timer,
        // because that returns from the lambda early. The check after Ctrl+L catches both cases.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* roster = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(roster);
            act(*roster, *test::ControlOf<qt::TableControl>(*roster, Roster::table));
            ran = true;
            // Closing the roster ends its modal loop, which lets the keyClick below return.
            if (roster->isVisible())
                roster->reject();
        });
        // Blocks until the roster's modal loop ends, and the timer queued above runs inside that
        // loop.
        QTest::keyClick(combo(Id::generalList), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(ran);
    }

    // Reads the rows in their current sorted or filtered order, from the top row down.
    static QStringList Column(const qt::TableControl& table, int column)
    {
        QStringList cells;
        for (int row = 0; row < table.rowCount(); ++row)
            cells.append(table.cellText(row, column));
        return cells;
    }

    static void ClickTitle(qt::TableControl& table, int column)
    {
        QHeaderView* header = table.horizontalHeader();
        // Aims at the middle of the title. x is the section's left edge in the viewport plus half
        // its width, and y is half the header's height.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    // Each test starts from a fresh main window and stops it afterwards.
    void init() { start(); }
    void cleanup() { stop(); }

    void filledFromAFullRosterAndSortedByAClickOnATitle()
    {
        // A save holding 255 generals, so the full table has 255 rows.
        const test::ByteVector bytes = BuildDemoSave(255);
        openByDialog(writeSave(bytes));
        const int force = RosterDialog::firstNumberColumn;
        inRoster([&](QDialog& roster, qt::TableControl& table) {
            QCOMPARE(roster.windowTitle(), QStringLiteral("武将一览"));
            QVERIFY(roster.isModal());
            QCOMPARE(table.rowCount(), 255);
            QCOMPARE(table.columnCount(), RosterDialog::columnCount);
            QCOMPARE(table.columnTitle(force), QStringLiteral("武力"));
            QCOMPARE(table.cellText(0, 0), test::GeneralName(test::IdOf(bytes, 1)).trimmed());
            // Before any sort, the last row, 254, carries 255 as its data.
            QCOMPARE(table.rowData(254), 255);

            // The first click sorts ascending and marks the title with ▲, and the second click
            // reverses the order.
            ClickTitle(table, force);
            QCOMPARE(table.columnTitle(force), QStringLiteral("武力 ▲"));
            QStringList forces = Column(table, force);
            for (int row = 1; row < forces.size(); ++row)
                QVERIFY2(forces[row - 1].toInt() <= forces[row].toInt(), qPrintable(forces[row]));
            // A column whose values are all equal would pass the order check, so the ends must
            // differ.
            QVERIFY(forces.first().toInt() < forces.last().toInt());
            ClickTitle(table, force);
            forces = Column(table, force);
            for (int row = 1; row < forces.size(); ++row)
                QVERIFY(forces[row - 1].toInt() >= forces[row].toInt());
            // Sorting reorders the rows without dropping any.
            QCOMPARE(table.rowCount(), 255);
        });
        // No message box may be shown at any point of the test.
        QVERIFY(recorder_->messages().empty());
    }

    // The name filter narrows the table at each key typed, with no Enter,
    // and widens again as the keys are taken back.
    void theNameFilterNarrowsAtEachKey()
    {
        openByDialog(writeSave(BuildDemoSave(255)));
        inRoster([&](QDialog& roster, qt::TableControl& table) {
            auto* name = test::ControlOf<QLineEdit>(roster, Roster::nameFilter);
            name->setFocus(Qt::ActiveWindowFocusReason);
            int shown = table.rowCount();
            QCOMPARE(shown, 255);
            // Each letter typed must keep or shrink the row count, with no Enter pressed. After
            // "zhao", every name left must start with 赵.
            for (const char key : std::string("zhao")) {
                QTest::keyClicks(name, QString(QLatin1Char(key)));
                QVERIFY(table.rowCount() <= shown);
                shown = table.rowCount();
            }
            QVERIFY(shown > 1 && shown < 255);
            for (const QString& cell : Column(table, RosterDialog::nameColumn))
                QVERIFY2(cell.startsWith(QStringLiteral("赵")), qPrintable(cell));
            QTest::keyClicks(name, QStringLiteral("yun"));
            QCOMPARE(Column(table, RosterDialog::nameColumn), QStringList{QStringLiteral("赵云")});
            // Seven Backspaces take back all of "zhaoyun" (4 + 3 letters), so every row returns.
            for (int key = 0; key < 7; ++key)
                QTest::keyClick(name, Qt::Key_Backspace);
            QCOMPARE(table.rowCount(), 255);
            // Characters come as an input method commits them.
            QInputMethodEvent commit;
            // A commit from an input method sends no key events and must filter just the same.
            commit.setCommitString(QStringLiteral("赵云"));
            QApplication::sendEvent(name, &commit);
            QCOMPARE(Column(table, RosterDialog::nameColumn), QStringList{QStringLiteral("赵云")});
        });
        QVERIFY(recorder_->messages().empty());
    }

    // Ctrl+L is no edit key: it opens the roster from the search field too,
    // where the focus is after a search.
    void ctrlLInAnEditOpensTheRoster()
    {
        openByDialog(writeSave(BuildDemoSave()));
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        edit(Id::searchText)->setFocus();
        QString opened;
        // Runs inside whichever modal dialog Ctrl+L opens and records its title. If nothing opens,
        // opened stays empty and the comparison fails.
        QTimer::singleShot(0, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = dialog->windowTitle();
                dialog->reject();
            }
        });
        QTest::keyClick(edit(Id::searchText), Qt::Key_L, Qt::ControlModifier);
        // The title must be the caption of the roster's own template.
        QCOMPARE(opened, QString::fromStdString(window::LoadDialogTemplate("roster-dialog").caption));
        QVERIFY(recorder_->messages().empty());
    }

    // One ruler's generals, chosen, selected and given a new force from
    // the keyboard, change the file exactly as the command line's batch
    // edit of that ruler's generals does.
    void aBatchFromTheKeyboardWritesWhatTheCommandLineWrites()
    {
        const test::ByteVector bytes = BuildDemoSave(255);
        const std::string path = writeSave(bytes);
        // A second file with the same bytes, which the command-line tool changes for comparison.
        const std::string copy = writeSave(bytes, "copy.sav");
        openByDialog(path);
        int ruler = -1;
        int selected = 0;
        // Queued before the roster opens. The confirming question asked after the batch edit is
        // answered with the button 修改.
        recorder_->answer({"修改"});
        inRoster([&](QDialog& roster, qt::TableControl& table) {
            auto* rulers = test::ControlOf<QComboBox>(roster, Roster::rulerFilter);
            // Offscreen, a dialog is not made active: the focus it gets then.
            rulers->setFocus(Qt::ActiveWindowFocusReason);
            QTest::keyClick(rulers, Qt::Key_Down); // past "（无君主）" to the first ruler
            QTest::keyClick(rulers, Qt::Key_Down);
            ruler = rulers->currentData().toInt();
            QVERIFY(ruler >= 0);
            // A real ruler owns some but not all of the generals, so the table must be narrowed.
            QVERIFY(table.rowCount() > 1 && table.rowCount() < 255);
            // Two Tabs move from the ruler filter to the table, as the focus check then requires.
            QTest::keyClick(roster.focusWidget(), Qt::Key_Tab);
            QTest::keyClick(roster.focusWidget(), Qt::Key_Tab);
            QCOMPARE(roster.focusWidget(), &table);
            // Ctrl+A selects every row still shown, and the next line counts them.
            QTest::keyClick(&table, Qt::Key_A, Qt::ControlModifier);
            selected = static_cast<int>(table.selectedRows().size());
            QCOMPARE(selected, table.rowCount());
            QTest::keyClick(&table, Qt::Key_Tab);
            QCOMPARE(roster.focusWidget(), test::ControlOf<QPushButton>(roster, Roster::batch));

            bool asked = false;
            // Runs inside the batch dialog's modal loop, which the Space press below starts.
            QTimer::singleShot(0, [&] {
                auto* batch = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(batch && batch != &roster);
                QCOMPARE(batch->windowTitle(), QStringLiteral("批量修改"));
                auto* field = test::ControlOf<QComboBox>(*batch, Batch::field);
                field->setFocus(Qt::ActiveWindowFocusReason);
                QCOMPARE(field->currentText(), QStringLiteral("武力"));
                QTest::keyClick(field, Qt::Key_Tab);
                QCOMPARE(batch->focusWidget(), test::ControlOf<QLineEdit>(*batch, Batch::value));
                QTest::keyClicks(batch->focusWidget(), QStringLiteral("123"));
                // Return accepts the batch dialog. The confirming question that follows goes to
                // the recorder and gets the queued answer.
                QTest::keyClick(batch->focusWidget(), Qt::Key_Return);
                asked = true;
            });
            // Space presses the focused batch button and returns only once the batch dialog has
            // closed.
            QTest::keyClick(roster.focusWidget(), Qt::Key_Space);
            QVERIFY(asked);
            QVERIFY(roster.isVisible());
            // Every shown row's force (the first number column, titled 武力) now reads 123.
            for (const QString& cell : Column(table, RosterDialog::firstNumberColumn))
                QCOMPARE(cell, QStringLiteral("123"));
            // Escape from the table closes the roster, so inRoster has nothing left to close.
            QTest::keyClick(&table, Qt::Key_Escape);
            QVERIFY(!roster.isVisible());
        });
        // Exactly one question was asked: the confirmation that begins with "把 ".
        const std::vector<window::Question> questions = recorder_->takeQuestions();
        QCOMPARE(questions.size(), std::size_t(1));
        QVERIFY(questions[0].text.starts_with("把 "));

        QProcess sav;
        sav.start(QStringLiteral(VELMAR_SAV),
                  {QStringLiteral("generals"), QString::fromStdString(copy), QStringLiteral("--ruler"),
                   QString::number(ruler), QStringLiteral("--set"), QStringLiteral("force=123")});
        // Waits up to sixty seconds for the command-line tool to finish.
        QVERIFY(sav.waitForFinished(60000));
        QCOMPARE(sav.exitCode(), 0);
        // The window's file must differ from the original and match the tool's copy byte for byte.
        const test::ByteVector written = closeAndRead(path);
        QVERIFY(!(written == bytes));
        QVERIFY_SAME_BYTES(test::ReadWholeFile(copy), written);
    }
};

QTEST_MAIN(RosterDialogQtTest)
#include "RosterDialogQtTest.moc"
