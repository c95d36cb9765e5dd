#include "ui/DialogBuilder.h"

#include "ui/DialogUnits.h"
#include "ui/ListControls.h"
#include "ui/LowerCaseValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace velmar::ui {

namespace {

// Fonts for Simplified Chinese to use, in this order, when the template's
// family is not installed.
const QStringList chineseFonts = {
    QStringLiteral("Microsoft YaHei"),
    QStringLiteral("WenQuanYi Micro Hei"),
    QStringLiteral("Noto Sans CJK SC"),
    QStringLiteral("Source Han Sans SC"),
    QStringLiteral("WenQuanYi Zen Hei"),
};

QString InstalledFamily(const QString& wanted)
{
    if (QFontDatabase::hasFamily(wanted))
        return wanted;
    for (const QString& family : chineseFonts)
        if (QFontDatabase::hasFamily(family))
            return family;
    const QStringList any = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return any.isEmpty() ? wanted : any.first();
}

Qt::WindowFlags WindowFlags(const DialogTemplate& t)
{
    Qt::WindowFlags flags = (t.hasStyle(QStringLiteral("appWindow")) ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint;
    if (t.hasStyle(QStringLiteral("caption")))
        flags |= Qt::WindowTitleHint;
    if (t.hasStyle(QStringLiteral("systemMenu")))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.hasStyle(QStringLiteral("minimizeBox")))
        flags |= Qt::WindowMinimizeButtonHint;
    if (t.hasStyle(QStringLiteral("maximizeBox")))
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// A combo box is as high as its font needs; the template's height is that of
// the open list below it, which a style may not replace by a menu that fills
// the screen.
void PlaceComboBox(QComboBox* combo, const QRect& area)
{
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    const int height = combo->sizeHint().height();
    combo->setGeometry(area.x(), area.y(), area.width(), height);
    const int itemHeight = QFontMetrics(combo->font()).height() + 2;
    combo->setMaxVisibleItems(std::max(1, (area.height() - height) / itemHeight));
}

// A control with a text is never narrower than its text needs: a font whose
// characters are wide for its average width would cut the text off. Labels
// and check boxes grow to the right, push buttons about their middle.
void FitText(QWidget* widget, const QString& text)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(widget->font());
    QRect area = widget->geometry();
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap()) {
        // A wrapping text keeps its height where it can: it widens only
        // until its lines fit, and grows downwards only past its longest line.
        const int longest = metrics.size(0, text).width();
        while (area.width() < longest && label->heightForWidth(area.width()) > area.height())
            area.setWidth(area.width() + 1);
        area.setHeight(std::max(area.height(), label->heightForWidth(area.width())));
    } else if (label) {
        const QSize needed = metrics.size(0, text); // each of its lines
        area.setWidth(std::max(area.width(), needed.width()));
        area.setHeight(std::max(area.height(), needed.height()));
    } else if (qobject_cast<QCheckBox*>(widget)) {
        area.setWidth(std::max(area.width(), widget->sizeHint().width()));
    } else if (qobject_cast<QPushButton*>(widget)) {
        const QStyle* style = widget->style();
        const int needed = metrics.horizontalAdvance(text) + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth)
            + style->pixelMetric(QStyle::PM_ButtonMargin);
        if (needed > area.width())
            area.adjust(-(needed - area.width()) / 2, 0, (needed - area.width() + 1) / 2, 0);
    }
    widget->setGeometry(area);
}

