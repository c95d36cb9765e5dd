#include "MainWindowDriver.h"

using namespace velmar;
using namespace velmar::test;
using namespace velmar::qt;
namespace Id = velmar::MainWindowId;

// The keys the window answers and the ones it leaves alone, the close box, the wheel.
class MainWindowKeysTest : public QObject, protected MainWindowDriver {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    void escapeDoesNotCloseTheWindowButTheCloseBoxDoes()
    {
        QSignalSpy finished(dialog_.get(), &QDialog::finished);
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        edit(Id::searchText)->setFocus();
        QTest::keyClick(edit(Id::searchText), Qt::Key_Escape);
        QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        dialog_->accept(); // the dialog's OK
        QVERIFY(dialog_->isVisible());
        QCOMPARE(finished.count(), 0);

        dialog_->close();
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    }

    void enterRunsTheSearchUnlessAnotherButtonHasFocus()
    {
        const Fixture fixture;
        openByDialog(writeSave(fixture.bytes));
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        const int id = IdOf(fixture.bytes, fixture.ordinarySlot);

        edit(Id::searchText)->setFocus();
        edit(Id::searchText)->setText(GeneralName(id));
        QTest::keyClick(edit(Id::searchText), Qt::Key_Return);
        QCOMPARE(selectedData(Id::generalList), fixture.ordinarySlot);

        // From another edit too.
        combo(Id::generalList)->setCurrentIndex(-1);
        edit(Id::force)->setFocus();
        QTest::keyClick(edit(Id::force), Qt::Key_Enter);
        QCOMPARE(selectedData(Id::generalList), fixture.ordinarySlot);

        // On "打开", Enter presses "打开".
        control<QPushButton>(Id::openButton)->setFocus();
        QTest::keyClick(control<QPushButton>(Id::openButton), Qt::Key_Return);
        QCOMPARE(dialogsShown_, 2);
        QVERIFY(recorder_->messages().empty());
    }

    // A wheel over a list that does not have the focus changes nothing.
    void wheelOverAListWithoutFocusChangesNothing()
    {
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(fixture.ordinarySlot);
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        edit(Id::force)->setFocus();
        const auto turnWheel = [](QWidget* over) {
            const QPointF at = QRectF(over->rect()).center();
            QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel); // as the window system delivers it
            QApplication::instance()->notify(over, &wheel);
        };
        for (int id : {Id::generalList, Id::rulerList, Id::cityList, Id::itemList}) {
            const int before = combo(id)->currentIndex();
            turnWheel(combo(id));
            QCOMPARE(combo(id)->currentIndex(), before);
            QVERIFY(edit(Id::force)->hasFocus());
        }
        // A list the user is in follows the wheel as usual.
        combo(Id::cityList)->setFocus();
        const int before = combo(Id::cityList)->currentIndex();
        turnWheel(combo(Id::cityList));
        QVERIFY(combo(Id::cityList)->currentIndex() != before);
    }
};

QTEST_MAIN(MainWindowKeysTest)
#include "MainWindowKeysTest.moc"
