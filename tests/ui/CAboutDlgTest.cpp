/*
 * Checks the about box on its own and as the main window opens it. The about box tests build a
 * CAboutDlg directly and find its labels and button by text and object name. The main-window tests
 * build a CzebDlg over a fresh EditorState and, where a save matters, open a SaveFixture with
 * OpenByArgument. Modal dialogs are caught by CloseNextModal, whose zero-delay timer runs inside
 * the dialog's own event loop, records the dialog into a SeenDialog and rejects it so that the
 * opening call returns. Where a save is open, the tests end by checking that it is still open and
 * its bytes unchanged.
 */
#include "MessageRecorder.h"
#include "support/QtSameBytes.h"
#include "support/SaveFixture.h"
#include "ui/CAboutDlg.h"
#include "ui/CCity.h"
#include "ui/CzebDlg.h"
#include "ui/EditorState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace velmar;
using namespace velmar::ui;

namespace {

// The two exact strings the about box must show; LabelWithText compares whole texts, so any change
// to wording, line breaks or punctuation fails the test.
const QString title = QStringLiteral("Velmar存档修改器 Release1.0\nby velmar-editor contributors");
const QString usage = QStringLiteral(
    "用法:\n先打开存档文件,也可用鼠标将存档文件拖放到窗口.\n从武将名下拉列表框中选择需要修改的武将姓名,\n"
    "之后即可对武将的各个属性进行修改了.\n点击城池宝物按钮可以修改城池属性以及获得全部内政物品.\n\n注意:\n"
    "修改武将所属君主、武将所在城池等属性可能会造成游戏异常退出。");

// Returns the first label whose text equals text exactly, or nullptr, which the callers turn into
// a failed QVERIFY.
QLabel* LabelWithText(QWidget& dialog, const QString& text)
{
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// What a modal dialog opened from the main window looked like, recorded from
// inside its own event loop before it is closed.
struct SeenDialog {
    // Taken from the meta-object, so it is the namespace-qualified class name, e.g.
    // "velmar::ui::CAboutDlg".
    QString className;
    bool modal = false;
    // Compared with the main window's geometry centre to check that the dialog opened centred on
    // the window.
    QPoint centre;
};

// Arranges for the next modal dialog to be recorded and closed as soon as it
// runs, so that the call that opens it returns.
void CloseNextModal(SeenDialog& seen)
{
    // A zero timer fires only once an event loop runs, which is the modal dialog's own exec loop,
    // so activeModalWidget is the dialog just opened; the reference capture needs seen to outlive
    // the opening call.
    QTimer::singleShot(0, [&seen] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        seen.className = QString::fromLatin1(dialog->metaObject()->className());
        seen.modal = dialog->isModal();
        seen.centre = dialog->geometry().center();
        // Rejecting ends exec, so the call that opened the dialog returns.
        qobject_cast<QDialog*>(dialog)->reject();
    });
}

// Matches the command number kept in each action's data; separators are skipped, and nullptr comes
// back when no action carries the number.
QAction* ActionFor(QMenu* menu, int command)
{
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() == command)
            return action;
    return nullptr;
}

} // namespace

class CAboutDlgTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheTitleTheUsageAndTheIcon();
    void okEnterEscapeEachCloseIt();
    void theWindowMenuHoldsTheWindowsCommandsAndAbout();
    void aboutOpensFromTheMenuAndTheButtonAndChangesNothing();
    void theMenuOpensByRightClickAndAltSpace();
    void theCityButtonRunsTheCityDialogModally();
};

