/*
 * Tests how a save is opened through the file chooser, a drop, a command-line name or start-up
 * journal recovery, and what the window then shows: caption, enabled buttons and the contents of
 * each list. Each test builds save bytes from a Fixture, writes them with writeSave, opens them
 * through a MainWindowDriver helper, and then checks the recorder's messages, state_->save and the
 * controls. Failed opens are covered too: a file that is no save, a missing file, a read-only
 * file, a name that is too long, a path that is not UTF-8, and interrupted edits whose journals
 * are pending. In each failing case the test checks that the window is left either with no file
 * shown or with the earlier file still open.
 */
#include "MainWindowDriver.h"
#include "support/QtSameBytes.h"

using namespace velmar;
using namespace velmar::test;
using namespace velmar::ui;
namespace Id = velmar::MainWindowId;

// Opening a save by the file chooser, a drop or the command line, and what the window shows of it.
class MainWindowLoadTest : public QObject, protected MainWindowDriver {
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after every test function, so each test gets a fresh
    // window from start() and has it taken down by stop(). Nothing carries over from one test to
    // the next.
    void init() { start(); }
    void cleanup() { stop(); }

    void startsWithNothingOpen()
    {
        // With no save open the caption is just the base title. The city and Save buttons stay off
        // until a file is open, while Open is available from the start.
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Velmar存档修改器"));
        QCOMPARE(dialog_->baseTitle(), QStringLiteral("Velmar存档修改器"));
        QVERIFY(!enabled(Id::cityButton));
        QVERIFY(!enabled(Id::saveButton));
        QVERIFY(enabled(Id::openButton));
        QCOMPARE(combo(Id::generalList)->count(), 0);
        QVERIFY(!dialog_->windowIcon().isNull());
    }

    void loadByDialogFillsTheLists()
    {
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);

        QCOMPARE(recorder_->messages().size(), 0);
        // The chooser ran exactly once and no message box was shown.
        QCOMPARE(dialogsShown_, 1);
        // Once a file is open, the caption is the base title followed by two spaces and the full
        // path in brackets.
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Velmar存档修改器  [%1]").arg(QString::fromStdString(path)));
        QVERIFY(enabled(Id::cityButton));
        QVERIFY(enabled(Id::saveButton));
        QVERIFY(IsOpen(state_->save));

        // One entry a roster slot, named by the slot's general, in collation order.
        QComboBox* generals = combo(Id::generalList);
        // There is one entry for each of the 160 roster slots.
        QCOMPARE(generals->count(), 160);
        // The order is checked with a Chinese collator. Each name must not sort after the next
        // one, and because the check is "<= 0", equal neighbours are allowed.
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        for (int i = 0; i < generals->count(); ++i) {
            // Item data holds the slot number, not the list position, so the expected name is
            // looked up through IdOf for that slot.
            const int slot = generals->itemData(i).toInt();
            QCOMPARE(generals->itemText(i), GeneralName(IdOf(fixture.bytes, slot)));
            if (i > 0)
                QVERIFY(collator.compare(generals->itemText(i - 1), generals->itemText(i)) <= 0);
        }

