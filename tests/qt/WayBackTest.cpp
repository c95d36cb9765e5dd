/*
 * Drives the main window through the test driver and checks its undo, redo, backup restore and
 * repair paths against the bytes of the save file on disk. Each test opens a demo or damaged save
 * through the open dialog. It then edits through the panel's controls or a modal dialog, compares
 * the file with the bytes it held before, and reads the last message the recorder caught. Modal
 * dialogs are handled by a zero-delay timer queued just before the step that opens them, and
 * questions get their answers by button texts queued on the recorder beforehand. Before each test,
 * init puts an in-memory kept-files store under the save's keeping, so a test can make backup
 * writes fail.
 */
#include "MainWindowDriver.h"
#include "data/CityDialogId.h"
#include "data/MainWindowId.h"
#include "save/DemoSave.h"
#include "save/History.h"
#include "save/Links.h"
#include "save/SaveLayout.h"
#include "support/MemoryKeptFiles.h"
#include "support/QtSameBytes.h"
#include "support/SaveFixture.h"
#include "ui/CzebDlg.h"
#include "ui/EditorState.h"
#include "ui/OpenFileDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace velmar;
using namespace velmar::ui;
using test::ByteVector;
namespace City = SaveLayout::City;
namespace General = SaveLayout::General;

// The window's way back: undo and redo after a Save and a city apply, the
// restore dialog, the check box after loading, repair and its undo.
class WayBackTest : public QObject, protected test::MainWindowDriver {
    Q_OBJECT

private:
    // The store the save's keeping writes backups to; the fixture keeps its own pointer so a test
    // can still set failWrites after handing it over.
    std::shared_ptr<test::MemoryKeptFiles> kept_;
    // Path of the save written for the current test; current() rereads it from here.
    std::string path_;

    // Writes the bytes as a save file and opens that file through the open dialog, so later checks
    // read the same path the window writes.
    void open(const ByteVector& bytes)
    {
        path_ = writeSave(bytes);
        openByDialog(path_);
    }

    void trigger(const QString& text)
    {
        // Finds the window-menu action by its exact text, mnemonic included. A failed QVERIFY or
        // QFAIL returns from this helper only, so a disabled or absent item is recorded as a
        // failure and is never fired.
        for (QAction* action : dialog_->windowMenu()->actions())
            if (action->text() == text) {
                QVERIFY(action->isEnabled());
                action->trigger();
                return;
            }
        // Reached only when no action in the window menu carries this text.
        QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
    }

    // The bytes on disk now, not the model's copy, so each check sees what a write really left in
    // the file.
    ByteVector current() const { return test::ReadWholeFile(path_); }

    // Runs the modal dialog the next step opens, once it is up.
    void whenModal(std::function<void(QWidget*)> act)
    {
        // A zero-delay timer fires on the next event-loop pass; a modal dialog opened by the
        // following step runs its own loop, so the lambda runs inside it with the dialog active.
        // It must be queued before that step, because the step blocks until the dialog closes.
        QTimer::singleShot(0, this, [act] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            act(modal);
        });
    }

    // Takes every recorded message and returns the last one's text, or an empty string when none
    // was shown; the take also clears the recorder, so the next call sees only newer messages.
    QString lastText()
    {
        const QList<UserMessage> shown = recorder_->take();
        return shown.isEmpty() ? QString() : shown.last().text;
    }

