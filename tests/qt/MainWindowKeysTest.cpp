#include "MainWindowDriver.h"
#include "window/CityDialogId.h"
#include "support/SameBytes.h"
#include "text/GbkText.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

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

    // Pinyin typed key by key without the input method, then Enter: the
    // general of that name; a text several names match shows the first the
    // save holds, and more keys narrow it.
    void pinyinTypedThenEnterFindsTheGeneral()
    {
        Fixture fixture;
        const auto idOf = [](const char* name) { return FindGeneralIdByName(Utf8ToGbk(name)).value_or(0); };
        for (int slot = 1; slot <= 160; ++slot) {
            const QString name = GeneralName(IdOf(fixture.bytes, slot));
            if (name.startsWith(QStringLiteral("司马")) || name == QStringLiteral("赵云"))
                SetId(fixture.bytes, slot, 1);
        }
        SetId(fixture.bytes, 3, idOf("赵云"));
        SetId(fixture.bytes, 4, idOf("司马懿"));
        SetId(fixture.bytes, 5, idOf("司马炎"));
        openByDialog(writeSave(fixture.bytes));
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        QLineEdit* search = edit(Id::searchText);
        const std::pair<const char*, int> cases[] = {{"zhaoyun", 3}, {"ZhaoY", 3}, {"sima", 5}, {"simayi", 4}};
        for (const auto& [typed, slot] : cases) {
            search->setFocus();
            search->clear();
            QTest::keyClicks(search, typed);
            QTest::keyClick(search, Qt::Key_Return);
            QCOMPARE(selectedData(Id::generalList), slot);
            QCOMPARE(search->text(), QString::fromLatin1(typed));
        }
        QVERIFY(recorder_->messages().empty());
    }

    // Ctrl+Z and Ctrl+Y outside an edit field undo and redo; in one they are
    // the field's own.
    void ctrlZAndCtrlYUndoAndRedoOutsideEditFields()
    {
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        edit(Id::force)->setFocus();
        edit(Id::force)->selectAll();
        QTest::keyClicks(edit(Id::force), QStringLiteral("99"));
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), std::vector<Message>{Saved()});
        ByteVector saved = fixture.bytes;
        PutU16(saved, FieldOf(slot, General::force), 99);

        edit(Id::intellect)->setFocus();
        QTest::keyClick(edit(Id::intellect), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(recorder_->messages().empty());
        QVERIFY(test::SameBytes(saved, test::ReadWholeFile(path)));

        combo(Id::generalList)->setFocus();
        QTest::keyClick(combo(Id::generalList), Qt::Key_Z, Qt::ControlModifier);
        std::vector<Message> shown = recorder_->take();
        QCOMPARE(shown.size(), std::size_t(1));
        QVERIFY(shown[0].text.starts_with("已撤销上次修改："));
        QVERIFY(test::SameBytes(fixture.bytes, test::ReadWholeFile(path)));
        QCOMPARE(edit(Id::force)->text().toStdString(),
                 std::to_string(GetU16(fixture.bytes, FieldOf(slot, General::force))));

        QTest::keyClick(combo(Id::generalList), Qt::Key_Y, Qt::ControlModifier);
        shown = recorder_->take();
        QCOMPARE(shown.size(), std::size_t(1));
        QVERIFY(shown[0].text.starts_with("已重做："));
        QVERIFY(test::SameBytes(saved, test::ReadWholeFile(path)));
        QCOMPARE(edit(Id::force)->text(), QStringLiteral("99"));
    }

    // In the city dialog Enter presses nothing; Escape is its close box,
    // which asks about typed numbers first.
    void inTheCityDialogEnterDoesNothingAndEscapeAsks()
    {
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(fixture.ordinarySlot);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* city = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(city);
            QCOMPARE(city->windowTitle(), QStringLiteral("城池与物品"));
            auto* population = ControlOf<QLineEdit>(*city, CityDialogId::population);
            population->setFocus();
            population->selectAll();
            QTest::keyClicks(population, QStringLiteral("1"));
            QTest::keyClick(population, Qt::Key_Return);
            QTest::keyClick(population, Qt::Key_Enter);
            QVERIFY(city->isVisible());
            QVERIFY(recorder_->takeQuestions().empty());
            recorder_->answer({"取消"});
            QTest::keyClick(population, Qt::Key_Escape);
            QVERIFY(city->isVisible());
            QCOMPARE(recorder_->takeQuestions().size(), std::size_t(1));
            recorder_->answer({"不保存"});
            QTest::keyClick(population, Qt::Key_Escape);
            QVERIFY(!city->isVisible());
            checked = true;
        });
        click(Id::cityButton);
        QVERIFY(checked);
        QCOMPARE(recorder_->takeQuestions().size(), std::size_t(1));
        QVERIFY(recorder_->messages().empty());
        QVERIFY(test::SameBytes(fixture.bytes, closeAndRead(path)));
    }

    // The real box of the value warning: Enter gives its default, 取消, and
    // so does Escape; neither writes anything.
    void enterOnTheValueWarningWritesNothing()
    {
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(fixture.ordinarySlot);
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        qt::SetQuestionPresenter({}); // the system's box, not the recorder
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            edit(Id::force)->setText(QStringLiteral("70000"));
            edit(Id::intellect)->setText(QStringLiteral("12abc"));
            QString caption, focused;
            bool stayed = false;
            // The box comes up inside the click; looked for until it is (at
            // most 5 s), then answered by the key where the focus is.
            QTimer poll;
            QElapsedTimer waited;
            waited.start();
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) {
                    if (waited.elapsed() > 5000)
                        poll.stop();
                    return;
                }
                poll.stop();
                QTimer::singleShot(5000, box, [box, &stayed] {
                    stayed = true;
                    box->done(QMessageBox::Cancel);
                });
                caption = box->windowTitle();
                // The box's focus, which the key goes to once the box is the
                // active window, as it is on a desktop.
                QWidget* target = box->focusWidget() ? box->focusWidget() : box;
                if (auto* button = qobject_cast<QPushButton*>(target))
                    focused = button->text();
                QTest::keyClick(target, key);
            });
            poll.start(10);
            click(Id::saveButton);
            QVERIFY(!stayed);
            QCOMPARE(caption, QStringLiteral("数值将被改变"));
            QCOMPARE(focused, QStringLiteral("取消"));
            QVERIFY(recorder_->take().empty()); // no box that says it is saved
            QVERIFY(test::SameBytes(fixture.bytes, test::ReadWholeFile(path)));
        }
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
