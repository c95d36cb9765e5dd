/*
 * Tests the main window's own menu and the modal dialogs it opens, using a window built the way
 * the program builds it: editor state, the MainWindow logic over that state, and the Qt window
 * over the logic, with OnInit called last. CloseNextModal schedules a zero-delay timer before the
 * call that opens a dialog. The timer fires inside the dialog's own event loop, records the
 * dialog's caption, modality and centre, and rejects it so the opening call returns. The tests
 * then check the menu's layout and enabled states, the ways the menu opens (right-click and
 * Alt+Space from any control), and that About and the city dialog are modal, centred on the window
 * and leave the save unchanged.
 */
#include "Controls.h"
#include "MessageRecorder.h"
#include "window/MainWindowId.h"
#include "support/SaveFixture.h"
#include "qt/QtMainWindow.h"
#include "window/MainWindow.h"
#include "window/EditorState.h"
#include "window/MainWindowCommand.h"
#include "support/QtSameBytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace velmar;
using namespace velmar::qt;
using velmar::window::EditorState;
namespace Command = velmar::window::MainWindowCommand;
namespace Id = velmar::MainWindowId;

namespace {

// What a modal dialog opened from the main window looked like, recorded from
// inside its own event loop before it is closed.
struct SeenDialog {
    QString caption;
    bool modal = false;
    // The centre of the dialog's geometry, later compared with the main window's geometry centre.
    QPoint centre;
};

// Arranges for the next modal dialog to be recorded and closed as soon as it
// runs, so that the call that opens it returns.
void CloseNextModal(SeenDialog& seen)
{
    // A zero-delay single shot first fires on the next event loop pass, which is the modal
    // dialog's own exec loop. So the active modal widget is the dialog just opened. seen is
    // captured by reference and must outlive that call, and reject ends exec so the opening call
    // returns.
    QTimer::singleShot(0, [&seen] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        seen.caption = dialog->windowTitle();
        seen.modal = dialog->isModal();
        seen.centre = dialog->geometry().center();
        qobject_cast<QDialog*>(dialog)->reject();
    });
}

// Returns the first non-separator action whose data equals command, or nullptr if there is none.
QAction* ActionFor(QMenu* menu, int command)
{
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() == command)
            return action;
    return nullptr;
}

// The main window over its logic, as the program makes it.
struct MainWindowFixture {
    test::StateFolder journals; // of its own: the window deals with every pending journal at its start
    // Members are built in declaration order (journal folder, state, logic over state, Qt window
    // over logic) and destroyed in reverse. OnInit runs only after all of them exist.
    EditorState state;
    window::MainWindow logic{state};
    QtMainWindow window{logic};
    MainWindowFixture() { logic.OnInit(window); }
};

} // namespace

// The main window's own menu, the About box and the city dialog it opens.
class MainWindowMenuTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowMenuHoldsTheWindowsCommandsAndAbout();
    void aboutOpensFromTheMenuAndTheButtonAndChangesNothing();
    void theMenuOpensByRightClickAndAltSpace();
    void theCityButtonRunsTheCityDialogModally();
};