        QComboBox* rulers = combo(Id::rulerList);
        QCOMPARE(rulers->count(), RulerCount(fixture.bytes));
        for (int i = 0; i < rulers->count(); ++i) {
            // Ruler item data is a ruler index. The expected text is the name of the general in
            // that ruler's own slot.
            const int ruler = rulers->itemData(i).toInt();
            QCOMPARE(rulers->itemText(i), GeneralName(IdOf(fixture.bytes, RulerSlotOf(fixture.bytes, ruler))));
        }
        // These lists have fixed sizes: 48 cities, 50 tactics and 32 items. Entries are found by
        // their data rather than their position, and their texts end in two spaces. The item list
        // starts with the none entry.
        QCOMPARE(combo(Id::cityList)->count(), 48);
        QCOMPARE(combo(Id::cityList)->itemText(combo(Id::cityList)->findData(6)), QStringLiteral("邺  "));
        QCOMPARE(combo(Id::tacticPicker)->count(), 50);
        QCOMPARE(combo(Id::tacticPicker)->itemText(combo(Id::tacticPicker)->findData(22)), QStringLiteral("八面火  "));
        QCOMPARE(combo(Id::itemList)->count(), 32);
        QCOMPARE(combo(Id::itemList)->itemText(combo(Id::itemList)->findData(3)), QStringLiteral("史记  "));
        QCOMPARE(combo(Id::itemList)->itemText(0), QStringLiteral("（无）"));
        // Right after a load no list has a selection, and currentGeneralBase stays 0 until a
        // general is picked.
        for (int id : {Id::generalList, Id::rulerList, Id::cityList, Id::tacticPicker, Id::itemList})
            QCOMPARE(combo(id)->currentIndex(), -1);
        QCOMPARE(state_->save.currentGeneralBase, 0);
    }

    void cancelledDialogChangesNothing()
    {
        const std::string path = writeSave(Fixture().bytes);
        openByDialog(path);
        click(Id::openButton); // the chooser has no next name: the user cancels
        // The chooser ran a second time, yet the open save, its general list and the caption's
        // path are all kept.
        QCOMPARE(dialogsShown_, 2);
        QVERIFY(IsOpen(state_->save));
        QCOMPARE(combo(Id::generalList)->count(), 160);
        QVERIFY(dialog_->windowTitle().endsWith(QString::fromStdString(path) + u']'));
    }

    void secondLoadReplacesTheCaptionsPath()
    {
        const Fixture fixture;
        // Both files hold the same bytes, so only the caption tells which one is open.
        const std::string first = writeSave(fixture.bytes, "first.sav");
        const std::string second = writeSave(fixture.bytes, "second.sav");
        openByDialog(first);
        openByDialog(second);
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Velmar存档修改器  [%1]").arg(QString::fromStdString(second)));
    }

    void loadByDropLeavesSaveDisabledUntilAGeneralIsPicked()
    {
        const Fixture fixture;
        const std::string first = writeSave(fixture.bytes, "first.sav");
        const std::string second = writeSave(fixture.bytes, "second.sav");
        // Two paths are dropped, and only the first is opened, as the end of the caption shows.
        drop({QString::fromStdString(first), QString::fromStdString(second)});

        QCOMPARE(recorder_->messages().size(), 0);
        QVERIFY(dialog_->windowTitle().endsWith(QStringLiteral("[%1]").arg(QString::fromStdString(first))));
        QVERIFY(enabled(Id::cityButton));
        // After a drop, Save stays off until a general is selected, although the city button is
        // already on.
        QVERIFY(!enabled(Id::saveButton));
        QCOMPARE(combo(Id::generalList)->count(), 160);

        selectGeneral(fixture.ordinarySlot);
        QVERIFY(enabled(Id::saveButton));
        QVERIFY(enabled(Id::cityButton));
    }

    void loadByArgumentIsLikeTheDialog()
    {
        writeSave(Fixture().bytes);
        // "game.sav" is a relative name resolved against the current directory. The test switches
        // into its own folder for the call and switches straight back so later code sees the old
        // directory. The caption then shows the absolute path that dir_->file gives.
        const QString before = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(dir_->path().string()));
        dialog_->OpenByArgument("game.sav");
        QDir::setCurrent(before);

        QCOMPARE(recorder_->messages().size(), 0);
        QCOMPARE(dialog_->windowTitle(),
                 QStringLiteral("Velmar存档修改器  [%1]").arg(QString::fromStdString(dir_->file("game.sav"))));
        QVERIFY(enabled(Id::cityButton));
        QVERIFY(enabled(Id::saveButton));
        QCOMPARE(combo(Id::generalList)->count(), 160);
    }

    // A save the player marked read-only (no write bit at all) is shown,
    // not saved; the next writable save may be saved again.
    void readOnlySaveIsShownButCannotBeSaved()
    {
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes, "locked.sav");
        // Only the read bits remain for owner, group and others, so no write bit is set anywhere.
        std::filesystem::permissions(path,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                         | std::filesystem::perms::others_read);
        openByDialog(path);

        QCOMPARE(recorder_->messages().size(), 0);
        // A read-only file adds " [只读]" after the bracketed path.
        QCOMPARE(dialog_->windowTitle(),
                 QStringLiteral("Velmar存档修改器  [%1] [只读]").arg(QString::fromStdString(path)));
        QCOMPARE(combo(Id::generalList)->count(), 160);
        QVERIFY(enabled(Id::cityButton));
        QVERIFY(!enabled(Id::saveButton));
        // Picking a general still fills the panel from the file, with bodyTotal matching its
        // stored two-byte value, but Save stays off.
        selectGeneral(fixture.ordinarySlot);
        QCOMPARE(edit(Id::bodyTotal)->text(),
                 QString::number(test::GetU16(fixture.bytes, FieldOf(fixture.ordinarySlot, General::bodyTotal))));
        QVERIFY(!enabled(Id::saveButton));

        const std::string writable = writeSave(fixture.bytes, "open.sav");
        // Opening a writable file afterwards removes the read-only mark and turns Save back on.
        // The locked file's bytes are untouched.
        openByDialog(writable);
        QCOMPARE(dialog_->windowTitle(),
                 QStringLiteral("Velmar存档修改器  [%1]").arg(QString::fromStdString(writable)));
        QVERIFY(enabled(Id::saveButton));
        QVERIFY_SAME_BYTES(fixture.bytes, test::ReadWholeFile(path));
    }

    void rejectsAFileThatIsNoSave()
    {
        const Fixture fixture;
        const std::string good = writeSave(fixture.bytes, "good.sav");
        // A file of 65535 zero bytes serves as the invalid save.
        const std::string shortFile = writeSave(ByteVector(65535, 0), "short.sav");
        openByDialog(good);
        selectGeneral(fixture.ordinarySlot);
        const QString caption = dialog_->windowTitle();

        // The failed open shows exactly one error box with this text and caption. It also leaves
        // no save open and clears what the window showed.
        openByDialog(shortFile);
        QCOMPARE(recorder_->take(),
                 (QList<UserMessage>{Message(QStringLiteral("请确认打开的是Velmar的游戏存档文件"),
                                             QStringLiteral("无效的存档文件"), MessageIcon::Error)}));
        // The caption names no file that is not open.
        QVERIFY(caption != QStringLiteral("Velmar存档修改器"));
        QVERIFY(!IsOpen(state_->save));
        verifyNoFileShown();

        // A save whose slot 1 holds an ID above 255 is no save either.
        ByteVector badId = fixture.bytes;
        // SetId writes 256 as slot 1's ID. A drop of that file is refused with one message, and no
        // save stays open.
        SetId(badId, 1, 256);
        drop({QString::fromStdString(writeSave(badId, "bad-id.sav"))});
        QCOMPARE(recorder_->take().size(), 1);
        QVERIFY(!IsOpen(state_->save));
    }

    void fileThatCannotBeOpenedIsReportedAndSurvived()
    {
        const std::string good = writeSave(Fixture().bytes);
        openByDialog(good);
        // missing.sav is never written, so opening it must fail.
        const std::string missing = dir_->file("missing.sav");

        openByDialog(missing);
        // One file error box is shown, naming the missing path and the cause. QVERIFY2 prints the
        // whole text if a check fails.
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("文件错误"));
        QCOMPARE(shown[0].icon, MessageIcon::Error);
        QVERIFY2(shown[0].text.contains(QString::fromStdString(missing)), qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(QStringLiteral("找不到这个文件")), qPrintable(shown[0].text));
        // The previous file was closed, and the window says so.
        QVERIFY(!IsOpen(state_->save));
        verifyNoFileShown();

        // The editor carries on.
        openByDialog(good);
        QCOMPARE(recorder_->messages().size(), 0);
        QVERIFY(IsOpen(state_->save));
    }

    // An edit that a crash interrupted is rolled back when its save is
    // opened, and the window says so; one whose journal the file no longer
    // matches leaves the window with no file open; at start-up every
    // pending journal is dealt with.
    void interruptedEditsAreRolledBackAndSaid()
    {
        // StateFolder gives this test its own journal folder. InterruptAMove leaves an edit of the
        // ordinary slot unfinished, with its journal pending.
        test::StateFolder state;
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes);
        QCOMPARE(test::InterruptAMove(path, fixture.ordinarySlot, 7), SaveOutcome::RestorePending);
        // Opening the file rolls it back to the fixture bytes, keeps it open and shows one
        // information box.
        openByDialog(path);
        QCOMPARE(recorder_->take(),
                 QList<UserMessage>{Message(QStringLiteral("上次的修改没有完成，存档已恢复到修改之前。"),
                                            QStringLiteral("存档已恢复"), MessageIcon::Information)});
        QVERIFY(IsOpen(state_->save));
        QVERIFY_SAME_BYTES(fixture.bytes, test::ReadWholeFile(path));
        // The save is closed so the same file can be set up a second time.
        CloseSave(state_->save);

        ByteVector other = fixture.bytes;
        // other differs from the bytes the journal expects, because its city index is 123. Writing
        // it over the file after the interruption means the journal no longer matches.
        PutI32(other, FieldOf(fixture.ordinarySlot, General::cityIndex), 123);
        QCOMPARE(test::InterruptAMove(path, fixture.ordinarySlot, 7), SaveOutcome::RestorePending);
        test::WriteWholeFile(path, other);
        // The open is refused with one box telling the user to move the journal file away. Nothing
        // is shown as open, the file keeps other's bytes, and its journal stays pending.
        openByDialog(path);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("无法打开存档"));
        QVERIFY2(shown[0].text.contains(QStringLiteral("请把日志文件移走后再打开存档")), qPrintable(shown[0].text));
        verifyNoFileShown();
        QCOMPARE(test::ReadWholeFile(path), other);

        const std::string second = writeSave(fixture.bytes, "second.sav");
        // Two journals are now pending: the mismatched one for game.sav and a new one for
        // second.sav.
        QCOMPARE(test::InterruptAMove(second, fixture.ordinarySlot, 7), SaveOutcome::RestorePending);
        state_->save.journals.reset();
        // After the save's journal holder is reset, RecoverPendingEdits deals with both pending
        // journals. One is rolled back and the other cannot be.
        dialog_->RecoverPendingEdits();
        const QList<UserMessage> atStart = recorder_->take();
        QCOMPARE(atStart.size(), 2); // one rolled back, one that cannot be
        // The two boxes may come in either order, so their captions are sorted before they are
        // compared.
        QStringList captions = {atStart[0].caption, atStart[1].caption};
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("存档已恢复"), QStringLiteral("无法恢复存档")}));
    }

    void droppedPathTooLongIsRefusedWhole()
    {
        const std::string good = writeSave(Fixture().bytes);
        openByDialog(good);
        const QString caption = dialog_->windowTitle();

        // Worked example: a folder path of 40 characters plus '/' makes 41, so 214 'a' characters
        // are appended to reach exactly 255.
        QString longPath = QString::fromStdString(dir_->path().string()) + u'/';
        longPath += QString(255 - longPath.size(), u'a');
        QCOMPARE(longPath.size(), 255);
        // The drop is refused as a whole. One file error box names the path and says the name is
        // too long, the caption is unchanged and the earlier save stays open.
        drop({longPath});
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("文件错误"));
        QVERIFY(shown[0].text.contains(longPath));
        QVERIFY2(shown[0].text.contains(QStringLiteral("文件名太长")), qPrintable(shown[0].text));
        QCOMPARE(dialog_->windowTitle(), caption);
        QVERIFY(IsOpen(state_->save));
    }

    void rulerListCanBeEmpty()
    {
        ByteVector bytes = Fixture().bytes;
        // With the ruler count byte set to 1, the ruler list comes out empty while the roster is
        // still read in full.
        bytes[SaveLayout::rulerCountByte] = 1;
        openByDialog(writeSave(bytes));
        QCOMPARE(combo(Id::rulerList)->count(), 0);
        QCOMPARE(combo(Id::generalList)->count(), 160);
    }

    void closingTheWindowClosesTheSave()
    {
        openByDialog(writeSave(Fixture().bytes));
        QVERIFY(IsOpen(state_->save));
        // Destroying the window through reset also closes the save it held.
        dialog_.reset();
        QVERIFY(!IsOpen(state_->save));
    }

    // A path that is not UTF-8 reaches the file layer as the bytes it is,
    // and is shown with the bytes that do not decode escaped.
    void pathsThatAreNotUtf8OpenTheFileTheyName_data()
    {
        // Each row below runs the test once, under the given way of opening.
        QTest::addColumn<QString>("way");
        QTest::newRow("named on the command line") << QStringLiteral("argument");
        QTest::newRow("dropped") << QStringLiteral("drop");
    }

    void pathsThatAreNotUtf8OpenTheFileTheyName()
    {
        QFETCH(QString, way);
        const Fixture fixture;
        const std::string gbkName = "\xb4\xf3.sav"; // 大.sav in GBK
        const std::string path = writeSave(fixture.bytes, gbkName);
        // What a conversion through Qt's text would have opened instead.
        const std::string mangled = writeSave(fixture.bytes, "\xef\xbf\xbd\xef\xbf\xbd.sav");
        if (way == QStringLiteral("argument")) {
            dialog_->OpenByArgument(path);
        } else {
            // The URI list starts with a comment line, which is skipped. The GBK bytes are
            // percent-encoded, with mixed-case hex, and toPercentEncoding("/") leaves the folder's
            // slashes as they are. A second URI follows and is not opened.
            QMimeData data;
            data.setData(QStringLiteral("text/uri-list"),
                         "# a comment first\r\nfile://"
                             + QByteArray::fromStdString(dir_->path().string()).toPercentEncoding("/")
                             + "/%B4%f3.sav\r\nfile:///second.sav\r\n");
            dropData(data);
        }
        // No message is shown, the save is open under the byte-exact path, and the caption shows
        // the two undecodable bytes as \x escapes.
        QCOMPARE(recorder_->take().size(), 0);
        QVERIFY(IsOpen(state_->save));
        QCOMPARE(state_->save.file->path(), path);
        QCOMPARE(
            dialog_->windowTitle(),
            QStringLiteral("Velmar存档修改器  [%1/\\xb4\\xf3.sav]").arg(QString::fromStdString(dir_->path().string())));

        // A Save through the panel writes force 77 into the file with the real name, while the
        // mangled twin keeps every byte it was written with.
        selectGeneral(fixture.ordinarySlot);
        edit(Id::force)->setText(QStringLiteral("77"));
        click(Id::saveButton);
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        QCOMPARE(GetU16(closeAndRead(path), FieldOf(fixture.ordinarySlot, General::force)), 77);
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(mangled)), std::vector<std::int64_t>{});
    }

    void errorBoxShowsAPathThatIsNotUtf8Escaped()
    {
        // The missing file's error box contains the folder followed by the escaped name, and
        // nothing is shown as open.
        const std::string missing = dir_->file("\xb4\xf3-missing.sav");
        dialog_->OpenByArgument(missing);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QString::fromStdString(dir_->path().string())
                                        + QStringLiteral("/\\xb4\\xf3-missing.sav")),
                 qPrintable(shown[0].text));
        verifyNoFileShown();
    }
};

// QTEST_MAIN builds the application and runs each private slot. The moc include supplies the meta
// code that Q_OBJECT needs for a class defined in this .cpp file.
QTEST_MAIN(MainWindowLoadTest)
#include "MainWindowLoadTest.moc"
