/*
 * Builds the About dialog from its "about-box" template over the AboutBox logic, the way the main
 * window does, and checks it with QtTest. The fixture makes the window and then runs OnInit on it.
 * One test finds the title, the wrapped usage text, an icon and the default OK button. The other
 * checks that each way of closing the dialog hides it.
 */
#include "Controls.h"
#include "window/AboutBoxId.h"
#include "qt/QtWindow.h"
#include "window/AboutBox.h"
#include "window/DialogTemplate.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace velmar;
using namespace velmar::qt;

namespace {

const QString title = QStringLiteral("Velmar存档修改器 Release1.0\nby velmar-editor contributors");
const QString usage = QStringLiteral(
    "用法:\n先打开存档文件,也可用鼠标将存档文件拖放到窗口.\n从武将名下拉列表框中选择需要修改的武将姓名,\n"
    "之后即可对武将的各个属性进行修改了.\n点击城池宝物按钮可以修改城池属性以及获得全部内政物品.\n\n注意:\n"
    "修改武将所属君主、武将所在城池等属性可能会造成游戏异常退出。");

// Returns the first child label whose text equals the given text exactly, or null when no label
// matches.
QLabel* LabelWithText(QWidget& dialog, const QString& text)
{
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// The About box over its logic, as the main window runs it.
struct AboutBoxFixture {
    // logic is declared before box so that it is built first, because box is constructed with a
    // reference to it.
    window::AboutBox logic;
    QtWindow box{window::LoadDialogTemplate("about-box"), logic};
    AboutBoxFixture() { logic.OnInit(box); }
};

} // namespace

class AboutBoxQtTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheTitleTheUsageAndTheIcon();
    void okEnterEscapeEachCloseIt();
};

void AboutBoxQtTest::showsTheTitleTheUsageAndTheIcon()
{
    AboutBoxFixture about;
    QtWindow& box = about.box;
    QCOMPARE(box.windowTitle(), QStringLiteral("关于"));
    QVERIFY(LabelWithText(box, title));
    QLabel* text = LabelWithText(box, usage);
    QVERIFY(text);
    QVERIFY(text->wordWrap());
    // Every line of the usage fits in the label as it is laid out.
    QVERIFY(text->heightForWidth(text->width()) <= text->height());
    QVERIFY(text->geometry().right() < box.width());

    // The icon has no control id to look it up by, so any label that carries a non-null pixmap
    // counts as the icon.
    bool hasIcon = false;
    for (QLabel* label : box.findChildren<QLabel*>())
        hasIcon = hasIcon || !label->pixmap().isNull();
    QVERIFY(hasIcon);
    auto* ok = test::ControlOf<QPushButton>(box, AboutBoxId::okButton);
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QVERIFY(ok->isDefault());
}

void AboutBoxQtTest::okEnterEscapeEachCloseIt()
{
    const std::function<void(QtWindow&)> ways[] = {
        [](QtWindow& box) {
            QTest::mouseClick(test::ControlOf<QPushButton>(box, AboutBoxId::okButton), Qt::LeftButton);
        },
        [](QtWindow& box) { QTest::keyClick(&box, Qt::Key_Return); },
        [](QtWindow& box) { QTest::keyClick(&box, Qt::Key_Escape); },
        [](QtWindow& box) { box.close(); },
    };
    // Each way gets a fresh fixture, so a box closed by one way is not reused by the next. Waiting
    // for exposure lets the key and mouse events reach a window that is really shown.
    for (const auto& close : ways) {
        AboutBoxFixture about;
        QtWindow& box = about.box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        close(box);
        QVERIFY(!box.isVisible());
    }
}

QTEST_MAIN(AboutBoxQtTest)
#include "AboutBoxQtTest.moc"
