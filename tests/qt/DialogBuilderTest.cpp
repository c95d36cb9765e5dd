/*
 * Checks that dialog templates become Qt dialogs as the editor expects: control kinds and ids, tab
 * order, sizes in dialog units, font fallback, per-control styles, the combo box popup, group box
 * drawing, clicks through group boxes, uncut text, spacing beside labels and a readable disabled
 * edit. Most tests build a bare QDialog from the sample or main-window template with BuildDialog.
 * The spacing and contrast tests instead build the real windows over their logic through
 * BuiltWindow, after OnInit has filled them. Controls are found by their template id, which the
 * builder stores as the object name.
 */
#include "window/CityDialogId.h"
#include "window/MainWindowId.h"
#include "support/SaveFixture.h"
#include "qt/DialogBuilder.h"
#include "qt/DialogUnits.h"
#include "qt/QtMainWindow.h"
#include "qt/Resources.h"
#include "window/CityDialog.h"
#include "window/MainWindow.h"
#include "window/DialogTemplate.h"
#include "window/EditorState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <cmath>
#include <fstream>
#include <memory>

using namespace velmar;
using namespace velmar::qt;
using velmar::window::ControlTemplate;
using velmar::window::DialogTemplate;

namespace {

// Template names for this file's loader: the sample comes from the tests' data, the other from the
// window code.
const QString samplePath = QStringLiteral("sample");
const QString mainPath = QStringLiteral("main-window");

// A template by name: the windows' own, or the sample of every kind of
// control in the tests' data.
DialogTemplate LoadDialogTemplate(const QString& name)
{
    if (name != samplePath)
        return window::LoadDialogTemplate(name.toStdString());
    // The whole JSON file is read into one string and parsed under the name sample.
    std::ifstream file(VELMAR_UI_TEST_DATA "/sample.json");
    const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return window::ParseDialogTemplate(json, "sample");
}

QList<int> TabStops(const QDialog& dialog)
{
    QList<int> ids;
    // The walk starts and ends at control 10, so the template must have one; each widget is met
    // once in focus-chain order.
    QWidget* first = dialog.findChild<QWidget*>(QStringLiteral("10"));
    QWidget* widget = first;
    do {
        // Unnamed widgets are skipped, so only controls with a template id are listed.
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty())
            ids.append(widget->objectName().toInt());
        widget = widget->nextInFocusChain();
    } while (widget != first);
    return ids;
}

// What a control's text needs, in the control's own font.
int TextWidth(const QWidget* widget, const QString& text)
{
    // horizontalAdvance is how far the text advances in that font, not its tight ink box.
    return QFontMetrics(widget->font()).horizontalAdvance(text);
}

// Where a label draws its text, in its window's coordinates, as the style
// draws a plain text: aligned and wrapped in the label's contents.
QRect DrawnText(const QLabel* label)
{
    // Alignment and word wrap decide where the text lies inside the contents rect; translating by
    // the label's position moves the result into the parent's coordinates.
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return QFontMetrics(label->font())
        .boundingRect(label->contentsRect(), flags, label->text())
        .translated(label->pos());
}

// The WCAG contrast ratio of two colours.
double ContrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Each channel is turned from sRGB into linear light, with 0.03928 as the cut between the
        // linear and the power part.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance over the darker, each plus 0.05, gives 1 for equal colours up to 21
    // for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The editor's windows as they build themselves over their logic, with no
// file open.
struct BuiltWindow {
    // Declared before main and city, which are built from it, because members are built in
    // declaration order.
    window::EditorState state;
    window::MainWindow main{state};
    window::CityDialog city{state, -1}; // no general shown
    std::unique_ptr<QtWindow> dialog;

    explicit BuiltWindow(const QString& name)
    {
        // The main window name gets the main window class; any other name builds the city dialog
        // from its template.
        if (name == QLatin1String("main window"))
            dialog = std::make_unique<QtMainWindow>(main);
        else
            dialog = std::make_unique<QtWindow>(window::LoadDialogTemplate("city-dialog"), city);
        // OnInit runs the window logic's set-up on the built controls, so texts and states are in
        // place before anything is measured.
        dialog->logic().OnInit(*dialog);
    }
};

} // namespace

class DialogBuilderTest : public QObject {
    Q_OBJECT

private slots:
    // Registered once, before any test builds a window.
    void initTestCase() { RegisterResources(); }