private slots:
    // Runs before each test: a fresh window and a fresh in-memory backup store, so backups and
    // history from one test never reach the next.
    void init()
    {
        start();
        kept_ = std::make_shared<test::MemoryKeptFiles>();
        state_->save.keeping.files = kept_;
    }

    // Runs after each test and tears down the window that init started.
    void cleanup() { stop(); }

    // A Save of force 99 followed by an undo must bring back the demo's bytes, and a redo must
    // bring back the saved ones; Ctrl+Z inside a line edit must leave the file alone.
    void undoAndRedoAfterASave()
    {
        const ByteVector demo = BuildDemoSave();
        open(demo);
        selectGeneral(4);
        const QString force = control<QLineEdit>(MainWindowId::force)->text();
        control<QLineEdit>(MainWindowId::force)->setText(QStringLiteral("99"));
        QTest::mouseClick(control<QPushButton>(MainWindowId::saveButton), Qt::LeftButton);
        const ByteVector saved = current();
        QVERIFY(saved != demo);
        // Drops the Save's own messages so that lastText sees only the undo's.
        recorder_->take();

        trigger(QStringLiteral("撤销上次修改(&U)"));
        QVERIFY_SAME_BYTES(demo, current());
        const QString undone = lastText();
        QVERIFY2(undone.startsWith(QStringLiteral("已撤销上次修改：")), qPrintable(undone));
        // The undo message names the field with its value before and after, e.g. an old force of
        // 75 gives the form 75→99.
        QVERIFY2(undone.contains(QStringLiteral("武力 %1→99").arg(force)), qPrintable(undone));
        QCOMPARE(control<QLineEdit>(MainWindowId::force)->text(), force); // the panel shows the file again

        // Ctrl+Z and Ctrl+Y outside an edit field.
        control<QComboBox>(MainWindowId::generalList)->setFocus();
        // The key goes to the window while the general list has focus, so the window's redo
        // shortcut handles it.
        QTest::keyClick(dialog_.get(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY_SAME_BYTES(saved, current());
        QVERIFY(lastText().startsWith(QStringLiteral("已重做：")));
        QCOMPARE(control<QLineEdit>(MainWindowId::force)->text(), QStringLiteral("99"));

        // In an edit field they are the field's own.
        control<QLineEdit>(MainWindowId::intellect)->setFocus();
        // With an edit field focused, Ctrl+Z goes to the field's own undo, so the file stays as
        // saved.
        QTest::keyClick(control<QLineEdit>(MainWindowId::intellect), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY_SAME_BYTES(saved, current());

        // The first undo takes back the redone Save again; the second finds nothing left and shows
        // the nothing-to-undo message.
        trigger(QStringLiteral("撤销上次修改(&U)"));
        trigger(QStringLiteral("撤销上次修改(&U)"));
        QCOMPARE(lastText(), QStringLiteral("没有可以撤销的修改。"));
        QVERIFY_SAME_BYTES(demo, current());
    }

    // An unsaved field edit makes undo ask first; with no answer queued on the recorder, the
    // question counts as cancelled.
    void unsavedEditsAreAskedAboutFirst()
    {
        open(BuildDemoSave());
        selectGeneral(4);
        control<QLineEdit>(MainWindowId::force)->setText(QStringLiteral("98"));
        trigger(QStringLiteral("撤销上次修改(&U)"));
        const auto questions = recorder_->takeQuestions();
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions[0].text.startsWith(QStringLiteral("是否保存对")));
        QCOMPARE(control<QLineEdit>(MainWindowId::force)->text(), QStringLiteral("98")); // cancelled: nothing happened
    }

    // A city dialog's apply writes the file at once and is one undoable step, just as a Save is.
    void undoAfterACityApply()
    {
        const ByteVector demo = BuildDemoSave();
        open(demo);
        // Queued before the city button is clicked; it picks city 5 by its item data and emits
        // activated itself, since setCurrentIndex alone does not emit that signal.
        whenModal([](QWidget* city) {
            QComboBox* list = test::ControlOf<QComboBox>(*city, CityDialogId::cityList);
            list->setCurrentIndex(list->findData(5));
            emit list->activated(list->currentIndex());
            test::ControlOf<QLineEdit>(*city, CityDialogId::money)->setText(QStringLiteral("9000"));
            QTest::mouseClick(test::ControlOf<QPushButton>(*city, CityDialogId::apply), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(MainWindowId::cityButton), Qt::LeftButton);
        // The apply has already written 9000 into city 5's money field on disk.
        QCOMPARE(test::GetI32(current(), City::Record(5) + City::money), 9000);
        recorder_->take();

        trigger(QStringLiteral("撤销上次修改(&U)"));
        QVERIFY_SAME_BYTES(demo, current());
        QVERIFY2(lastText().contains(QStringLiteral("金钱 ")), "names the field");
        // Redo writes the applied money back.
        trigger(QStringLiteral("重做(&Y)"));
        QCOMPARE(test::GetI32(current(), City::Record(5) + City::money), 9000);
    }

    // One Save makes exactly one backup; the restore dialog lists it, and restoring it after the
    // confirmation brings back the demo's bytes.
    void restoreDialogListsTheBackupsAndRestoresTheChosenOne()
    {
        const ByteVector demo = BuildDemoSave();
        open(demo);
        selectGeneral(4);
        control<QLineEdit>(MainWindowId::force)->setText(QStringLiteral("99"));
        QTest::mouseClick(control<QPushButton>(MainWindowId::saveButton), Qt::LeftButton);
        QVERIFY(current() != demo);
        // Queued before the restore dialog opens; it answers the confirmation the restore asks.
        recorder_->answer({QStringLiteral("恢复")});

        QStringList rows;
        // Rows are captured by reference while the dialog is up and checked only after trigger
        // returns.
        whenModal([&rows](QWidget* restore) {
            auto* list = restore->findChild<QListWidget*>(QStringLiteral("backupList"));
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
            list->setCurrentRow(0);
            QTest::mouseClick(restore->findChild<QPushButton*>(QStringLiteral("restoreButton")), Qt::LeftButton);
        });
        trigger(QStringLiteral("恢复备份(&R)..."));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].contains(QStringLiteral("武将1名")), qPrintable(rows[0]));
        QCOMPARE(recorder_->takeQuestions().size(), 1); // the confirmation
        QVERIFY_SAME_BYTES(demo, current());
        QVERIFY(lastText().startsWith(QStringLiteral("存档已恢复成")));
    }

    // Damages city 6's general list into a cycle. The load must warn about it, the repair must
    // undo the damage, and an undo of the repair must bring the damage back.
    void checkBoxAfterLoadingThenRepairAndUndo()
    {
        ByteVector broken = BuildDemoSave();
        const std::int32_t head = test::GetI32(broken, City::Record(6) + City::firstGeneral);
        int last = head;
        // Walks from the head to the general whose nextInCity is 0; e.g. a list 3→8→0 stops at 8.
        while (test::GetI32(broken, General::Record(last) + General::nextInCity) != 0)
            last = test::GetI32(broken, General::Record(last) + General::nextInCity);
        // Points the last general back at the head, so 3→8 becomes the cycle 3→8→3.
        test::PutI32(broken, General::Record(last) + General::nextInCity, head);
        open(broken);
        // Loading shows exactly one message, the list warning.
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("存档名单有误"));
        QVERIFY2(shown[0].text.contains(QStringLiteral("首尾相连成环")), qPrintable(shown[0].text));
        QVERIFY(shown[0].text.contains(QStringLiteral("修复存档")));
        QVERIFY(IsOpen(state_->save)); // the save still opens

        // Confirms the repair question in advance.
        recorder_->answer({QStringLiteral("修复")});
        trigger(QStringLiteral("修复存档(&F)..."));
        const auto questions = recorder_->takeQuestions();
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].text.contains(QStringLiteral("城池名单下一位")), qPrintable(questions[0].text));
        QVERIFY(IsConsistent(current()));
        QCOMPARE(lastText(), QStringLiteral("存档已修复。"));

        // Undo restores the broken bytes. The second repair finds no answer queued, so it is
        // cancelled and the file stays broken.
        trigger(QStringLiteral("撤销上次修改(&U)"));
        QVERIFY_SAME_BYTES(broken, current());
        trigger(QStringLiteral("修复存档(&F)..."));
        QCOMPARE(recorder_->takeQuestions().size(), 1); // cancelled this time
        QVERIFY_SAME_BYTES(broken, current());
    }

    // When backup writes fail, Save asks whether to go on without a backup.
    void aBackupThatCannotBeMadeIsAskedAbout()
    {
        const ByteVector demo = BuildDemoSave();
        open(demo);
        kept_->failWrites = true;
        selectGeneral(4);
        control<QLineEdit>(MainWindowId::force)->setText(QStringLiteral("99"));
        // No answer is queued, so the question takes the cancel path and the file is not written.
        QTest::mouseClick(control<QPushButton>(MainWindowId::saveButton), Qt::LeftButton); // cancelled
        QVERIFY_SAME_BYTES(demo, current());
        auto questions = recorder_->takeQuestions();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0].buttons, (QStringList{QStringLiteral("不备份，继续保存"), QStringLiteral("取消")}));

        // This time the answer is to save without a backup, so force 99 reaches the file.
        recorder_->answer({QStringLiteral("不备份，继续保存")});
        QTest::mouseClick(control<QPushButton>(MainWindowId::saveButton), Qt::LeftButton);
        // Force is a 16-bit field in the general record.
        QCOMPARE(test::GetU16(current(), General::Record(4) + General::force), 99);
        QVERIFY(state_->save.keeping.backup); // asked again at the next open
    }

    // A file the process cannot write opens read-only, and the undo item is disabled.
    void disabledOnAReadOnlySave()
    {
        open(BuildDemoSave());
        CloseSave(state_->save);
        // Leaves only owner read permission before reopening through the dialog.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_read);
        openByDialog(path_);
        // When running as root the permission does not stop writes, so the save is not read-only
        // and the test is skipped.
        if (!IsReadOnly(state_->save))
            QSKIP("the file can be written all the same (running as root)");
        for (QAction* action : dialog_->windowMenu()->actions())
            if (action->text() == QStringLiteral("撤销上次修改(&U)"))
                QVERIFY(!action->isEnabled());
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(WayBackTest)
#include "WayBackTest.moc"