void MainWindowMenuTest::theWindowMenuHoldsTheWindowsCommandsAndAbout()
{
    MainWindowFixture main;
    QtMainWindow& window = main.window;
    QMenu* menu = window.windowMenu();
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    // The layout is checked by position: minimize, close, separator, About (data 16), separator,
    // the general list (Ctrl+L), separator, then four entries for going back. The general list and
    // the last four are off while no save is open.
    QCOMPARE(actions.size(), 11);
    QCOMPARE(actions[0]->data().toInt(), QtMainWindow::SysCommand::minimize);
    QCOMPARE(actions[1]->data().toInt(), QtMainWindow::SysCommand::close);
    QVERIFY(actions[2]->isSeparator());
    QCOMPARE(actions[3]->text(), QStringLiteral("关于(&A)..."));
    QCOMPARE(actions[3]->data().toInt(), 16);
    QVERIFY(actions[4]->isSeparator());
    QCOMPARE(actions[5]->text(), QStringLiteral("武将一览(&L)..."));
    QCOMPARE(actions[5]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QVERIFY(!actions[5]->isEnabled()); // no save open
    QVERIFY(actions[6]->isSeparator());
    const QStringList wayBack = {QStringLiteral("撤销上次修改(&U)"), QStringLiteral("重做(&Y)"),
                                 QStringLiteral("恢复备份(&R)..."), QStringLiteral("修复存档(&F)...")};
    for (int i = 0; i < wayBack.size(); ++i) {
        QCOMPARE(actions[7 + i]->text(), wayBack[i]);
        QVERIFY(!actions[7 + i]->isEnabled()); // no save open
    }

    // Triggering minimize must minimize the exposed window, and QTRY_VERIFY waits because the
    // window system does this later. Close hides the window and leaves the Rejected result.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ActionFor(menu, QtMainWindow::SysCommand::minimize)->trigger();
    QTRY_VERIFY(window.isMinimized());
    window.showNormal();
    ActionFor(menu, QtMainWindow::SysCommand::close)->trigger();
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

void MainWindowMenuTest::aboutOpensFromTheMenuAndTheButtonAndChangesNothing()
{
    test::SaveFixture fixture;
    MainWindowFixture main;
    QtMainWindow& window = main.window;
    EditorState& state = main.state;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // opensAbout records the next modal dialog, runs open, and checks the caption "关于", modality,
    // a centre within 3 pixels (Manhattan distance) of the window's, and that the main window
    // stays visible.
    const auto opensAbout = [&](const std::function<void()>& open) {
        SeenDialog seen;
        CloseNextModal(seen);
        open();
        QCOMPARE(seen.caption, QStringLiteral("关于"));
        QVERIFY(seen.modal);
        QVERIFY((seen.centre - window.geometry().center()).manhattanLength() < 4);
        QVERIFY(window.isVisible());
    };
    // With no save open, then with one.
    opensAbout([&] { QTest::mouseClick(test::ControlOf<QPushButton>(window, Id::aboutButton), Qt::LeftButton); });
    // OnStart opens the fixture save, and more than 100 generals in the list shows that it loaded.
    main.logic.OnStart(fixture.path());
    auto* generals = test::ControlOf<QComboBox>(window, Id::generalList);
    const int entries = generals->count();
    QVERIFY(entries > 100);
    // The same box must open from the menu action, from OnCommand with low bits added to the
    // command, and from the button again.
    opensAbout([&] { ActionFor(window.windowMenu(), Command::about)->trigger(); });
    opensAbout([&] { main.logic.OnCommand(Command::about | 0x3); }); // the low four bits are the system's
    opensAbout([&] { QTest::mouseClick(test::ControlOf<QPushButton>(window, Id::aboutButton), Qt::LeftButton); });

    // After four About boxes the general list, the open save and the file's bytes are all as they
    // were.
    QCOMPARE(generals->count(), entries);
    QVERIFY(IsOpen(state.save));
    QVERIFY_SAME_BYTES(fixture.original(), fixture.current());
}

void MainWindowMenuTest::theMenuOpensByRightClickAndAltSpace()
{
    MainWindowFixture main;
    QtMainWindow& window = main.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu* menu = window.windowMenu();

    // A right-click on the background (here the bare corner of the window).
    const QPoint corner(2, window.height() - 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, corner, window.mapToGlobal(corner));
    QApplication::sendEvent(&window, &click);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();

    // Alt+Space sent to the window opens the same menu.
    QTest::keyClick(&window, Qt::Key_Space, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();

    // From any control, which never sees the key: no space typed, no box
    // toggled, no button pressed.
    test::SaveFixture fixture;
    main.logic.OnStart(fixture.path());
    // Opening the save can take activation away, so the window must be active again before
    // controls are focused.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* number = test::ControlOf<QLineEdit>(window, Id::force);
    auto* box = test::ControlOf<QCheckBox>(window, Id::podaoBox);
    auto* about = test::ControlOf<QPushButton>(window, Id::aboutButton);
    // The cursor is placed inside the text so that a typed space would change it.
    number->setText(QStringLiteral("72"));
    number->setCursorPosition(1);
    QSignalSpy pressed(about, &QPushButton::pressed);
    // For each control, Alt+Space opens the menu. After hiding the menu the loop waits for the
    // window to be active again, so the next control's focus and key reach it.
    for (QWidget* control : std::initializer_list<QWidget*>{number, box, about}) {
        control->setFocus();
        QVERIFY(control->hasFocus());
        QTest::keyClick(control, Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // Afterwards the text is unchanged, the box is unchecked and the button was never pressed.
    QCOMPARE(number->text(), QStringLiteral("72"));
    QVERIFY(!box->isChecked());
    QCOMPARE(pressed.count(), 0);
}

void MainWindowMenuTest::theCityButtonRunsTheCityDialogModally()
{
    test::SaveFixture fixture;
    MainWindowFixture main;
    QtMainWindow& window = main.window;
    EditorState& state = main.state;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* cityButton = test::ControlOf<QPushButton>(window, Id::cityButton);
    // The city button is off with no save open and turns on once OnStart has opened one.
    QVERIFY(!cityButton->isEnabled());
    main.logic.OnStart(fixture.path());
    QVERIFY(cityButton->isEnabled());

    SeenDialog seen;
    CloseNextModal(seen);
    QTest::mouseClick(cityButton, Qt::LeftButton);
    // The dialog "城池与物品" is modal and centred within 3 pixels. After it is rejected the save is
    // still open and the file is unchanged.
    QCOMPARE(seen.caption, QStringLiteral("城池与物品"));
    QVERIFY(seen.modal);
    QVERIFY((seen.centre - window.geometry().center()).manhattanLength() < 4);
    QVERIFY(IsOpen(state.save));
    QVERIFY_SAME_BYTES(fixture.original(), fixture.current());
}

// QTEST_MAIN runs the four slots in the order they are declared.
QTEST_MAIN(MainWindowMenuTest)
#include "MainWindowMenuTest.moc"
