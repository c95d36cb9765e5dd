/*
 * Tests that an exception thrown from a window's click handler becomes a message box and leaves
 * the window working. Throws builds three cases: a FileError, a std::exception and a thrown int,
 * each with the box expected for it. ThrowingLogic throws on every click and counts the clicks.
 * OpeningLogic opens the About box over a ThrowingLogic, so the same check runs inside a modal
 * dialog.
 */
#include "Controls.h"
#include "MessageRecorder.h"
#include "qt/QtMainWindow.h"
#include "qt/UserMessage.h"
#include "save/FileAccess.h"
#include "window/AboutBoxId.h"
#include "window/DialogTemplate.h"
#include "window/FileErrorText.h"
#include "window/MainWindowId.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <functional>
#include <stdexcept>

using namespace velmar;
using namespace velmar::qt;
using window::Message;
using window::MessageIcon;

namespace {

// What a handler throws and the box the player is shown for it.
struct Thrown {
    const char* name;
    std::function<void()> raise;
    // The FileError box uses FileErrorText and its own caption; the other two show the program's
    // name, and a value that is no exception leaves the line after the heading empty.
    Message shown;
};

std::vector<Thrown> Throws()
{
    const FileError error("/saves/a.sav", "read failed", EIO);
    return {
        {"a file error", [error] { throw error; }, {window::FileErrorText(error), "文件错误", MessageIcon::Error}},
        {"another exception",
         [] { throw std::runtime_error("the disk is gone"); },
         {"操作未能完成：\nthe disk is gone", ProgramName().toStdString(), MessageIcon::Error}},
        {"what is no exception class",
         [] { throw 7; },
         {"操作未能完成：\n", ProgramName().toStdString(), MessageIcon::Error}},
    };
}

// A logic whose every click throws, counting the clicks that reached it.
class ThrowingLogic : public window::DialogLogic {
public:
    std::function<void()> raise;
    int clicks = 0;

    void OnInit(window::Window&) override { }
    void OnClick(int) override
    {
        // The count goes up before the throw, so it still counts a click whose handler fails.
        ++clicks;
        raise();
    }
};

// A main window whose About button opens the About box over a logic that
// throws on its OK button.
class OpeningLogic : public window::DialogLogic {
public:
    ThrowingLogic about;
    // This stays null until OnInit runs, and OnClick needs it set to open the dialog.
    window::Window* window = nullptr;

    void OnInit(window::Window& w) override { window = &w; }
    void OnClick(int id) override
    {
        if (id == MainWindowId::aboutButton)
            window->RunDialog(window::DialogKind::About, about);
    }
};

void Click(QWidget& window, int id)
{
    QTest::mouseClick(test::ControlOf<QPushButton>(window, id), Qt::LeftButton);
}

} // namespace

// Whatever a handler of any window throws is shown in a box, and the window
// goes on taking the player's actions.
class GuardQtTest : public QObject {
    Q_OBJECT

private slots:
    void aThrowingHandlerOfTheMainWindowIsShownAndTheWindowGoesOn();
    void aThrowingHandlerOfADialogIsShownAndTheDialogGoesOn();
};

// Each kind gets its own recorder, logic and window, so a box from one kind cannot be counted for
// another.
void GuardQtTest::aThrowingHandlerOfTheMainWindowIsShownAndTheWindowGoesOn()
{
    for (const Thrown& thrown : Throws()) {
        test::MessageRecorder recorder;
        ThrowingLogic logic;
        logic.raise = thrown.raise;
        QtMainWindow main(logic);
        // OnInit is called here by hand so the logic is set up before the first click.
        main.logic().OnInit(main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        Click(main, MainWindowId::saveButton);
        QCOMPARE(recorder.take(), std::vector<Message>{thrown.shown});
        QVERIFY2(main.isVisible(), thrown.name);
        // A different button still reaches the logic after the throw, which makes two clicks, and
        // it shows the same box again.
        Click(main, MainWindowId::searchButton);
        QCOMPARE(logic.clicks, 2);
        QCOMPARE(recorder.take(), std::vector<Message>{thrown.shown});
    }
}

void GuardQtTest::aThrowingHandlerOfADialogIsShownAndTheDialogGoesOn()
{
    for (const Thrown& thrown : Throws()) {
        test::MessageRecorder recorder;
        OpeningLogic logic;
        logic.about.raise = thrown.raise;
        QtMainWindow main(logic);
        main.logic().OnInit(main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        bool stillOpen = false;
        std::vector<Message> shown;
        // The About box runs modally, so the click below does not return until the box closes; a
        // zero-time timer runs this code once the box's own loop is running.
        QTimer::singleShot(0, &main, [&] {
            auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(about);
            Click(*about, AboutBoxId::okButton);
            shown = recorder.take();
            stillOpen = about->isVisible();
            // Without this the About box stays open and the click on the About button never
            // returns.
            about->reject(); // the close box: the About box may close
        });
        Click(main, MainWindowId::aboutButton);
        QCOMPARE(shown, std::vector<Message>{thrown.shown});
        QVERIFY2(stillOpen, thrown.name);
        // Only the OK click reaches the About logic; reject does not call its click handler.
        QCOMPARE(logic.about.clicks, 1);
        QVERIFY(main.isVisible());
    }
}

QTEST_MAIN(GuardQtTest)
#include "GuardQtTest.moc"
