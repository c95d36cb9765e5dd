#include "Controls.h"
#include "qt/QtWindow.h"
#include "window/DialogTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <fstream>
#include <string>
#include <vector>

using namespace velmar;
using namespace velmar::qt;

namespace {

// A logic that records the events its window sends it.
class RecordingLogic : public window::DialogLogic {
public:
    std::vector<std::string> events;
    bool mayClose = false;

    void OnInit(window::Window&) override { events.push_back("init"); }
    void OnClick(int id) override { events.push_back("click " + std::to_string(id)); }
    void OnChoose(int id) override { events.push_back("choose " + std::to_string(id)); }
    void OnEdit(int id) override { events.push_back("edit " + std::to_string(id)); }
    bool MayClose() override
    {
        events.push_back("may close");
        return mayClose;
    }
};

window::DialogTemplate Sample()
{
    std::ifstream file(VELMAR_UI_TEST_DATA "/sample.json");
    const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return window::ParseDialogTemplate(json, "sample");
}

QStringList Texts(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

} // namespace

// A window bound to its logic: the user's actions reach the logic once each,
// what the logic sets reaches no handler, and lists keep the logic's order.
class QtWindowTest : public QObject {
    Q_OBJECT

private slots:
    void listsKeepTheOrderGivenAndLookUpByData()
    {
        RecordingLogic logic;
        QtWindow window(Sample(), logic);
        // Not sorted by the control, though the template asks for sorted
        // entries: the logic gives them in order. Blanks are kept.
        window.SetEntries(13, {{"张飞", 9}, {"曹操", 5}, {"张飞", 2}, {"邺  ", 6}});
        auto* combo = test::ControlOf<QComboBox>(window, 13);
        QCOMPARE(Texts(combo), (QStringList{"张飞", "曹操", "张飞", "邺  "}));
        QCOMPARE(window.Selected(13), -1);
        window.Select(13, 2);
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(window.Selected(13), 2);
        window.Select(13, 7);
        QCOMPARE(window.Selected(13), -1);

        window.SetEntries(16, {{"火箭  ", 1}, {"命疗术 ", 0}});
        auto* list = test::ControlOf<QListWidget>(window, 16);
        QCOMPARE(list->item(0)->text(), QStringLiteral("火箭  "));
        QCOMPARE(window.Selected(16), -1);
        window.Select(16, 0);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(window.Selected(16), 0);
        QVERIFY(logic.events.empty());
    }

    void whatTheLogicSetsRaisesNoEvent()
    {
        RecordingLogic logic;
        QtWindow window(Sample(), logic);
        window.SetText(10, "42");
        window.SetChecked(11, true);
        window.SetEntries(13, {{"甲", 1}, {"乙", 2}});
        window.Select(13, 2);
        window.Select(13, 1);
        window.SetEntries(16, {{"甲", 1}, {"乙", 2}});
        window.Select(16, 2);
        window.Enable(14, true);
        QCOMPARE(window.Text(10), std::string("42"));
        QVERIFY(window.IsChecked(11));
        QVERIFY(logic.events.empty());
    }

    void theUsersActionsReachTheLogicOnce()
    {
        RecordingLogic logic;
        QtWindow window(Sample(), logic);
        window.SetEntries(13, {{"甲", 1}, {"乙", 2}});
        window.SetEntries(16, {{"甲", 1}, {"乙", 2}});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto* edit = test::ControlOf<QLineEdit>(window, 10);
        edit->setFocus();
        QTest::keyClicks(edit, "7");
        QTest::mouseClick(test::ControlOf<QCheckBox>(window, 11), Qt::LeftButton);
        auto* combo = test::ControlOf<QComboBox>(window, 13);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down); // a choice made with the keyboard
        auto* list = test::ControlOf<QListWidget>(window, 16);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(test::ControlOf<QPushButton>(window, 15), Qt::LeftButton);
        QCOMPARE(logic.events, (std::vector<std::string>{"edit 10", "click 11", "choose 13", "choose 16", "click 15"}));
        QCOMPARE(window.Selected(13), 1);
        QCOMPARE(window.Selected(16), 2);
        QCOMPARE(window.Text(10), std::string("7"));
        QVERIFY(window.IsChecked(11));
    }

    // Enter presses the default button; Escape and the close box close only
    // when the logic lets them.
    void enterPressesTheDefaultAndTheLogicDecidesOnClosing()
    {
        RecordingLogic logic;
        QtWindow window(Sample(), logic);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        test::ControlOf<QLineEdit>(window, 17)->setFocus();
        QTest::keyClick(test::ControlOf<QLineEdit>(window, 17), Qt::Key_Return);
        QTest::keyClick(&window, Qt::Key_Escape);
        window.close();
        QVERIFY(window.isVisible());
        QCOMPARE(logic.events, (std::vector<std::string>{"click 15", "may close", "may close"}));
        logic.mayClose = true;
        window.close();
        QVERIFY(!window.isVisible());
    }

    // In a window without a default button Enter presses the push button
    // that has the focus (the roster's "批量修改..."), from either Enter key,
    // and nothing when the focus is elsewhere.
    void enterPressesTheFocusedButtonWhereThereIsNoDefault()
    {
        RecordingLogic logic;
        QtWindow window(window::LoadDialogTemplate("roster-dialog"), logic);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* batch = test::ControlOf<QPushButton>(window, 1065);
        batch->setFocus();
        QTest::keyClick(batch, Qt::Key_Return);
        QTest::keyClick(batch, Qt::Key_Enter, Qt::KeypadModifier);
        auto* rulers = test::ControlOf<QComboBox>(window, 1061);
        rulers->setFocus();
        QTest::keyClick(rulers, Qt::Key_Return);
        QCOMPARE(logic.events, (std::vector<std::string>{"click 1065", "click 1065"}));
    }
};

QTEST_MAIN(QtWindowTest)
#include "QtWindowTest.moc"
