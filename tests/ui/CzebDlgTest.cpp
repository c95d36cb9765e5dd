/*
 * Drives CzebDlg, the editor's main window, through its controls, found by their numeric object
 * names, and checks it against the save file's bytes. init gives each test function a fresh
 * TempDir, MessageRecorder, EditorState and shown window, and swaps SetSaveFileChooser for a
 * queue: openByDialog pushes a path and clicks 1007, and an empty queue acts as a cancelled
 * dialog. Saves are written from the demo save that Fixture builds, opened by dialog, drop or
 * argument, edited through the panel and saved with 1008. closeAndRead then destroys the window so
 * the file is released before its bytes are compared. FaultyOpener with faults_ makes a chosen
 * file access or write fail, to reach the error paths.
 */
#include "MessageRecorder.h"
#include "data/ReferenceTables.h"
#include "save/DemoSave.h"
#include "save/Encoding.h"
#include "save/GeneralRecord.h"
#include "save/Reassign.h"
#include "save/SaveLayout.h"
#include "support/FaultyFile.h"
#include "support/MemoryKeptFiles.h"
#include "support/SaveFixture.h"
#include "ui/GbkQString.h"
#include "ui/CzebDlg.h"
#include "ui/EditorState.h"
#include "ui/OpenFileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <filesystem>
#include <fstream>

using namespace velmar;
using namespace velmar::ui;
using test::ByteVector;
using test::GetI32;
using test::GetU16;
using test::PutI32;
using test::PutU16;
namespace General = SaveLayout::General;
namespace City = SaveLayout::City;
namespace Ruler = SaveLayout::Ruler;

namespace {

// Each box array is in bit order, so box i stands for bit i of its flag word: e.g. 1012 is troop
// bit 2 and 1029 formation bit 3.
constexpr std::array<int, 12> numberEdits = {1001, 1009, 1002, 1010, 1003, 1004, 1005, 1006, 1022, 1036, 1035, 1037};
constexpr std::array<int, 11> troopTypeBoxes = {1011, 1016, 1012, 1015, 1013, 1014, 1018, 1017, 1020, 1021, 1023};
constexpr std::array<int, 7> formationBoxes = {1025, 1030, 1026, 1029, 1027, 1028, 1032};

// The record base of the one-based slot plus the field's offset within the record.
std::int64_t FieldOf(int slot, SaveLayout::Offset field)
{
    return General::Record(slot) + field;
}

// Reads the record's three-byte ID field, the same field the roster list is named from.
int IdOf(const ByteVector& bytes, int slot)
{
    return DecodeGeneralId(std::span<const std::uint8_t, 3>(bytes.data() + FieldOf(slot, General::generalId), 3));
}

// Writes the ID as three ASCII digits, hundreds first, e.g. 57 becomes '0' '5' '7'; only IDs from
// 0 to 999 fit, and 256 gives "256", which the loader refuses.
void SetId(ByteVector& bytes, int slot, int id)
{
    const std::int64_t at = FieldOf(slot, General::generalId);
    bytes[at] = static_cast<std::uint8_t>('0' + id / 100);
    bytes[at + 1] = static_cast<std::uint8_t>('0' + id / 10 % 10);
    bytes[at + 2] = static_cast<std::uint8_t>('0' + id % 10);
}

// The ruler record stores the slot of the ruler's own general in a single byte.
int RulerSlotOf(const ByteVector& bytes, int ruler)
{
    return bytes[Ruler::Record(ruler) + Ruler::rulerSlot];
}

// The stored byte is one more than the number of rulers, so a byte of 1 means no ruler at all, as
// rulerListCanBeEmpty uses.
int RulerCount(const ByteVector& bytes)
{
    return bytes[SaveLayout::rulerCountByte] - 1;
}

// True when some ruler's own general sits in slot; refusedRulerChangeWritesNothing shows that such
// a general cannot be given to another ruler.
bool IsRulersOwn(const ByteVector& bytes, int slot)
{
    for (int ruler = 0; ruler < RulerCount(bytes); ++ruler)
        if (RulerSlotOf(bytes, ruler) == slot)
            return true;
    return false;
}

// The four tactic codes lie one after another as two-byte values, entry i at offset 2 * i.
void SetTactics(ByteVector& bytes, int slot, std::array<int, 4> codes)
{
    for (int i = 0; i < 4; ++i)
        PutU16(bytes, FieldOf(slot, General::tactics) + 2 * i, codes[static_cast<std::size_t>(i)]);
}

std::array<int, 4> TacticsOf(const ByteVector& bytes, int slot)
{
    std::array<int, 4> codes{};
    for (int i = 0; i < 4; ++i)
        codes[static_cast<std::size_t>(i)] = GetU16(bytes, FieldOf(slot, General::tactics) + 2 * i);
    return codes;
}

QString GeneralName(int id)
{
    return FromGbk(GeneralNameOf(id));
}

// record is an index into TacticTable, not a tactic code; TacticRecord turns a code into one.
QString TacticName(int record)
{
    return FromGbk(TacticTable[static_cast<std::size_t>(record)].name);
}

int TacticRecord(int code)
{
    return FindTacticByCode(code);
}

// The demo save, in which the general of ordinarySlot serves a ruler, lives
// in a city, and is no ruler's own general.
struct Fixture {
    ByteVector bytes = BuildDemoSave();
    int ordinarySlot = 0;

    Fixture()
    {
        // Scans slots 1 to 160 and keeps the first whose general is no ruler's own and has a
        // non-negative ruler index; ordinarySlot stays 0 if none qualifies, and many tests take
        // ordinarySlot + 1 as a second general.
        for (int slot = 1; slot <= 160 && ordinarySlot == 0; ++slot)
            if (!IsRulersOwn(bytes, slot) && GetI32(bytes, FieldOf(slot, General::rulerIndex)) >= 0)
                ordinarySlot = slot;
    }
};

UserMessage Message(const QString& text, const QString& caption, MessageIcon icon)
{
    return {text, caption, icon};
}

// The message each Save that goes through shows; tests compare whole message lists against repeats
// of it.
UserMessage Saved()
{
    return Message(QStringLiteral("修改存档成功!"), QStringLiteral("标题"), MessageIcon::Information);
}

} // namespace