void CAboutDlgTest::showsTheTitleTheUsageAndTheIcon()
{
    CAboutDlg box;
    QCOMPARE(box.windowTitle(), QStringLiteral("关于"));
    QVERIFY(LabelWithText(box, title));
    QLabel* text = LabelWithText(box, usage);
    QVERIFY(text);
    QVERIFY(text->wordWrap());
    // Every line of the usage fits in the label as it is laid out.
    QVERIFY(text->heightForWidth(text->width()) <= text->height());
    QVERIFY(text->geometry().right() < box.width());

    bool hasIcon = false;
    for (QLabel* label : box.findChildren<QLabel*>())
        hasIcon = hasIcon || !label->pixmap().isNull();
    QVERIFY(hasIcon);
    // The OK button is found by the object name "1", the same numbering by name that the main
    // window's controls use.
    auto* ok = box.findChild<QPushButton*>(QStringLiteral("1"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QVERIFY(ok->isDefault());
}

void CAboutDlgTest::okEnterEscapeEachCloseIt()
{
    // Four ways to close: the OK button, Return reaching the default button, Escape and close;
    // each is tried on a freshly shown box.
    const std::function<void(CAboutDlg&)> ways[] = {
        [](CAboutDlg& box) { QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton); },
        [](CAboutDlg& box) { QTest::keyClick(&box, Qt::Key_Return); },
        [](CAboutDlg& box) { QTest::keyClick(&box, Qt::Key_Escape); },
        [](CAboutDlg& box) { box.close(); },
    };
    for (const auto& close : ways) {
        CAboutDlg box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        close(box);
        QVERIFY(!box.isVisible());
    }
}

void CAboutDlgTest::theWindowMenuHoldsTheWindowsCommandsAndAbout()
{
    EditorState state;
    CzebDlg window(state);
    QMenu* menu = window.windowMenu();
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    // Nine entries: minimize, close, a separator, the about entry, a separator, and the four
    // entries for undo, redo, restoring a backup and repairing a save.
    QCOMPARE(actions.size(), 9);
    QCOMPARE(actions[0]->data().toInt(), CzebDlg::SysCommand::minimize);
    QCOMPARE(actions[1]->data().toInt(), CzebDlg::SysCommand::close);
    QVERIFY(actions[2]->isSeparator());
    QCOMPARE(actions[3]->text(), QStringLiteral("关于(&A)..."));
    // The about entry carries command 16, the number OnSysCommand is given in the next test.
    QCOMPARE(actions[3]->data().toInt(), 16);
    QVERIFY(actions[4]->isSeparator());
    const QStringList wayBack = {QStringLiteral("撤销上次修改(&U)"), QStringLiteral("重做(&Y)"),
                                 QStringLiteral("恢复备份(&R)..."), QStringLiteral("修复存档(&F)...")};
    // The four entries after the second separator are checked by text and must all be disabled.
    for (int i = 0; i < wayBack.size(); ++i) {
        QCOMPARE(actions[5 + i]->text(), wayBack[i]);
        QVERIFY(!actions[5 + i]->isEnabled()); // no save open
    }

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // OnSysCommand is called directly, as the system menu would; minimising happens
    // asynchronously, hence QTRY_VERIFY.
    window.OnSysCommand(CzebDlg::SysCommand::minimize);
    QTRY_VERIFY(window.isMinimized());
    window.showNormal();
    ActionFor(menu, CzebDlg::SysCommand::close)->trigger();
    QVERIFY(!window.isVisible());
    // Closing through the menu ends the dialog as rejected, the same as its close box.
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

void CAboutDlgTest::aboutOpensFromTheMenuAndTheButtonAndChangesNothing()
{
    test::SaveFixture fixture;
    EditorState state;
    CzebDlg window(state);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Each way of opening must give a modal CAboutDlg centred on the window within a Manhattan
    // distance of 4 pixels and leave the main window shown.
    const auto opensAbout = [&](const std::function<void()>& open) {
        SeenDialog seen;
        CloseNextModal(seen);
        open();
        QCOMPARE(seen.className, QStringLiteral("velmar::ui::CAboutDlg"));
        QVERIFY(seen.modal);
        QVERIFY((seen.centre - window.geometry().center()).manhattanLength() < 4);
        QVERIFY(window.isVisible());
    };
    // With no save open, then with one.
    opensAbout([&] { QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("1043")), Qt::LeftButton); });
    // A save is opened between the first opening and the others, so the about box is tried both
    // with and without a file.
    window.OpenByArgument(fixture.path());
    auto* generals = window.findChild<QComboBox*>(QStringLiteral("1000"));
    const int entries = generals->count();
    QVERIFY(entries > 100);
    opensAbout([&] { ActionFor(window.windowMenu(), 16)->trigger(); });
    // 16 | 0x3 is 19; the window must mask off the low bits and still treat it as command 16.
    opensAbout([&] { window.OnSysCommand(16 | 0x3); }); // the low four bits are the system's
    opensAbout([&] { QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("1043")), Qt::LeftButton); });

    // The general list keeps its entry count and the file its bytes, so the about box neither
    // reloads nor writes the save.
    QCOMPARE(generals->count(), entries);
    QVERIFY(IsOpen(state.save));
    QVERIFY_SAME_BYTES(fixture.original(), fixture.current());
}