    void buildsEachKindWithItsIdInTemplateOrder()
    {
        QDialog dialog;
        BuildDialog(LoadDialogTemplate(samplePath), dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("样例"));
        // Each kind is checked by casting the control found under its template id.
        QVERIFY(qobject_cast<QLineEdit*>(FindControl(dialog, 10)));
        QVERIFY(qobject_cast<QCheckBox*>(FindControl(dialog, 11)));
        QVERIFY(qobject_cast<QComboBox*>(FindControl(dialog, 13)));
        QVERIFY(qobject_cast<QPushButton*>(FindControl(dialog, 15)));
        QVERIFY(qobject_cast<QListWidget*>(FindControl(dialog, 16)));
        QCOMPARE(dialog.findChildren<QGroupBox*>().size(), 1);
        QCOMPARE(dialog.findChildren<QLabel*>().size(), 1);
        // FindControl throws logic_error for an id the dialog lacks, and Control throws it for a
        // control of another type.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, FindControl(dialog, 99));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Control<QLineEdit>(dialog, 11));

        // Template order is the tab order; a control without a tab stop is
        // reached by a click only.
        QCOMPARE(TabStops(dialog), (QList<int>{10, 11, 13, 14, 15, 16, 17}));
        // Control 12 takes focus by click only, which is why it is absent from the tab stops.
        QCOMPARE(FindControl(dialog, 12)->focusPolicy(), Qt::ClickFocus);
    }

    void convertsDialogUnitsWithTheFontsMeasures()
    {
        QDialog dialog;
        BuildDialog(LoadDialogTemplate(samplePath), dialog);
        const DialogUnits units(dialog.font());
        // Four dialog units across are one average character width and eight down one character
        // height, so the sample's 200 by 112 size and its control rects scale with the font.
        QCOMPARE(units.x(4), units.averageWidth());
        QCOMPARE(units.y(8), units.height());
        QCOMPARE(dialog.size(), QSize(units.x(200), units.y(112)));
        // Equal minimum and maximum sizes make the dialog fixed in size.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(FindControl(dialog, 10)->geometry(), units.rect(QPoint(10, 10), QSize(40, 12)));
        QCOMPARE(FindControl(dialog, 16)->geometry(), units.rect(QPoint(10, 75), QSize(60, 20)));

        // A larger font makes a proportionally larger window.
        DialogTemplate large = LoadDialogTemplate(samplePath);
        large.pointSize *= 2;
        QDialog largeDialog;
        BuildDialog(large, largeDialog);
        const double widthRatio = double(largeDialog.width()) / dialog.width();
        const double heightRatio = double(largeDialog.height()) / dialog.height();
        // The ratios may stray 10% either way, since font measures do not scale exactly with the
        // point size.
        QVERIFY2(widthRatio > 1.8 && widthRatio < 2.2, qPrintable(QString::number(widthRatio)));
        QVERIFY2(heightRatio > 1.8 && heightRatio < 2.2, qPrintable(QString::number(heightRatio)));
    }

    void fallsBackToAnInstalledChineseFont()
    {
        // Whatever family is chosen must be installed, keep 11 points and have a glyph for 武.
        const QFont font = TemplateFont(LoadDialogTemplate(samplePath));
        QVERIFY(QFontDatabase::hasFamily(font.family()));
        QCOMPARE(font.pointSize(), 11);
        QVERIFY(QFontMetrics(font).inFontUcs4(U'武'));
    }