// The members are rebuilt in init and released in cleanup, so no window, file or message passes
// from one test function to the next.
class CzebDlgTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<test::MessageRecorder> recorder_;
    std::unique_ptr<EditorState> state_;
    std::unique_ptr<CzebDlg> dialog_;
    // Paths the stubbed chooser hands out in order, one for each time the dialog would be shown.
    QStringList nextFiles_;
    // Counts every call of the stubbed chooser, cancelled ones included.
    int dialogsShown_ = 0;
    test::FaultPlan faults_; // outlives the files opened under it

    // Writes the bytes to a file in the test's TempDir, replacing any earlier file of that name,
    // and returns its path text.
    std::string writeSave(const ByteVector& bytes, const std::string& name = "game.sav")
    {
        const std::string path = dir_->file(name);
        test::WriteWholeFile(path, bytes);
        return path;
    }

    template <class T>
    T* control(int id) const
    {
        // qFatal ends the whole run, as every later check on a missing control would be
        // meaningless.
        T* widget = dialog_->findChild<T*>(QString::number(id));
        if (!widget)
            qFatal("no control %d", id);
        return widget;
    }

    QLineEdit* edit(int id) const { return control<QLineEdit>(id); }
    QComboBox* combo(int id) const { return control<QComboBox>(id); }
    QListWidget* tacticList() const { return control<QListWidget>(1024); }
    bool enabled(int id) const { return control<QWidget>(id)->isEnabled(); }
    bool checked(int id) const { return control<QCheckBox>(id)->isChecked(); }

    // A real mouse click through QTest, so a disabled button ignores it: in
    // failedReadOfAGeneralLeavesNothingToSave the click on the disabled Save shows nothing, and
    // only the direct SaveGeneral call gives a message.
    void click(int id) { QTest::mouseClick(control<QPushButton>(id), Qt::LeftButton); }

    void openByDialog(const std::string& path)
    {
        // The path is queued before the click, because the chooser runs inside the click's
        // handler.
        nextFiles_.append(QString::fromStdString(path));
        click(1007);
    }

    void drop(const QStringList& paths)
    {
        // Each path becomes a file URL, the form a file manager puts in a drag's data.
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        QMimeData data;
        data.setUrls(urls);
        dropData(data);
    }

    // A drop of the data on the window, as a file manager gives it.
    void dropData(const QMimeData& data)
    {
        const QPoint at = dialog_->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog_.get(), &enter);
        // In a real drag the drop follows only an accepted entry, so an unaccepted one fails here;
        // a failing QVERIFY returns from this helper only.
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog_.get(), &dropped);
    }

    // A choice of the user's: the entry carrying data, then the list's
    // activation, as a click in the open list gives.
    void choose(int listId, int data)
    {
        QComboBox* list = combo(listId);
        // Looks the entry up by its item data, since an entry's position need not equal its data.
        int index = -1;
        for (int i = 0; i < list->count() && index < 0; ++i)
            if (list->itemData(i).toInt() == data)
                index = i;
        QVERIFY2(index >= 0, qPrintable(QStringLiteral("list %1 has no entry %2").arg(listId).arg(data)));
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so the
        // test emits it to run the window's handler as a click in the open list would.
        emit list->activated(index);
    }

    int selectedData(int listId) const
    {
        QComboBox* list = combo(listId);
        // -1 when the list has no current entry.
        return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
    }

    QList<int> tacticRecords() const
    {
        QList<int> records;
        for (int i = 0; i < tacticList()->count(); ++i)
            records.append(tacticList()->item(i)->data(Qt::UserRole).toInt());
        return records;
    }

    QStringList tacticNames() const
    {
        QStringList names;
        for (int i = 0; i < tacticList()->count(); ++i)
            names.append(tacticList()->item(i)->text());
        return names;
    }

    // The save model's view of the file once the editor has let it go.
    ByteVector closeAndRead(const std::string& path)
    {
        // Destroying the window closes the save, as closingTheWindowClosesTheSave checks, so the
        // read sees everything the editor wrote.
        dialog_.reset();
        return test::ReadWholeFile(path);
    }

    void selectGeneral(int slot) { choose(1000, slot); }

    // The window as with no file open: a caption without a path, every list
    // and the panel empty, "保存" and "城池/宝物..." disabled.
    void verifyNoFileShown() const
    {
        // With no file open the caption is exactly the base title, with no bracketed path.
        QCOMPARE(dialog_->windowTitle(), dialog_->baseTitle());
        for (int id : {1000, 1041, 1042, 1031, 1034})
            QCOMPARE(combo(id)->count(), 0);
        QCOMPARE(tacticList()->count(), 0);
        for (int id : numberEdits)
            QVERIFY(edit(id)->text().isEmpty());
        for (int id : troopTypeBoxes)
            QVERIFY(!checked(id));
        for (int id : formationBoxes)
            QVERIFY(!checked(id));
        QVERIFY(!enabled(1008));
        QVERIFY(!enabled(1040));
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<test::TempDir>();
        recorder_ = std::make_unique<test::MessageRecorder>();
        nextFiles_.clear();
        dialogsShown_ = 0;
        faults_ = {};
        // The lambda captures this; cleanup clears the chooser, so no call after the test reaches
        // a finished object.
        SetSaveFileChooser([this](QWidget*) {
            ++dialogsShown_;
            // An empty QString is what a cancelled dialog returns.
            return nextFiles_.isEmpty() ? QString() : nextFiles_.takeFirst();
        });
        state_ = std::make_unique<EditorState>();
        // Backups and histories go into the test's TempDir, away from the user's folders.
        state_->save.keeping.files = KeptFilesIn(dir_->path() / "kept");
        dialog_ = std::make_unique<CzebDlg>(*state_);
        dialog_->show();
        // Keyboard and wheel events need the window shown and exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    void cleanup()
    {
        // The window goes before the state it holds a reference to; the recorder and the folder go
        // only after the window has closed the save.
        dialog_.reset();
        state_.reset();
        SetSaveFileChooser({});
        recorder_.reset();
        dir_.reset();
    }

    // Loading

    void startsWithNothingOpen()
    {
        // With nothing open the caption is the base title alone.
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Velmar存档修改器"));
        QCOMPARE(dialog_->baseTitle(), QStringLiteral("Velmar存档修改器"));
        QVERIFY(!enabled(1040));
        QVERIFY(!enabled(1008));
        QVERIFY(enabled(1007));
        QCOMPARE(combo(1000)->count(), 0);
        QVERIFY(!dialog_->windowIcon().isNull());
    }

    void loadByDialogFillsTheLists()
    {
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);

        QCOMPARE(recorder_->messages().size(), 0);
        QCOMPARE(dialogsShown_, 1);
        // An open file adds two spaces and the path in brackets to the base title.
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Velmar存档修改器  [%1]").arg(QString::fromStdString(path)));
        QVERIFY(enabled(1040));
        QVERIFY(enabled(1008));
        QVERIFY(IsOpen(state_->save));

        // One entry a roster slot, named by the slot's general, in collation order.
        QComboBox* generals = combo(1000);
        QCOMPARE(generals->count(), 160);
        // The general list must be in Chinese collation order, checked pair by pair.
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        for (int i = 0; i < generals->count(); ++i) {
            const int slot = generals->itemData(i).toInt();
            // Each entry's data is its roster slot, and its text is the name of the ID stored in
            // that slot.
            QCOMPARE(generals->itemText(i), GeneralName(IdOf(fixture.bytes, slot)));
            if (i > 0)
                QVERIFY(collator.compare(generals->itemText(i - 1), generals->itemText(i)) <= 0);
        }

        QComboBox* rulers = combo(1041);
        QCOMPARE(rulers->count(), RulerCount(fixture.bytes));
        for (int i = 0; i < rulers->count(); ++i) {
            const int ruler = rulers->itemData(i).toInt();
            // The ruler list's data is the ruler index, and its text is the name of the ruler's
            // own general.
            QCOMPARE(rulers->itemText(i), GeneralName(IdOf(fixture.bytes, RulerSlotOf(fixture.bytes, ruler))));
        }
        // The city, tactic and item lists come from the tables, with two trailing spaces after
        // each table name.
        QCOMPARE(combo(1042)->count(), 48);
        QCOMPARE(combo(1042)->itemText(combo(1042)->findData(6)), QStringLiteral("邺  "));
        QCOMPARE(combo(1031)->count(), 50);
        QCOMPARE(combo(1031)->itemText(combo(1031)->findData(22)), QStringLiteral("八面火  "));
        QCOMPARE(combo(1034)->count(), 32);
        QCOMPARE(combo(1034)->itemText(combo(1034)->findData(3)), QStringLiteral("史记  "));
        // The item list starts with "（无）" for holding nothing.
        QCOMPARE(combo(1034)->itemText(0), QStringLiteral("（无）"));
        // Loading selects nothing, and a currentGeneralBase of 0 marks that no general is current.
        for (int id : {1000, 1041, 1042, 1031, 1034})
            QCOMPARE(combo(id)->currentIndex(), -1);
        QCOMPARE(state_->save.currentGeneralBase, 0);
    }

    void cancelledDialogChangesNothing()
    {
        const std::string path = writeSave(Fixture().bytes);
        openByDialog(path);
        click(1007); // the chooser has no next name: the user cancels
        // Two chooser calls, the second giving nothing; the open save, its list and its caption
        // are untouched by the cancel.
        QCOMPARE(dialogsShown_, 2);
        QVERIFY(IsOpen(state_->save));
        QCOMPARE(combo(1000)->count(), 160);
        QVERIFY(dialog_->windowTitle().endsWith(QString::fromStdString(path) + u']'));
    }

    void secondLoadReplacesTheCaptionsPath()
    {
        const Fixture fixture;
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
        // Only the first of several dropped paths is opened.
        drop({QString::fromStdString(first), QString::fromStdString(second)});

        QCOMPARE(recorder_->messages().size(), 0);
        QVERIFY(dialog_->windowTitle().endsWith(QStringLiteral("[%1]").arg(QString::fromStdString(first))));
        QVERIFY(enabled(1040));
        // After a drop, Save stays disabled until a general is chosen, unlike after a load through
        // the dialog.
        QVERIFY(!enabled(1008));
        QCOMPARE(combo(1000)->count(), 160);

        selectGeneral(fixture.ordinarySlot);
        QVERIFY(enabled(1008));
        QVERIFY(enabled(1040));
    }

    void loadByArgumentIsLikeTheDialog()
    {
        writeSave(Fixture().bytes);
        const QString before = QDir::currentPath();
        // The current folder is changed so that the relative name resolves to the test's file, and
        // put back at once so later tests are not affected.
        QDir::setCurrent(QString::fromStdString(dir_->path().string()));
        dialog_->OpenByArgument("game.sav");
        QDir::setCurrent(before);

        QCOMPARE(recorder_->messages().size(), 0);
        // The caption shows the file's full path, not the name as given.
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Velmar存档修改器  [%1]").arg(QString::fromStdString(dir_->file("game.sav"))));
        QVERIFY(enabled(1040));
        QVERIFY(enabled(1008));
        QCOMPARE(combo(1000)->count(), 160);
    }

    // A save the player marked read-only (no write bit at all) is shown,
    // not saved; the next writable save may be saved again.
    void readOnlySaveIsShownButCannotBeSaved()
    {
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes, "locked.sav");
        // Read permission only, for owner, group and others.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                               | std::filesystem::perms::others_read);
        openByDialog(path);

        QCOMPARE(recorder_->messages().size(), 0);
        // A read-only file gets " [只读]" after the bracketed path.
        QCOMPARE(dialog_->windowTitle(),
                 QStringLiteral("Velmar存档修改器  [%1] [只读]").arg(QString::fromStdString(path)));
        QCOMPARE(combo(1000)->count(), 160);
        QVERIFY(enabled(1040));
        QVERIFY(!enabled(1008));
        selectGeneral(fixture.ordinarySlot);
        QCOMPARE(edit(1001)->text(), QString::number(test::GetU16(fixture.bytes, FieldOf(fixture.ordinarySlot, General::bodyTotal))));
        // Choosing a general does not enable Save on a read-only file.
        QVERIFY(!enabled(1008));

        const std::string writable = writeSave(fixture.bytes, "open.sav");
        openByDialog(writable);
        // The flag belongs to the file, so opening a writable one clears it from the caption and
        // enables Save again.
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Velmar存档修改器  [%1]").arg(QString::fromStdString(writable)));
        QVERIFY(enabled(1008));
        // The read-only file was never written.
        QCOMPARE(test::ReadWholeFile(path), fixture.bytes);
    }

    void rejectsAFileThatIsNoSave()
    {
        const Fixture fixture;
        const std::string good = writeSave(fixture.bytes, "good.sav");
        // 65535 zero bytes, which the check refuses.
        const std::string shortFile = writeSave(ByteVector(65535, 0), "short.sav");
        openByDialog(good);
        selectGeneral(fixture.ordinarySlot);
        const QString caption = dialog_->windowTitle();

        openByDialog(shortFile);
        QCOMPARE(recorder_->take(), (QList<UserMessage>{Message(QStringLiteral("请确认打开的是Velmar的游戏存档文件"),
                                                                 QStringLiteral("无效的存档文件"), MessageIcon::Error)}));
        // The caption names no file that is not open.
        QVERIFY(caption != dialog_->baseTitle());
        // A refused file also closes the save that was open before it.
        QVERIFY(!IsOpen(state_->save));
        verifyNoFileShown();

        // A save whose slot 1 holds an ID above 255 is no save either.
        ByteVector badId = fixture.bytes;
        // SetId writes the digits 2, 5 and 6; this file is opened by a drop.
        SetId(badId, 1, 256);
        drop({QString::fromStdString(writeSave(badId, "bad-id.sav"))});
        QCOMPARE(recorder_->take().size(), 1);
        QVERIFY(!IsOpen(state_->save));
    }

    void fileThatCannotBeOpenedIsReportedAndSurvived()
    {
        const std::string good = writeSave(Fixture().bytes);
        openByDialog(good);
        const std::string missing = dir_->file("missing.sav");

        // A missing file fails at the open itself, before any check of its content.
        openByDialog(missing);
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
        // Points XDG_STATE_HOME, where journals go, at a TempDir for this test and restores it
        // afterwards.
        test::StateFolder state;
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes);
        // InterruptAMove leaves a pending journal for the file, as an edit stopped part way would.
        QCOMPARE(test::InterruptAMove(path, fixture.ordinarySlot, 7), SaveOutcome::RestorePending);
        openByDialog(path);
        QCOMPARE(recorder_->take(),
                 QList<UserMessage>{Message(QStringLiteral("上次的修改没有完成，存档已恢复到修改之前。"),
                                            QStringLiteral("存档已恢复"), MessageIcon::Information)});
        QVERIFY(IsOpen(state_->save));
        // Opening rolled the file back to exactly the bytes it had before the interrupted edit.
        QCOMPARE(test::ReadWholeFile(path), fixture.bytes);
        // Closed so that the next open goes through the load again.
        CloseSave(state_->save);

        ByteVector other = fixture.bytes;
        // A city index of 123 makes the file differ from what the new journal expects, so it
        // cannot be rolled back.
        PutI32(other, FieldOf(fixture.ordinarySlot, General::cityIndex), 123);
        QCOMPARE(test::InterruptAMove(path, fixture.ordinarySlot, 7), SaveOutcome::RestorePending);
        test::WriteWholeFile(path, other);
        openByDialog(path);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("无法打开存档"));
        QVERIFY2(shown[0].text.contains(QStringLiteral("请把日志文件移走后再打开存档")), qPrintable(shown[0].text));
        verifyNoFileShown();
        // The file is left exactly as it was before the open.
        QCOMPARE(test::ReadWholeFile(path), other);

        const std::string second = writeSave(fixture.bytes, "second.sav");
        QCOMPARE(test::InterruptAMove(second, fixture.ordinarySlot, 7), SaveOutcome::RestorePending);
        // Reset before RecoverPendingEdits, which then handles the two pending journals, the one
        // for path and the one for second.
        state_->save.journals.reset();
        dialog_->RecoverPendingEdits();
        const QList<UserMessage> atStart = recorder_->take();
        QCOMPARE(atStart.size(), 2); // one rolled back, one that cannot be
        QStringList captions = {atStart[0].caption, atStart[1].caption};
        // Sorted so that the check does not depend on which journal is handled first.
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("存档已恢复"), QStringLiteral("无法恢复存档")}));
    }

    void droppedPathTooLongIsRefusedWhole()
    {
        const std::string good = writeSave(Fixture().bytes);
        openByDialog(good);
        const QString caption = dialog_->windowTitle();

        QString longPath = QString::fromStdString(dir_->path().string()) + u'/';
        // The folder path plus '/' is padded with 'a' to exactly 255 characters, e.g. a
        // 40-character folder path gets 214 letters.
        longPath += QString(255 - longPath.size(), u'a');
        QCOMPARE(longPath.size(), 255);
        drop({longPath});
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("文件错误"));
        QVERIFY(shown[0].text.contains(longPath));
        QVERIFY2(shown[0].text.contains(QStringLiteral("文件名太长")), qPrintable(shown[0].text));
        // Unlike a missing file, which closes the open save, an over-long path is refused before
        // anything is closed, so caption and file stay.
        QCOMPARE(dialog_->windowTitle(), caption);
        QVERIFY(IsOpen(state_->save));
    }

    void rulerListCanBeEmpty()
    {
        ByteVector bytes = Fixture().bytes;
        // A count byte of 1 makes RulerCount 0: no rulers, while the roster still loads whole.
        bytes[SaveLayout::rulerCountByte] = 1;
        openByDialog(writeSave(bytes));
        QCOMPARE(combo(1041)->count(), 0);
        QCOMPARE(combo(1000)->count(), 160);
    }

    void closingTheWindowClosesTheSave()
    {
        openByDialog(writeSave(Fixture().bytes));
        QVERIFY(IsOpen(state_->save));
        dialog_.reset();
        // Destroying the window closes the save in the shared EditorState.
        QVERIFY(!IsOpen(state_->save));
    }

    // Keys and window

    void escapeDoesNotCloseTheWindowButTheCloseBoxDoes()
    {
        QSignalSpy finished(dialog_.get(), &QDialog::finished);
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        edit(1039)->setFocus();
        // Escape in the search edit and on the window, and the dialog's accept, all leave the
        // window open and emit no finished.
        QTest::keyClick(edit(1039), Qt::Key_Escape);
        QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        dialog_->accept(); // the dialog's OK
        QVERIFY(dialog_->isVisible());
        QCOMPARE(finished.count(), 0);

        // Only close, as the close box gives, ends the dialog, once and as rejected.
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

        edit(1039)->setFocus();
        // The search edit holds the name of ordinarySlot's general; Return there runs the search
        // and selects that slot.
        edit(1039)->setText(GeneralName(id));
        QTest::keyClick(edit(1039), Qt::Key_Return);
        QCOMPARE(selectedData(1000), fixture.ordinarySlot);

        // From another edit too.
        combo(1000)->setCurrentIndex(-1);
        // The selection is cleared but the search text stays, so Enter in the force edit runs the
        // same search again.
        edit(1005)->setFocus();
        QTest::keyClick(edit(1005), Qt::Key_Enter);
        QCOMPARE(selectedData(1000), fixture.ordinarySlot);

        // On "打开", Enter presses "打开".
        control<QPushButton>(1007)->setFocus();
        QTest::keyClick(control<QPushButton>(1007), Qt::Key_Return);
        // Two chooser calls: the first load and the one from Enter on the button, which found no
        // queued path and so cancelled with no message.
        QCOMPARE(dialogsShown_, 2);
        QVERIFY(recorder_->messages().isEmpty());
    }

    // The general panel

    void selectingAGeneralShowsEveryControl()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        ByteVector& b = fixture.bytes;
        // Each field gets a distinct value, so a control filled from the wrong field would fail.
        PutU16(b, FieldOf(slot, General::bodyTotal), 321);
        PutU16(b, FieldOf(slot, General::bodyCurrent), 300);
        PutU16(b, FieldOf(slot, General::skillTotal), 99);
        PutU16(b, FieldOf(slot, General::skillCurrent), 50);
        // Experience is signed and four bytes wide, shown as -1; level is two bytes and shows
        // 65535, not -1.
        PutI32(b, FieldOf(slot, General::experience), -1);
        PutU16(b, FieldOf(slot, General::level), 65535);
        PutU16(b, FieldOf(slot, General::force), 88);
        PutU16(b, FieldOf(slot, General::intellect), 77);
        PutU16(b, FieldOf(slot, General::smallSoldier1), 1000);
        PutU16(b, FieldOf(slot, General::smallSoldier2), 2000);
        PutU16(b, FieldOf(slot, General::bigSoldier1), 300);
        PutU16(b, FieldOf(slot, General::bigSoldier2), 400);
        // Codes 99 and 0 have no tactic, so the list shows only 12 and 13.
        SetTactics(b, slot, {12, 99, 13, 0});
        PutU16(b, FieldOf(slot, General::troopTypes), 0xFFFF);
        // 0x181 sets bits 0, 7 and 8; only bit 0 has a box (1025), so one formation box is
        // checked.
        PutU16(b, FieldOf(slot, General::formations), 0x181);
        // Item code 20 is the item record 8, shown as "青龙偃月刀".
        PutU16(b, FieldOf(slot, General::heldItem), 20);
        const int ruler = GetI32(b, FieldOf(slot, General::rulerIndex));
        const int city = GetI32(b, FieldOf(slot, General::cityIndex));
        drop({QString::fromStdString(writeSave(b))});
        selectGeneral(slot);

        const QStringList expected = {"321", "300", "99", "50", "-1", "65535", "88", "77", "1000", "2000", "300", "400"};
        for (std::size_t i = 0; i < numberEdits.size(); ++i)
            QCOMPARE(edit(numberEdits[i])->text(), expected[static_cast<int>(i)]);
        QCOMPARE(tacticNames(), (QStringList{TacticName(TacticRecord(12)), TacticName(TacticRecord(13))}));
        // Codes 12 and 13 are records 1 and 2, kept in the items' data.
        QCOMPARE(tacticRecords(), (QList<int>{1, 2}));
        for (int id : troopTypeBoxes)
            QVERIFY(checked(id));
        for (int id : formationBoxes)
            QCOMPARE(checked(id), id == 1025);
        QCOMPARE(selectedData(1034), 8);
        QCOMPARE(combo(1034)->currentText(), QStringLiteral("青龙偃月刀"));
        QCOMPARE(selectedData(1041), ruler);
        QCOMPARE(selectedData(1042), city);
        QCOMPARE(combo(1000)->currentText(), GeneralName(IdOf(b, slot)));
        // Selecting fills the state's ruler, city and record base as well as the panel.
        QCOMPARE(state_->save.originalRuler, ruler);
        QCOMPARE(state_->save.currentCity, city);
        QCOMPARE(state_->save.currentGeneralBase, General::Record(slot));
        // The tactic pick list has no current entry, although the general has tactics.
        QCOMPARE(combo(1031)->currentIndex(), -1);
        QVERIFY(enabled(1008));
        QVERIFY(recorder_->messages().isEmpty());
    }

    void unknownCodesShowNoSelection()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        // None of these codes has a tactic record, so the list ends up empty.
        SetTactics(fixture.bytes, slot, {0, 17, 80, 268});
        PutU16(fixture.bytes, FieldOf(slot, General::heldItem), 268);
        // Ruler index 40 lies beyond the save's rulers and city -1 is none; both lists are then
        // left unselected.
        PutI32(fixture.bytes, FieldOf(slot, General::rulerIndex), 40);
        PutI32(fixture.bytes, FieldOf(slot, General::cityIndex), -1);
        openByDialog(writeSave(fixture.bytes));
        // An item is chosen first, so a selection left over from before would show up.
        choose(1034, 3); // an item shown before, which the general does not hold
        selectGeneral(slot);
        QCOMPARE(tacticList()->count(), 0);
        QCOMPARE(combo(1034)->currentIndex(), -1);
        QCOMPARE(combo(1041)->currentIndex(), -1);
        QCOMPARE(combo(1042)->currentIndex(), -1);
        QCOMPARE(state_->save.currentCity, -1);
    }

    void savingWritesWhatEveryKindOfControlHolds()
    {
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        const int oldRuler = state_->save.originalRuler;
        // The next ruler, wrapped round the count; e.g. with 5 rulers, ruler 4 becomes 0.
        const int newRuler = (oldRuler + 1) % RulerCount(fixture.bytes);
        // Seven cities on, wrapped at 48; e.g. city 45 becomes 4.
        const int newCity = (state_->save.currentCity + 7) % 48;

        // One text per number edit in panel order: bodyTotal, bodyCurrent, skillTotal,
        // skillCurrent, experience, level, force, intellect, then the two small and the two big
        // soldier counts.
        const QStringList typed = {"400", "  42abc", "x", "", "-1", "65536", "-300", "2147483648",
                                   "1", "2", "3", QString(25, u'9')};
        for (std::size_t i = 0; i < numberEdits.size(); ++i)
            edit(numberEdits[i])->setText(typed[static_cast<int>(i)]);
        for (int id : troopTypeBoxes)
            control<QCheckBox>(id)->setChecked(false);
        // Every box was cleared above; clicking these two leaves only troop bits 2 and 10 set.
        QTest::mouseClick(control<QCheckBox>(1012), Qt::LeftButton); // 大刀, bit 2
        QTest::mouseClick(control<QCheckBox>(1023), Qt::LeftButton); // 黄巾, bit 10
        for (int id : formationBoxes)
            control<QCheckBox>(id)->setChecked(id == 1029); // 雁形, bit 3
        choose(1034, 30); // 大宛马, code 42
        choose(1042, newCity);
        choose(1041, newRuler);
        // The list is cleared and one tactic picked, so only entry 0 is written and entries 1 to 3
        // keep their old codes, as values.tactics below expects.
        tacticList()->clear();
        choose(1031, 19); // a pick into an empty list: 神剑, code 50
        // The queued answer goes to the warning about values that will not read back.
        recorder_->answer({QStringLiteral("继续保存")});
        click(1008);
        const QList<UserQuestion> asked = recorder_->takeQuestions();
        QCOMPARE(asked.size(), 1);
        // Each changed value is listed as typed and as it will read back, e.g. "-300" in two bytes
        // becomes 65492 and 25 nines become 65535.
        for (const QString& line : {QStringLiteral("显体：输入   42abc，保存后为 42"), QStringLiteral("总技：输入 x，保存后为 0"),
                                    QStringLiteral("现技：输入 （空），保存后为 0"), QStringLiteral("经验：输入 -1，保存后为 255"),
                                    QStringLiteral("等级：输入 65536，保存后为 0"), QStringLiteral("武力：输入 -300，保存后为 65492"),
                                    QStringLiteral("智力：输入 2147483648，保存后为 65535"),
                                    QStringLiteral("大兵（右）：输入 %1，保存后为 65535").arg(QString(25, u'9'))})
            QVERIFY2(asked[0].text.contains(line), qPrintable(asked[0].text));
        // "400" reads back as typed, so bodyTotal is not listed.
        QVERIFY(!asked[0].text.contains(QStringLiteral("总体")));
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        QCOMPARE(state_->save.currentCity, newCity);
        QCOMPARE(state_->save.originalRuler, newRuler);

        // What the save model writes for these values, on a copy of the file.
        const std::string copy = writeSave(fixture.bytes, "expected.sav");
        // The same edits made through the save model on a fresh copy give the bytes the window's
        // Save must match exactly.
        SaveContext expected;
        expected.keeping.files = std::make_shared<test::MemoryKeptFiles>(); // backups stay off the user's folders
        OpenSave(expected, copy);
        QVERIFY(IsSaveFile(expected));
        LoadRoster(expected);
        LoadRulers(expected);
        GeneralEdit values;
        QCOMPARE(ReadGeneral(expected, slot, values), EditResult::Done);
        const std::array<int, 4> oldTactics = TacticsOf(fixture.bytes, slot);
        // The model gets the numbers as parsed, before they are cut to their field widths: 65536
        // for level, while 2147483648 and the 25 nines are already capped at 2147483647.
        values.bodyTotal = 400;
        values.bodyCurrent = 42;
        values.skillTotal = 0;
        values.skillCurrent = 0;
        values.experience = -1;
        values.level = 65536;
        values.force = -300;
        values.intellect = 2147483647;
        values.smallSoldier1 = 1;
        values.smallSoldier2 = 2;
        values.bigSoldier1 = 3;
        values.bigSoldier2 = 2147483647;
        values.tactics = {50, oldTactics[1], oldTactics[2], oldTactics[3]};
        // Bits 2 and 10: 4 + 1024 = 1028.
        values.troopTypes = 4 + 1024;
        values.heldItem = 42;
        // Only formation bit 3 remains.
        values.formations = 8;
        QCOMPARE(WriteGeneral(expected, values), EditResult::Done);
        // The move starts from the city the file holds, as the window's state had it before the
        // change.
        expected.currentCity = GetI32(fixture.bytes, FieldOf(slot, General::cityIndex));
        QCOMPARE(MoveGeneralToCity(expected, slot, newCity), EditResult::Done);
        QCOMPARE(ChangeGeneralRuler(expected, slot, newRuler), EditResult::Done);
        CloseSave(expected);

        const ByteVector written = closeAndRead(path);
        // No differing offset: the window wrote exactly what the model writes for these values.
        QCOMPARE(test::ChangedOffsets(test::ReadWholeFile(copy), written), std::vector<std::int64_t>{});
        // A few of them spelled out: -1 and -300 in the byte-wise encoding,
        // 65536 cut to two bytes, the city and the ruler.
        QCOMPARE(GetU16(written, FieldOf(slot, General::bodyCurrent)), 42);
        // -1 in the four-byte field reads back as 255; -300 in two bytes is stored as D4 FF, read
        // as 65492.
        QCOMPARE(GetI32(written, FieldOf(slot, General::experience)), 255);
        QCOMPARE(GetU16(written, FieldOf(slot, General::level)), 0);
        QCOMPARE(written[FieldOf(slot, General::force)], 0xD4);
        QCOMPARE(written[FieldOf(slot, General::force) + 1], 0xFF);
        QCOMPARE(GetU16(written, FieldOf(slot, General::troopTypes)), 1028);
        QCOMPARE(GetI32(written, FieldOf(slot, General::cityIndex)), newCity);
        QCOMPARE(GetI32(written, FieldOf(slot, General::rulerIndex)), newRuler);
        // The moved general becomes the first of its new city's list.
        QCOMPARE(GetI32(written, City::Record(newCity) + City::firstGeneral), slot);
    }

    void savingAnUnchangedGeneralChangesNothing()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        // A stored -1 keeps its bytes when the shown "-1" is saved again.
        PutI32(fixture.bytes, FieldOf(slot, General::experience), -1);
        // Already the first of its city's list, so that the move changes nothing.
        const int city = GetI32(fixture.bytes, FieldOf(slot, General::cityIndex));
        const std::int64_t first = City::Record(city) + City::firstGeneral;
        const int formerFirst = GetI32(fixture.bytes, first);
        // If the general is not first, its predecessor is linked to its successor and the general
        // is put at the head, so saving the same city is no move at all.
        if (formerFirst != slot) {
            for (int s = 1; s <= 160; ++s)
                if (GetI32(fixture.bytes, FieldOf(s, General::nextInCity)) == slot)
                    PutI32(fixture.bytes, FieldOf(s, General::nextInCity),
                           GetI32(fixture.bytes, FieldOf(slot, General::nextInCity)));
            PutI32(fixture.bytes, FieldOf(slot, General::nextInCity), formerFirst);
            PutI32(fixture.bytes, first, slot);
        }
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        click(1008);
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        // Saving a general as read changes no byte.
        QCOMPARE(test::ChangedOffsets(fixture.bytes, closeAndRead(path)), std::vector<std::int64_t>{});
    }

    // Bits without a check box keep their stored value; the boxes give the rest.
    void flagsComeBackFromTheControlsKeepingBitsWithoutABox()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        // slot has every bit set; other has only bits without a box: 0xF800 for troop types,
        // 0x8100 for formations.
        PutU16(fixture.bytes, FieldOf(slot, General::troopTypes), 0xFFFF);
        PutU16(fixture.bytes, FieldOf(slot, General::formations), 0xFF);
        const int other = fixture.ordinarySlot + 1;
        PutU16(fixture.bytes, FieldOf(other, General::troopTypes), 0xF800);
        PutU16(fixture.bytes, FieldOf(other, General::formations), 0x8100);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);

        selectGeneral(slot);
        // A Save with untouched boxes writes back 0xFFFF and 0xFF, including the bits no box
        // shows.
        click(1008);
        selectGeneral(other);
        for (int id : troopTypeBoxes)
            QVERIFY(!checked(id));
        for (int id : formationBoxes)
            QVERIFY(!checked(id));
        // 1019 and 1033 check every troop-type and formation box.
        click(1019);
        click(1033);
        for (int id : troopTypeBoxes)
            QVERIFY(checked(id));
        for (int id : formationBoxes)
            QVERIFY(checked(id));
        click(1008);
        QCOMPARE(recorder_->take(), (QList<UserMessage>{Saved(), Saved()}));

        const ByteVector written = closeAndRead(path);
        QCOMPARE(GetU16(written, FieldOf(slot, General::troopTypes)), 0xFFFF);
        QCOMPARE(GetU16(written, FieldOf(slot, General::formations)), 0xFF);
        QCOMPARE(GetU16(written, FieldOf(other, General::troopTypes)), 0xFFFF);
        // The 7 formation boxes give 0x7F over the kept 0x8100, making 0x817F; the 11 troop boxes
        // give 0x7FF over 0xF800, making 0xFFFF.
        QCOMPARE(GetU16(written, FieldOf(other, General::formations)), 0x817F);
    }

    // An item code without a record is kept by a Save that leaves the list
    // alone; "（无）" takes any held item away.
    void heldItemWithoutARecordIsKeptAndNoneTakesItAway()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const int other = fixture.ordinarySlot + 1;
        PutU16(fixture.bytes, FieldOf(slot, General::heldItem), 99); // no item has code 99
        PutU16(fixture.bytes, FieldOf(other, General::heldItem), 0);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);

        selectGeneral(other);
        // Code 0 shows the "（无）" entry.
        QCOMPARE(combo(1034)->currentText(), QStringLiteral("（无）")); // code 0: nothing held
        choose(1034, 30); // 大宛马, code 42
        click(1008);
        selectGeneral(slot);
        // Code 99 matches no entry, so nothing is selected, and the Save after it leaves the
        // stored 99 alone.
        QCOMPARE(combo(1034)->currentIndex(), -1);
        click(1008);
        QCOMPARE(GetU16(test::ReadWholeFile(path), FieldOf(slot, General::heldItem)), 99);
        QCOMPARE(GetU16(test::ReadWholeFile(path), FieldOf(other, General::heldItem)), 42);

        selectGeneral(other);
        // -2 is the data of the "（无）" entry; choosing it saves code 0.
        choose(1034, -2); // "（无）"
        click(1008);
        QCOMPARE(recorder_->take(), (QList<UserMessage>{Saved(), Saved(), Saved()}));
        QCOMPARE(GetU16(closeAndRead(path), FieldOf(other, General::heldItem)), 0);
    }

    void saveIsRefusedWithoutAFileOrAGeneral()
    {
        const QList<UserMessage> noFile = {Message(QStringLiteral("请确认已经打开存档文件"),
                                                   QStringLiteral("没有打开存档文件"), MessageIcon::Information)};
        const QList<UserMessage> noGeneral = {Message(QStringLiteral("请先选择一个要修改属性的武将"),
                                                      QStringLiteral("没有选择武将"), MessageIcon::Information)};
        // SaveGeneral called directly with no file shows the no-file message and returns false.
        QVERIFY(!dialog_->SaveGeneral());
        QCOMPARE(recorder_->take(), noFile);

        const Fixture fixture;
        const std::string first = writeSave(fixture.bytes, "first.sav");
        const std::string second = writeSave(fixture.bytes, "second.sav");
        openByDialog(first);
        click(1008);
        QCOMPARE(recorder_->take(), noGeneral);

        // A general picked in one save is not the current general of the next.
        selectGeneral(fixture.ordinarySlot);
        openByDialog(second);
        // Save stays enabled after the second load, but the general chosen in the first file is no
        // longer current.
        QVERIFY(enabled(1008));
        click(1008);
        QCOMPARE(recorder_->take(), noGeneral);
        QCOMPARE(test::ChangedOffsets(fixture.bytes, closeAndRead(second)), std::vector<std::int64_t>{});
        // Neither file was written by the refused Saves.
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(first)), std::vector<std::int64_t>{});
    }

    void secondSaveChangesTheRulerOnlyOnce()
    {
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        const int newRuler = (state_->save.originalRuler + 1) % RulerCount(fixture.bytes);
        choose(1041, newRuler);
        click(1008);
        const ByteVector once = test::ReadWholeFile(path);
        QCOMPARE(GetI32(once, FieldOf(slot, General::rulerIndex)), newRuler);
        // The general now follows the new ruler's own general in that ruler's chain.
        QCOMPARE(GetI32(once, FieldOf(RulerSlotOf(once, newRuler), General::nextInRuler)), slot);
        click(1008);
        QCOMPARE(recorder_->take(), (QList<UserMessage>{Saved(), Saved()}));
        // The second Save finds the ruler already changed and writes no byte.
        QCOMPARE(test::ChangedOffsets(once, closeAndRead(path)), std::vector<std::int64_t>{});
    }

    // A ruler change the save model refuses is found before anything is
    // written, and no success is reported.
    void refusedRulerChangeWritesNothing_data()
    {
        QTest::addColumn<bool>("rulersOwnGeneral");
        QTest::newRow("a ruler's own general") << true;
        QTest::newRow("the NULL ruler") << false;
    }

    void refusedRulerChangeWritesNothing()
    {
        QFETCH(bool, rulersOwnGeneral);
        Fixture fixture;
        // With its slot byte set to 0, ruler 3 shows as "NULL" below.
        constexpr int nullRuler = 3;
        int slot = fixture.ordinarySlot;
        int ruler = nullRuler;
        if (rulersOwnGeneral) {
            // Ruler 0's own general, given ruler 1.
            slot = RulerSlotOf(fixture.bytes, 0);
            ruler = 1;
        } else {
            fixture.bytes[Ruler::Record(nullRuler) + Ruler::rulerSlot] = 0;
        }
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        if (!rulersOwnGeneral)
            QCOMPARE(combo(1041)->itemText(combo(1041)->findData(nullRuler)), QStringLiteral("NULL"));
        selectGeneral(slot);
        // Force and city change too, so any part of the Save written before the refusal would show
        // in the file.
        edit(1005)->setText(QStringLiteral("1"));
        choose(1042, (state_->save.currentCity + 1) % 48);
        choose(1041, ruler);
        click(1008);

        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("未保存"));
        QCOMPARE(shown[0].icon, MessageIcon::Error);
        QVERIFY(shown[0].text.contains(rulersOwnGeneral ? QStringLiteral("君主") : QStringLiteral("NULL")));
        QVERIFY(shown[0].text.contains(QStringLiteral("存档没有被修改")));
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(path)), std::vector<std::int64_t>{});
        // The refused ruler does not stay chosen: the next Save goes through.
        const int asRead = GetI32(fixture.bytes, FieldOf(slot, General::rulerIndex));
        // After a refusal the ruler list goes back to the ruler as read.
        QCOMPARE(selectedData(1041), asRead);
        click(1008);
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        QCOMPARE(GetI32(closeAndRead(path), FieldOf(slot, General::rulerIndex)), asRead);
    }

    // Another program changes the file while the window holds it (the lock
    // stops only programs that ask for it): the Save is refused, nothing is
    // written, and the typed values stay in the panel.
    void outsideChangesRefuseTheSave_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("the general's own record") << QStringLiteral("record");
        QTest::newRow("another general's link in the old city") << QStringLiteral("link");
        QTest::newRow("the target city's firstGeneral") << QStringLiteral("first");
        QTest::newRow("a ruler chain's link") << QStringLiteral("chain");
        QTest::newRow("rulerCountByte") << QStringLiteral("rulers");
        QTest::newRow("a new file renamed over it") << QStringLiteral("renamed");
        QTest::newRow("cut short") << QStringLiteral("truncated");
    }

    void outsideChangesRefuseTheSave()
    {
        QFETCH(QString, change);
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        const int city = GetI32(fixture.bytes, FieldOf(slot, General::cityIndex));
        const int otherCity = (city + 1) % 48;
        choose(1042, otherCity);
        edit(1005)->setText(QStringLiteral("88"));

        ByteVector changed = fixture.bytes;
        // The first general of the old city's list, whose links the "link" and "chain" rows
        // change.
        const int first = GetI32(fixture.bytes, SaveLayout::City::Record(city) + SaveLayout::City::firstGeneral);
        // Each row changes a different part the Save depends on: the record, a city or ruler link,
        // the ruler count, the whole file, or its length.
        if (change == QStringLiteral("record"))
            changed[static_cast<std::size_t>(FieldOf(slot, General::force))] ^= 1;
        else if (change == QStringLiteral("link"))
            PutI32(changed, FieldOf(first, General::nextInCity), 0);
        else if (change == QStringLiteral("first"))
            PutI32(changed, SaveLayout::City::Record(otherCity) + SaveLayout::City::firstGeneral, 0);
        else if (change == QStringLiteral("chain"))
            PutI32(changed, FieldOf(first, General::nextInRuler), 0);
        else if (change == QStringLiteral("rulers"))
            changed[SaveLayout::rulerCountByte] ^= 1;
        else if (change == QStringLiteral("truncated"))
            changed.resize(changed.size() - 1);
        if (change == QStringLiteral("renamed")) {
            test::WriteWholeFile(path + ".new", changed);
            // The rename replaces the directory entry with a new file holding the changed bytes.
            std::filesystem::rename(path + ".new", path);
        } else if (change == QStringLiteral("truncated")) {
            std::filesystem::resize_file(path, changed.size());
        } else {
            // Rewritten in place through a second handle, at the same length and without
            // truncation.
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
        }

        click(1008);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("未保存"));
        QVERIFY2(shown[0].text.contains(QStringLiteral("存档已被其他程序替换或修改，没有写入任何内容。请重新打开存档。")),
                 qPrintable(shown[0].text));
        // The typed force value stays in the panel after the refusal.
        QCOMPARE(edit(1005)->text(), QStringLiteral("88"));
        QVERIFY(IsOpen(state_->save));
        // The file holds exactly the outside program's bytes: the Save wrote nothing.
        QCOMPARE(closeAndRead(path), changed);
    }

    void numbersAreReadLeniently_data()
    {
        QTest::addColumn<int>("editId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Each row gives an edit, the text typed and the bytes stored: 1004 is the two-byte level,
        // 1003 the four-byte experience.
        QTest::newRow("blanks, digits, letters") << 1004 << "  42abc" << QByteArray("\x2a\x00", 2);
        QTest::newRow("a letter first") << 1004 << "abc" << QByteArray("\x00\x00", 2);
        QTest::newRow("empty") << 1004 << "" << QByteArray("\x00\x00", 2);
        // -1 in two bytes is stored as FF 00, reading back as 255, not as FF FF.
        QTest::newRow("minus one in two bytes") << 1004 << "-1" << QByteArray("\xff\x00", 2);
        QTest::newRow("25 nines in two bytes") << 1004 << QString(25, u'9') << QByteArray("\xff\xff", 2);
        // 25 nines cap at 2147483647, stored FF FF FF 7F, low byte first; in two bytes they become
        // FF FF.
        QTest::newRow("25 nines in four bytes") << 1003 << QString(25, u'9') << QByteArray("\xff\xff\xff\x7f", 4);
        // -2 in four bytes is stored as FE 00 00 00, reading back as 254.
        QTest::newRow("minus two in four bytes") << 1003 << "-2" << QByteArray("\xfe\x00\x00\x00", 4);
    }

    void numbersAreReadLeniently()
    {
        QFETCH(int, editId);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        edit(editId)->setText(text);
        recorder_->answer({QStringLiteral("继续保存")});
        click(1008);
        // No row reads back as typed, so each asks exactly once, and the queued answer lets the
        // Save go on.
        QCOMPARE(recorder_->takeQuestions().size(), 1); // none of them reads back as typed
        const ByteVector written = closeAndRead(path);
        // The field the edit writes: level for 1004, experience for 1003.
        const std::int64_t at = FieldOf(slot, editId == 1004 ? General::level : General::experience);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(written.data() + at), bytes.size()), bytes);
    }

    // Tactics

    // Part of a run of picks, with the tactic list and the cursor after it.
    void tacticPicksFollowTheCursor()
    {
        Fixture fixture;
        const int a = 1, b = 2, c = 3;
        // a holds two codes and b and c one each, so the picks meet lists of different lengths.
        SetTactics(fixture.bytes, a, {11, 12, 0, 0});
        SetTactics(fixture.bytes, b, {21, 0, 0, 0});
        SetTactics(fixture.bytes, c, {31, 0, 0, 0});
        openByDialog(writeSave(fixture.bytes));
        const int a1 = TacticRecord(11), a2 = TacticRecord(12), b1 = TacticRecord(21), c1 = TacticRecord(31);
        // Picks are tactic records, as are the expected lists.
        const int p1 = 19, p2 = 20, p3 = 21, p4 = 22, p5 = 23, p6 = 24, p7 = 25;

        struct Step {
            int select; // a general to select first, or 0
            int pick;
            QList<int> list;
            int cursor;
        };
        // The cursor runs 0, 1, 2, 3 and round again, across generals; a pick replaces the entry
        // at the cursor, or goes at the end of a shorter list; e.g. at c the cursor is 3 but the
        // list has one entry, so p6 becomes its second.
        const Step steps[] = {
            {a, p1, {a1, a2, p1}, 2},
            {0, p2, {a1, a2, p1, p2}, 3},
            {0, p3, {p3, a2, p1, p2}, 0},
            {b, p4, {b1, p4}, 1},
            {0, p5, {b1, p4, p5}, 2},
            {c, p6, {c1, p6}, 3},
            {0, p7, {p7, p6}, 0},
        };
        // There is no cursor before the first pick of the run.
        QVERIFY(!state_->tacticCursor);
        for (const Step& step : steps) {
            if (step.select) {
                // Leaving a general with unsaved picks asks first; a is selected before any pick,
                // so nothing is asked then.
                if (step.select != a)
                    recorder_->answer({QStringLiteral("不保存")}); // the picks were not saved
                selectGeneral(step.select);
            }
            choose(1031, step.pick);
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
        // A first pick goes after the shown entries, or at 0 when all four are filled; here codes
        // 12, 13 and 14 are records 1, 2 and 3.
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
        choose(1031, 19);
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
        // Code 11 is record 0, so slot 1's list is {0}; the first pick goes to index 1, the next
        // to index 2.
        choose(1031, 19); // slot 1
        choose(1031, 19); // slot 2, the same tactic a second time
        QCOMPARE(tacticRecords(), (QList<int>{0, 19, 19}));

        recorder_->answer({QStringLiteral("不保存")});
        openByDialog(second);
        // The cursor survives the load of another save.
        QCOMPARE(int(*state_->tacticCursor), 2);
        selectGeneral(2);
        choose(1031, 20); // slot 3
        // Slot 2 shows three codes, so cursor 3 appends 20.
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
        // Codes 0, 99 and 98 have no tactic, so only 12 and 13 are shown.
        QCOMPARE(tacticRecords(), (QList<int>{TacticRecord(12), TacticRecord(13)}));
        click(1008);
        // Two Saves in a row, so both the first write and a repeat keep all four stored codes.
        click(1008);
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
        choose(1031, 19); // code 50, after the two shown
        click(1008);
        // The unknown 99 in entry 2 is replaced by 50; entry 3 lies beyond the three shown and
        // keeps its 13.
        QCOMPARE(TacticsOf(closeAndRead(path), slot), (std::array<int, 4>{12, 13, 50, 13}));
    }

    // Search

    void searchWithoutASave()
    {
        // An empty search does nothing at all; any other text without a save gives the no-file
        // message.
        edit(1039)->setText(QString());
        click(1038);
        QVERIFY(recorder_->messages().isEmpty());
        edit(1039)->setText(QStringLiteral("张"));
        click(1038);
        QCOMPARE(recorder_->take(), QList<UserMessage>{Message(QStringLiteral("没有打开存档文件"), QStringLiteral("提示"),
                                                               MessageIcon::Information)});
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: none
        const QString noMatch = QStringLiteral("本存档没有该武将的信息");
        // Empty text is ignored; the other rows search and match nothing, including a full name
        // followed by a blank.
        QTest::newRow("empty") << "" << "";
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
        // Slot 2 gets ID 19, so one 司马 general is in the save.
        SetId(fixture.bytes, 2, 19); // 司马懿; 司马炎 (16) is in no slot
        openByDialog(writeSave(fixture.bytes));
        edit(1039)->setText(text);
        click(1038);
        QCOMPARE(combo(1000)->currentIndex(), -1);
        // A failed search keeps its text and selects nothing.
        QCOMPARE(edit(1039)->text(), text);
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
        const int id = IdOf(fixture.bytes, 2);
        // Slot 9 gets the same ID as slot 2; the lower slot wins.
        SetId(fixture.bytes, 9, id);
        openByDialog(writeSave(fixture.bytes));

        const QString name = GeneralName(id);
        edit(1039)->setText(name);
        click(1038);
        QVERIFY(recorder_->messages().isEmpty());
        QCOMPARE(selectedData(1000), 2);
        QCOMPARE(combo(1000)->currentText(), name);
        // The search also loads the general, as a choice from the list does.
        QCOMPARE(state_->save.currentGeneralBase, General::Record(2));
        QVERIFY(!edit(1001)->text().isEmpty());
        QVERIFY(enabled(1008));
        QCOMPARE(edit(1039)->text(), name);
    }

    void searchByTheStartOfAName()
    {
        Fixture fixture;
        // Slot 1 gets ID 57, so the start of that name finds it.
        SetId(fixture.bytes, 1, 57); // 夏侯惇, the first of the 夏侯
        drop({QString::fromStdString(writeSave(fixture.bytes))});
        edit(1039)->setText(QStringLiteral("夏侯"));
        click(1038);
        QVERIFY(recorder_->messages().isEmpty());
        QCOMPARE(selectedData(1000), 1);
        QCOMPARE(combo(1000)->currentText(), QStringLiteral("夏侯惇"));
        QVERIFY(enabled(1008));
    }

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
        // Either slot 146, whose record runs past the end, or an ordinary slot whose read is made
        // to fail.
        const int second = cutShort ? 146 : first + 3;
        // Each file access goes through faults_, which counts accesses and fails the one numbered
        // failAt.
        state_->openFile = test::FaultyOpener(faults_);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        // Only 146 IDs lie within the shortened file.
        QCOMPARE(combo(1000)->count(), 146);
        selectGeneral(first);
        QCOMPARE(recorder_->take().size(), 0);

        if (!cutShort) // the record's read, after its seek
            faults_.failAt = faults_.accesses + 2;
        selectGeneral(second);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, MessageIcon::Error);
        // Failures are turned off before the checks go on.
        faults_.failAt = 0;

        QCOMPARE(combo(1000)->currentIndex(), -1);
        for (int id : numberEdits)
            QVERIFY(edit(id)->text().isEmpty());
        QCOMPARE(tacticList()->count(), 0);
        for (int id : {1034, 1041, 1042})
            QCOMPARE(combo(id)->currentIndex(), -1);
        // Save stays disabled, so the click does nothing; the direct SaveGeneral call below gives
        // the one message.
        QVERIFY(!enabled(1008));
        click(1008);
        QVERIFY(!dialog_->SaveGeneral());
        QCOMPARE(recorder_->take().size(), 1); // the no-general message
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(path)), std::vector<std::int64_t>{});

        // A general read whole can be saved again.
        selectGeneral(first);
        QVERIFY(enabled(1008));
        // A general read whole becomes current again and Save is available.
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
        // Access 3 lies in the check and access 10 in the roster; loadAccesses - 1 is the last but
        // one access, within the rulers.
        faults_.failAt = where == QStringLiteral("check") ? 3 : where == QStringLiteral("roster") ? 10 : loadAccesses - 1;
        openByDialog(second);
        // Nothing touches the file after the failing access.
        QCOMPARE(faults_.accesses, faults_.failAt);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("文件错误"));
        faults_.failAt = 0;

        QVERIFY(!IsOpen(state_->save));
        verifyNoFileShown();
        // With no file open, Save writes into neither file.
        click(1008);
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(second)), std::vector<std::int64_t>{});
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(first)), std::vector<std::int64_t>{});
    }

    // A path that is not UTF-8 reaches the file layer as the bytes it is,
    // and is shown with the bytes that do not decode escaped.
    void pathsThatAreNotUtf8OpenTheFileTheyName_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("named on the command line") << QStringLiteral("argument");
        QTest::newRow("dropped") << QStringLiteral("drop");
    }

    void pathsThatAreNotUtf8OpenTheFileTheyName()
    {
        QFETCH(QString, way);
        const Fixture fixture;
        const std::string gbkName = "\xb4\xf3.sav"; // 大.sav in GBK
        // These bytes are not valid UTF-8, so only a path kept as bytes opens this file.
        const std::string path = writeSave(fixture.bytes, gbkName);
        // What a conversion through Qt's text would have opened instead.
        const std::string mangled = writeSave(fixture.bytes, "\xef\xbf\xbd\xef\xbf\xbd.sav");
        if (way == QStringLiteral("argument")) {
            dialog_->OpenByArgument(path);
        } else {
            QMimeData data;
            // A uri-list with a comment line, percent-encoded name bytes in mixed case and a
            // second URL; the comment is skipped and only the first file opens.
            data.setData(QStringLiteral("text/uri-list"),
                         "# a comment first\r\nfile://" + QByteArray::fromStdString(dir_->path().string()).toPercentEncoding("/")
                             + "/%B4%f3.sav\r\nfile:///second.sav\r\n");
            dropData(data);
        }
        QCOMPARE(recorder_->take().size(), 0);
        QVERIFY(IsOpen(state_->save));
        // The file layer received the path bytes unchanged.
        QCOMPARE(state_->save.file->path(), path);
        // Bytes that are not UTF-8 appear in the caption as \x escapes.
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Velmar存档修改器  [%1/\\xb4\\xf3.sav]")
                                             .arg(QString::fromStdString(dir_->path().string())));

        selectGeneral(fixture.ordinarySlot);
        edit(1005)->setText(QStringLiteral("77"));
        click(1008);
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        QCOMPARE(GetU16(closeAndRead(path), FieldOf(fixture.ordinarySlot, General::force)), 77);
        // The file with the replacement characters was never written, so the Save went to the
        // GBK-named file.
        QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(mangled)), std::vector<std::int64_t>{});
    }

    void errorBoxShowsAPathThatIsNotUtf8Escaped()
    {
        const std::string missing = dir_->file("\xb4\xf3-missing.sav");
        dialog_->OpenByArgument(missing);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        // The error box escapes the name's bytes the same way.
        QVERIFY2(shown[0].text.contains(QString::fromStdString(dir_->path().string()) + QStringLiteral("/\\xb4\\xf3-missing.sav")),
                 qPrintable(shown[0].text));
        verifyNoFileShown();
    }

    // A wheel over a list that does not have the focus changes nothing.
    void wheelOverAListWithoutFocusChangesNothing()
    {
        const Fixture fixture;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(fixture.ordinarySlot);
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        edit(1005)->setFocus();
        const auto turnWheel = [](QWidget* over) {
            const QPointF at = QRectF(over->rect()).center();
            QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // Marked spontaneous and sent through notify, so the event takes the path of a real
            // wheel turn.
            QSpontaneKeyEvent::setSpontaneous(&wheel); // as the window system delivers it
            QApplication::instance()->notify(over, &wheel);
        };
        for (int id : {1000, 1041, 1042, 1034}) {
            const int before = combo(id)->currentIndex();
            turnWheel(combo(id));
            // Both the current entry and the focus stay as they were.
            QCOMPARE(combo(id)->currentIndex(), before);
            QVERIFY(edit(1005)->hasFocus());
        }
        // A list the user is in follows the wheel as usual.
        combo(1042)->setFocus();
        const int before = combo(1042)->currentIndex();
        turnWheel(combo(1042));
        // A list with focus changes with the wheel.
        QVERIFY(combo(1042)->currentIndex() != before);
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
        int other = 1;
        // The first ID from 1 upwards whose name does not start with 司马; it replaces every 司马
        // general in the save.
        while (GeneralName(other).startsWith(text))
            ++other;
        for (int slot = 1; slot <= 160; ++slot)
            if (GeneralName(IdOf(fixture.bytes, slot)).startsWith(text))
                SetId(fixture.bytes, slot, other);
        // Pairs of slot and ID, set after the clearing.
        for (qsizetype i = 0; i < held.size(); i += 2)
            SetId(fixture.bytes, held[i], held[i + 1]);
        openByDialog(writeSave(fixture.bytes));
        edit(1039)->setText(text);
        click(1038);
        if (found == 0) {
            // With no 司马 in the save the message has the program's name as caption and no icon,
            // unlike the "没有找到" caption in search.
            QCOMPARE(recorder_->take(), QList<UserMessage>{Message(QStringLiteral("没有找到"), ProgramName(), MessageIcon::None)});
            QCOMPARE(combo(1000)->currentIndex(), -1);
        } else {
            QVERIFY(recorder_->take().isEmpty());
            QCOMPARE(selectedData(1000), found);
            QCOMPARE(state_->save.currentGeneralBase, General::Record(found));
        }
    }

    // Each action that would throw typed, unsaved values away asks first.
    void unsavedEditsAreAskedAbout_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        // Six actions by three answers, 18 rows.
        for (const char* action : {"enter", "choose", "search", "open", "drop", "close"})
            for (const char* answer : {"保存", "不保存", "取消"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(action), QString::fromUtf8(answer))))
                    << QString::fromLatin1(action) << QString::fromUtf8(answer);
    }

    void unsavedEditsAreAskedAbout()
    {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        const Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const int other = slot + 1;
        const std::string path = writeSave(fixture.bytes, "first.sav");
        const std::string second = writeSave(fixture.bytes, "second.sav");
        openByDialog(path);
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        selectGeneral(slot);
        // Force changed to 77, so leaving the general counts as unsaved.
        edit(1005)->setText(QStringLiteral("77"));

        recorder_->answer({answer});
        if (action == QStringLiteral("enter") || action == QStringLiteral("search")) {
            // Searches for the other general, run by Return in the force edit or by the search
            // button.
            edit(1039)->setText(GeneralName(IdOf(fixture.bytes, other)));
            edit(1005)->setFocus();
            if (action == QStringLiteral("enter"))
                QTest::keyClick(edit(1005), Qt::Key_Return);
            else
                click(1038);
        } else if (action == QStringLiteral("choose")) {
            selectGeneral(other);
        } else if (action == QStringLiteral("open")) {
            openByDialog(second);
        } else if (action == QStringLiteral("drop")) {
            drop({QString::fromStdString(second)});
        } else {
            dialog_->close();
        }
        const QString name = GeneralName(IdOf(fixture.bytes, slot));
        const UserQuestion expected{QStringLiteral("是否保存对%1的修改？").arg(name), QStringLiteral("未保存的修改"),
                                    {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}};
        QCOMPARE(recorder_->takeQuestions(), QList<UserQuestion>{expected});
        // 保存 saves first; any answer but 取消 then carries the action on.
        const bool saved = answer == QStringLiteral("保存");
        const bool wentOn = answer != QStringLiteral("取消");
        QCOMPARE(recorder_->take(), saved ? QList<UserMessage>{Saved()} : QList<UserMessage>{});
        QCOMPARE(GetU16(test::ReadWholeFile(path), FieldOf(slot, General::force)),
                 saved ? 77 : GetU16(fixture.bytes, FieldOf(slot, General::force)));
        if (!saved)
            QCOMPARE(test::ChangedOffsets(fixture.bytes, test::ReadWholeFile(path)), std::vector<std::int64_t>{});

        if (action == QStringLiteral("close")) {
            QCOMPARE(dialog_->isVisible(), !wentOn);
        } else if (action == QStringLiteral("open") || action == QStringLiteral("drop")) {
            // For open and drop, the second file is open exactly when the action went on.
            QCOMPARE(state_->save.file->path() == second, wentOn);
        } else {
            QCOMPARE(selectedData(1000), wentOn ? other : slot);
        }
        // A cancel keeps window, selection, typed text and file as they were.
        if (!wentOn) { // everything as it was
            QVERIFY(dialog_->isVisible());
            QCOMPARE(selectedData(1000), slot);
            QCOMPARE(edit(1005)->text(), QStringLiteral("77"));
            QCOMPARE(state_->save.file->path(), path);
        }
    }

    // No question when the values gathered are the ones read or saved; a
    // Save that does not go through stops the action.
    void unsavedEditsNeedAChangeAndASaveThatGoesThrough()
    {
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        const int other = slot + 1;
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        const QString force = edit(1005)->text();
        // "00" in front still reads as the same number, so this is no change.
        edit(1005)->setText(QStringLiteral("00") + force); // the same number
        // Choosing the ruler as read is no change either.
        choose(1041, state_->save.originalRuler);          // the same ruler
        selectGeneral(other);
        QVERIFY(recorder_->takeQuestions().isEmpty());
        QCOMPARE(selectedData(1000), other);

        // Saved values are no longer unsaved.
        edit(1005)->setText(QStringLiteral("5"));
        // Once saved, going back to slot asks nothing.
        click(1008);
        selectGeneral(slot);
        QVERIFY(recorder_->takeQuestions().isEmpty());
        QCOMPARE(selectedData(1000), slot);

        // 保存, then the value warning cancelled: no write, no new general.
        edit(1005)->setText(QStringLiteral("-1"));
        // The second answer cancels the value warning for "-1", which stops both the Save and the
        // change of general.
        recorder_->answer({QStringLiteral("保存"), QStringLiteral("取消")});
        selectGeneral(other);
        QCOMPARE(recorder_->takeQuestions().size(), 2);
        QCOMPARE(selectedData(1000), slot);
        QCOMPARE(edit(1005)->text(), QStringLiteral("-1"));

        // 保存, then a refused Save: the same.
        const int ownGeneral = RulerSlotOf(fixture.bytes, 0);
        recorder_->take();
        // Leaves the "-1" edit unsaved.
        recorder_->answer({QStringLiteral("不保存")});
        selectGeneral(ownGeneral);
        // A ruler's own general cannot go to ruler 1, so the later Save is refused.
        choose(1041, 1); // a ruler's own general cannot serve another ruler
        recorder_->answer({QStringLiteral("保存")});
        selectGeneral(other);
        QCOMPARE(recorder_->takeQuestions().size(), 2);
        // The one message is the refusal, and the change of general does not happen.
        QCOMPARE(recorder_->take().size(), 1); // the refusal
        QCOMPARE(selectedData(1000), ownGeneral);
        // Only the Save that went through wrote anything.
        ByteVector expected = fixture.bytes;
        // Only the force of 5 from the Save that went through differs from the fixture.
        PutU16(expected, FieldOf(other, General::force), 5);
        QCOMPARE(test::ChangedOffsets(expected, closeAndRead(path)), std::vector<std::int64_t>{});
    }

    // Before writing, each value that will not read back as typed is listed;
    // cancelling writes nothing. One table for each encoding of the panel.
    void valuesThatWillNotReadBackAreListed_data()
    {
        QTest::addColumn<int>("editId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line"); // empty: no question
        // Two bytes, byte-wise: 武力.
        QTest::newRow("2 bytes: 0") << 1005 << "0" << "";
        QTest::newRow("2 bytes: 65535") << 1005 << "65535" << "";
        // Blanks, a plus sign and leading zeros read as 72, which reads back unchanged, so no
        // question.
        QTest::newRow("2 bytes: leading zeros, sign, blanks") << 1005 << " +0072 " << "";
        QTest::newRow("2 bytes: -1") << 1005 << "-1" << "武力：输入 -1，保存后为 255";
        QTest::newRow("2 bytes: 65536") << 1005 << "65536" << "武力：输入 65536，保存后为 0";
        QTest::newRow("2 bytes: -300") << 1005 << "-300" << "武力：输入 -300，保存后为 65492";
        QTest::newRow("2 bytes: 12abc") << 1005 << "12abc" << "武力：输入 12abc，保存后为 12";
        QTest::newRow("2 bytes: abc") << 1005 << "abc" << "武力：输入 abc，保存后为 0";
        // A sign with no digits reads as 0.
        QTest::newRow("2 bytes: a sign alone") << 1005 << "-" << "武力：输入 -，保存后为 0";
        // Four bytes, byte-wise: 经验, stored as FF FF FF FF (-1).
        QTest::newRow("4 bytes: unchanged -1 keeps its bytes") << 1003 << "-1" << "";
        QTest::newRow("4 bytes: 2147483647") << 1003 << "2147483647" << "";
        QTest::newRow("4 bytes: -2") << 1003 << "-2" << "经验：输入 -2，保存后为 254";
        // 2147483648 is capped at 2147483647.
        QTest::newRow("4 bytes: beyond 32 bits") << 1003 << "2147483648" << "经验：输入 2147483648，保存后为 2147483647";
        // Twenty characters: past 19 the text reads as 0.
        QTest::newRow("4 bytes: past 19 characters") << 1003 << "00000000000000000001" << "经验：输入 00000000000000000001，保存后为 0";
    }

    void valuesThatWillNotReadBackAreListed()
    {
        QFETCH(int, editId);
        QFETCH(QString, text);
        QFETCH(QString, line);
        Fixture fixture;
        const int slot = fixture.ordinarySlot;
        // Stores the -1 that the four-byte rows depend on.
        PutI32(fixture.bytes, FieldOf(slot, General::experience), -1);
        const std::string path = writeSave(fixture.bytes);
        openByDialog(path);
        selectGeneral(slot);
        edit(editId)->setText(text);
        // The answer cancels the warning; rows without a question never use it and save normally.
        recorder_->answer({QStringLiteral("取消")});
        click(1008);
        const QList<UserQuestion> asked = recorder_->takeQuestions();
        if (line.isEmpty()) {
            QVERIFY(asked.isEmpty());
            QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
            return;
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].caption, QStringLiteral("数值将被改变"));
        QCOMPARE(asked[0].buttons, (QStringList{QStringLiteral("继续保存"), QStringLiteral("取消")}));
        QCOMPARE(asked[0].text, QStringLiteral("以下数值保存后与输入的不同：\n%1\n\n是否继续保存？").arg(line));
        QVERIFY(recorder_->take().isEmpty());
        QCOMPARE(test::ChangedOffsets(fixture.bytes, closeAndRead(path)), std::vector<std::int64_t>{});
    }

    // File errors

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
        // failAtWrite counts write attempts; the next write attempt fails.
        click(1008);
        const QList<UserMessage> shown = recorder_->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("文件错误"));
        QCOMPARE(shown[0].icon, MessageIcon::Error);
        QVERIFY(shown[0].text.contains(QString::fromStdString(path)));
        QVERIFY2(shown[0].text.contains(QStringLiteral("读写磁盘时出错")), qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(QStringLiteral("存档没有被修改")), qPrintable(shown[0].text));
        // The failed Save leaves the file exactly as it was.
        QCOMPARE(test::ReadWholeFile(path), fixture.bytes);
        const std::int64_t record = General::Record(slot);
        QVERIFY(IsOpen(state_->save));

        // The editor carries on: the same save goes through once the file
        // takes writes again.
        faults_.failAtWrite = 0;
        click(1008);
        QCOMPARE(recorder_->take(), QList<UserMessage>{Saved()});
        const ByteVector written = closeAndRead(path);
        // Four of the twelve fields, each now 7.
        for (SaveLayout::Offset field : {General::bodyTotal, General::skillCurrent, General::level, General::bigSoldier2})
            QCOMPARE(GetU16(written, record + field), 7);
    }

    // One file error for each kind of handler that reaches the file: a box
    // naming the file, nothing after the failed access, and the window goes
    // on working with the same action once the file behaves.
    void fileErrorInEachHandlerIsShownAndSurvived_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<int>("failAfter"); // accesses that succeed first
        // failAfter is the number of accesses that succeed before the failing one.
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
        // The save rows need a general to save.
        if (handler.startsWith(QStringLiteral("save")))
            selectGeneral(slot);

        const auto act = [&] {
            if (handler == QStringLiteral("load")) {
                openByDialog(path);
            } else if (handler == QStringLiteral("select")) {
                selectGeneral(slot);
            } else if (handler == QStringLiteral("search")) {
                edit(1039)->setText(GeneralName(IdOf(fixture.bytes, slot)));
                click(1038);
            } else {
                choose(1042, otherCity);
                if (handler == QStringLiteral("saveRuler"))
                    choose(1041, otherRuler);
                click(1008);
            }
        };
        faults_.accesses = 0;
        // The access after failAfter successes fails.
        faults_.failAt = failAfter + 1;
        act();
        // Exactly failAfter + 1 accesses: the failing access was reached and nothing followed it.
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
        // A failed Save leaves the file's bytes unchanged.
        if (handler.startsWith(QStringLiteral("save")))
            QCOMPARE(partly, fixture.bytes);

        faults_.failAt = 0;
        // With failures off, the same action goes through.
        act();
        const QList<UserMessage> after = recorder_->take();
        if (handler.startsWith(QStringLiteral("save")))
            QCOMPARE(after, QList<UserMessage>{Saved()});
        else
            QVERIFY(after.isEmpty());
        if (handler != QStringLiteral("load"))
            QCOMPARE(selectedData(1000), slot);
    }
};

QTEST_MAIN(CzebDlgTest)
#include "CzebDlgTest.moc"