void CAboutDlgTest::theMenuOpensByRightClickAndAltSpace()
{
    EditorState state;
    CzebDlg window(state);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu* menu = window.windowMenu();

    // A right-click on the background (here the bare corner of the window).
    const QPoint corner(2, window.height() - 2);
    // The event is sent straight to the window, carrying both the local corner and its global
    // position.
    QContextMenuEvent click(QContextMenuEvent::Mouse, corner, window.mapToGlobal(corner));
    QApplication::sendEvent(&window, &click);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();

    // Alt+Space on the window itself opens the same menu.
    QTest::keyClick(&window, Qt::Key_Space, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();

    // From any control, which never sees the key: no space typed, no box
    // toggled, no button pressed.
    test::SaveFixture fixture;
    window.OpenByArgument(fixture.path());
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* number = window.findChild<QLineEdit*>(QStringLiteral("1005"));
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("1011"));
    auto* about = window.findChild<QPushButton*>(QStringLiteral("1043"));
    // Text and cursor are set so that a space typed at the cursor would show up as a change to
    // "72".
    number->setText(QStringLiteral("72"));
    number->setCursorPosition(1);
    QSignalSpy pressed(about, &QPushButton::pressed);
    // Each control gets focus in turn; after each menu the window must be active again before the
    // next key goes in.
    for (QWidget* control : std::initializer_list<QWidget*>{number, box, about}) {
        control->setFocus();
        QVERIFY(control->hasFocus());
        QTest::keyClick(control, Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QCOMPARE(number->text(), QStringLiteral("72"));
    QVERIFY(!box->isChecked());
    // A push button emits pressed when Space goes down on it, so a count of 0 shows the button
    // never saw the key.
    QCOMPARE(pressed.count(), 0);
}

void CAboutDlgTest::theCityButtonRunsTheCityDialogModally()
{
    test::SaveFixture fixture;
    EditorState state;
    CzebDlg window(state);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* cityButton = window.findChild<QPushButton*>(QStringLiteral("1040"));
    // The city button stays disabled until a save is open.
    QVERIFY(!cityButton->isEnabled());
    window.OpenByArgument(fixture.path());
    QVERIFY(cityButton->isEnabled());

    SeenDialog seen;
    CloseNextModal(seen);
    QTest::mouseClick(cityButton, Qt::LeftButton);
    // The click returns only after CloseNextModal has rejected the dialog, so seen is filled by
    // the time it is checked.
    QCOMPARE(seen.className, QStringLiteral("velmar::ui::CCity"));
    QVERIFY(seen.modal);
    QVERIFY((seen.centre - window.geometry().center()).manhattanLength() < 4);
    QVERIFY(IsOpen(state.save));
    QVERIFY_SAME_BYTES(fixture.original(), fixture.current());
}

QTEST_MAIN(CAboutDlgTest)
#include "CAboutDlgTest.moc"