    void appliesTheStyles()
    {
        QDialog dialog;
        BuildDialog(LoadDialogTemplate(samplePath), dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        auto* lower = Control<QLineEdit>(dialog, 10);
        QTest::keyClicks(lower, QStringLiteral("AbC12"));
        // Control 10 lowercases what is typed; control 17 keeps it as typed.
        QCOMPARE(lower->text(), QStringLiteral("abc12"));
        auto* plain = Control<QLineEdit>(dialog, 17);
        QTest::keyClicks(plain, QStringLiteral("AbC"));
        QCOMPARE(plain->text(), QStringLiteral("AbC"));

        QVERIFY(!FindControl(dialog, 14)->isEnabled());
        QVERIFY(Control<QPushButton>(dialog, 15)->isDefault());
        QVERIFY(!Control<QPushButton>(dialog, 14)->isDefault());
        QCOMPARE(FindControl(dialog, 12)->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(FindControl(dialog, 11)->layoutDirection(), Qt::LeftToRight);

        // Files dropped on an edit go to the window.
        QVERIFY(dialog.acceptDrops());
        QVERIFY(!lower->acceptDrops());

        const Qt::WindowFlags flags = dialog.windowFlags();
        // Minimize and close buttons, but no maximize on the fixed-size dialog.
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    void comboBoxIsOneLineWithItsListBelow()
    {
        QDialog dialog;
        BuildDialog(LoadDialogTemplate(samplePath), dialog);
        auto* combo = Control<QComboBox>(dialog, 13);
        const DialogUnits units(dialog.font());
        // One line tall, as its size hint, while its width still comes from the template.
        QCOMPARE(combo->height(), combo->sizeHint().height());
        QCOMPARE(combo->width(), units.x(60));

        // The open list lies below the box, no taller than the template says.
        for (int i = 0; i < 48; ++i)
            combo->addItem(QString::number(i));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        combo->showPopup();
        QWidget* popup = combo->view()->window();
        QTRY_VERIFY(popup->isVisible());
        const QPoint below = combo->mapToGlobal(QPoint(0, combo->height()));
        // The popup's top may sit up to two pixels above the box's bottom edge.
        QVERIFY2(popup->geometry().top() >= below.y() - 2,
                 qPrintable(QStringLiteral("%1 above %2").arg(popup->geometry().top()).arg(below.y())));
        // At most the template's 80 units less the box itself, with 4 pixels of slack, and still
        // more than three lines.
        QVERIFY2(popup->height() <= units.y(80) - combo->height() + 4, qPrintable(QString::number(popup->height())));
        QVERIFY(popup->height() > 3 * QFontMetrics(combo->font()).height());
        combo->hidePopup();
        // Opening the list leaves the box as it was built.
        QCOMPARE(combo->sizeHint().height(), combo->height());
        QCOMPARE(combo->width(), units.x(60));
    }

    // A group box's frame line runs through the middle of its title, with
    // a gap for the title, as the template's coordinates expect.
    void groupBoxFrameRunsThroughItsTitle()
    {
        QDialog dialog;
        BuildDialog(LoadDialogTemplate(mainPath), dialog);
        // The widest titled group box is taken, leaving room for samples after its title.
        QGroupBox* group = nullptr;
        for (QGroupBox* candidate : dialog.findChildren<QGroupBox*>())
            if (!candidate->title().isEmpty() && (!group || candidate->width() > group->width()))
                group = candidate;
        QVERIFY(group);
        const QImage image = group->grab().toImage();
        const QFontMetrics metrics(group->font());
        // The frame line is expected at half the font height, the title to start one average
        // character in and to end 8 pixels past its text.
        const int line = metrics.height() / 2;
        const int titleStart = metrics.averageCharWidth();
        const int titleEnd = titleStart + metrics.horizontalAdvance(group->title()) + 8;
        // Room is needed past the title for the line samples to its right.
        QVERIFY2(titleEnd + 10 < image.width(), qPrintable(group->title()));
        const QRgb mid = group->palette().color(QPalette::Mid).rgb();
        const QRgb background = group->palette().color(QPalette::Window).rgb();
        // The line left and right of the title, and the sides below it.
        for (int x : {3, titleStart - 1, titleEnd, (titleEnd + image.width()) / 2, image.width() - 4})
            QVERIFY2(image.pixel(x, line) == mid, qPrintable(QStringLiteral("line at x %1").arg(x)));
        for (int y : {line + 3, image.height() / 2, image.height() - 4}) {
            QVERIFY2(image.pixel(0, y) == mid, qPrintable(QStringLiteral("left side at y %1").arg(y)));
            QVERIFY2(image.pixel(image.width() - 1, y) == mid, qPrintable(QStringLiteral("right side at y %1").arg(y)));
            // The middle of each row below the line is background, so the box is an outline, not
            // filled.
            QCOMPARE(image.pixel(image.width() / 2, y), background);
        }
        // Nothing of the line behind the title, and nothing above the line.
        QCOMPARE(image.pixel(titleStart, line), background);
        QCOMPARE(image.pixel(titleEnd - 1, line), background);
        QCOMPARE(image.pixel(titleEnd + 2, line - 2), background);
    }

    // Group boxes lie over the controls they frame, as late controls of
    // the template; a click must still reach the control.
    void clicksReachControlsInsideGroupBoxes()
    {
        QDialog dialog;
        BuildDialog(LoadDialogTemplate(mainPath), dialog);
        for (int id :
             {MainWindowId::podaoBox, MainWindowId::squareBox, MainWindowId::generalList, MainWindowId::tacticList,
              MainWindowId::searchText, MainWindowId::searchButton, MainWindowId::bodyTotal}) {
            QWidget* control = FindControl(dialog, id);
            const QPoint centre = control->geometry().center();
            // childAt gives the deepest child at the centre, so a group box lying over the control
            // would be hit instead.
            QWidget* hit = dialog.childAt(centre);
            // A hit on a child of the control counts as reaching it.
            QVERIFY2(hit == control || control->isAncestorOf(hit), qPrintable(QString::number(id)));
        }
    }

    void noTextIsCutOff_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("main window") << mainPath;
        QTest::newRow("sample") << samplePath;
    }

    void noTextIsCutOff()
    {
        QFETCH(QString, path);
        QDialog dialog;
        BuildDialog(LoadDialogTemplate(path), dialog);
        const QRect window = dialog.rect();
        // Only direct children are checked, each within the dialog's rect.
        for (QWidget* widget : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString name = widget->objectName();
            QVERIFY2(window.contains(widget->geometry()), qPrintable(name));
            if (auto* label = qobject_cast<QLabel*>(widget))
                QVERIFY2(label->width() >= TextWidth(label, label->text()), qPrintable(label->text()));
            if (auto* box = qobject_cast<QCheckBox*>(widget))
                QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
            if (auto* button = qobject_cast<QPushButton*>(widget))
                QVERIFY2(button->width() > TextWidth(button, button->text()) + 4, qPrintable(button->text()));
        }
    }

    void windowsKeepLabelsClearOfTheControlToTheirRight_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("path");
        QTest::newRow("main window") << QStringLiteral("main window") << mainPath;
        QTest::newRow("city dialog") << QStringLiteral("city dialog") << QStringLiteral("city-dialog");
    }

    // Each label's text ends at least 3 px before every control to its right
    // on its lines, and the edits beside them stay where the template puts them.
    void windowsKeepLabelsClearOfTheControlToTheirRight()
    {
        QFETCH(QString, window);
        QFETCH(QString, path);
        const BuiltWindow built(window);
        QtWindow* dialog = built.dialog.get();
        const QList<QWidget*> controls = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        int labels = 0;
        for (const QLabel* label : dialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->text().isEmpty())
                continue;
            ++labels;
            const QRect text = DrawnText(label);
            QVERIFY2(label->rect().translated(label->pos()).contains(text), qPrintable(label->text()));
            for (const QWidget* other : controls) {
                const QRect box = other->geometry();
                // Only controls starting right of the text and overlapping its lines vertically
                // can be in its way.
                if (other == label || box.left() <= text.left() || box.top() > text.bottom()
                    || box.bottom() < text.top())
                    continue;
                // QRect's right() is inclusive, hence the + 1: text ending at x 99 and a box at x
                // 103 leave a gap of 3.
                const int gap = box.left() - (text.right() + 1);
                QVERIFY2(gap >= 3,
                         qPrintable(QStringLiteral("%1 is %2 px from control %3")
                                        .arg(label->text())
                                        .arg(gap)
                                        .arg(other->objectName())));
            }
        }
        // At least six labels must have been checked, so a wrongly built window cannot pass by
        // having none.
        QVERIFY(labels >= 6);

        const DialogUnits units(dialog->font());
        // Each edit keeps the template's rect converted to pixels with the window's own font.
        for (const ControlTemplate& c : LoadDialogTemplate(path).controls)
            if (c.kind == velmar::window::ControlKind::Edit)
                QCOMPARE(FindControl(*dialog, c.id)->geometry(),
                         units.rect(QPoint(c.x, c.y), QSize(c.width, c.height)));
    }

    // The ruler's name is shown in a disabled edit, and is to be read.
    void cityDialogsRulerNameIsReadableThoughDisabled()
    {
        const BuiltWindow built(QStringLiteral("city dialog"));
        auto* name = Control<QLineEdit>(*built.dialog, CityDialogId::rulerName);
        QVERIFY(!name->isEnabled());
        const QPalette& palette = name->palette();
        // The palette's current group is Disabled, so the colours compared are the ones drawn.
        QCOMPARE(palette.currentColorGroup(), QPalette::Disabled);
        const double ratio = ContrastRatio(palette.color(QPalette::Disabled, QPalette::Text),
                                           palette.color(QPalette::Disabled, QPalette::Base));
        // 4.5 is the WCAG minimum contrast for normal text.
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }
};

QTEST_MAIN(DialogBuilderTest)
#include "DialogBuilderTest.moc"