QWidget* CreateControl(const ControlTemplate& c, QDialog& dialog, const QRect& area, bool dialogTakesFiles)
{
    const QString& kind = c.kind;
    QWidget* widget = nullptr;
    if (kind == QLatin1String("edit")) {
        auto* edit = new QLineEdit(&dialog);
        if (c.hasStyle(QStringLiteral("lowercase")))
            edit->setValidator(new LowerCaseValidator(edit));
        // A file dropped on an edit is meant for the window.
        if (dialogTakesFiles)
            edit->setAcceptDrops(false);
        widget = edit;
    } else if (kind == QLatin1String("label")) {
        // Plain text: an ampersand is shown as it is, never as a mnemonic.
        auto* label = new QLabel(c.text, &dialog);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(c.hasStyle(QStringLiteral("wrap")));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = label;
    } else if (kind == QLatin1String("icon")) {
        // The text names the image; it is drawn at its own proportions in the
        // template's box, as an icon control draws its icon.
        auto* icon = new QLabel(&dialog);
        icon->setPixmap(QPixmap(c.text).scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = icon;
    } else if (kind == QLatin1String("groupBox")) {
        // Drawn behind the controls it frames; clicks go through to them. Its
        // line runs through the middle of its title, as the template's
        // coordinates expect: the controls start just below the title's top.
        auto* group = new QGroupBox(c.text, &dialog);
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                                            " margin-top: %1px; }"
                                            "QGroupBox::title { subcontrol-origin: margin; left: %2px; padding: 0 2px; }")
                                 .arg(QFontMetrics(dialog.font()).height() / 2)
                                 .arg(QFontMetrics(dialog.font()).averageCharWidth()));
        widget = group;
    } else if (kind == QLatin1String("pushButton")) {
        auto* button = new QPushButton(c.text, &dialog);
        button->setDefault(c.hasStyle(QStringLiteral("default")));
        widget = button;
    } else if (kind == QLatin1String("checkBox")) {
        auto* box = new QCheckBox(c.text, &dialog);
        if (c.hasStyle(QStringLiteral("leftText")))
            box->setLayoutDirection(Qt::RightToLeft);
        widget = box;
    } else if (kind == QLatin1String("listBox")) {
        auto* list = new QListWidget(&dialog);
        SetSorted(list, c.hasStyle(QStringLiteral("sort")));
        widget = list;
    } else {
        auto* combo = new QComboBox(&dialog);
        SetSorted(combo, c.hasStyle(QStringLiteral("sort")));
        PlaceComboBox(combo, area);
        widget = combo;
    }

    if (!qobject_cast<QComboBox*>(widget))
        widget->setGeometry(area);
    if (kind != QLatin1String("icon"))
        FitText(widget, c.text);
    if (c.id >= 0)
        widget->setObjectName(QString::number(c.id));
    if (c.hasStyle(QStringLiteral("disabled")))
        widget->setEnabled(false);
    if (c.hasStyle(QStringLiteral("noTabStop")) && (widget->focusPolicy() & Qt::TabFocus))
        widget->setFocusPolicy(Qt::ClickFocus);
    return widget;
}

} // namespace

QFont TemplateFont(const DialogTemplate& t)
{
    QFont font(InstalledFamily(t.fontFamily));
    font.setPointSize(t.pointSize);
    return font;
}

void BuildDialog(const DialogTemplate& t, QDialog& dialog)
{
    dialog.setFont(TemplateFont(t));
    const DialogUnits units(dialog.font());
    dialog.setWindowTitle(t.caption);
    dialog.setWindowFlags(WindowFlags(t));
    const bool takesFiles = t.hasStyle(QStringLiteral("acceptFiles"));
    dialog.setAcceptDrops(takesFiles);

    QWidget* previousStop = nullptr;
    for (const ControlTemplate& c : t.controls) {
        QWidget* widget = CreateControl(c, dialog, units.rect(c.at, c.size), takesFiles);
        // Earlier controls lie above later ones, as in the template.
        widget->lower();
        if (widget->focusPolicy() & Qt::TabFocus) {
            if (previousStop)
                QWidget::setTabOrder(previousStop, widget);
            previousStop = widget;
        }
    }
    dialog.setFixedSize(units.x(t.size.width()), units.y(t.size.height()));
}

QWidget* FindControl(const QWidget& dialog, int id)
{
    QWidget* control = dialog.findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
    if (!control)
        throw std::logic_error("the window has no control " + std::to_string(id));
    return control;
}

} // namespace velmar::ui
