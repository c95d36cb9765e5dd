#include "qt/DialogBuilder.h"

#include "qt/DialogUnits.h"
#include "qt/TableControl.h"
#include "qt/LowerCaseValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmar::qt {

namespace {

using window::ControlKind;
using window::ControlTemplate;
using window::DialogTemplate;

// Fonts for Simplified Chinese to use, in this order, when the template's
// family is not installed.
const QStringList chineseFonts = {
    QStringLiteral("Microsoft YaHei"),    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
    QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei"),
};

QString FindInstalledFamily(const QString& wanted)
{
    if (QFontDatabase::hasFamily(wanted))
        return wanted;
    for (const QString& family : chineseFonts)
        if (QFontDatabase::hasFamily(family))
            return family;
    const QStringList any = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return any.isEmpty() ? wanted : any.first();
}

// Looked up once a run for each family a template names: every look-up
// asks the system's font configuration anew, and dialogs are built often.
QString InstalledFamily(const QString& wanted)
{
    static QHash<QString, QString> found;
    const auto known = found.constFind(wanted);
    if (known != found.constEnd())
        return *known;
    return *found.insert(wanted, FindInstalledFamily(wanted));
}

Qt::WindowFlags WindowFlags(const DialogTemplate& t)
{
    Qt::WindowFlags flags = (t.hasStyle("appWindow") ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint;
    if (t.hasStyle("caption"))
        flags |= Qt::WindowTitleHint;
    if (t.hasStyle("systemMenu"))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.hasStyle("minimizeBox"))
        flags |= Qt::WindowMinimizeButtonHint;
    if (t.hasStyle("maximizeBox"))
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// A combo box is as high as its font needs; the template's height is that of
// the open list below it, which a style may not replace by a menu that fills
// the screen. The style sheet that keeps the list below is given when the
// list first opens: given earlier, it makes the box build its list window at
// once, and a window would pay that for every combo box at start-up. The
// sheet changes nothing else about the box, so that its size stays.
class ListBelowComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        if (styleSheet().isEmpty())
            setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        QComboBox::showPopup();
    }
};

void PlaceComboBox(QComboBox* combo, const QRect& area)
{
    const int height = combo->sizeHint().height();
    combo->setGeometry(area.x(), area.y(), area.width(), height);
    const int itemHeight = QFontMetrics(combo->font()).height() + 2;
    combo->setMaxVisibleItems(std::max(1, (area.height() - height) / itemHeight));
}

// A push button that Enter presses while it has the focus, as in any
// dialog. Qt leaves that to auto-default buttons, which a window without a
// default button cannot have: Qt would make the first of them its default.
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !autoDefault() && !(event->modifiers() & ~Qt::KeypadModifier)) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// A group box drawn behind the controls it frames: a 1-pixel frame in the
// palette's mid colour with corners rounded by 2 pixels, its top line through
// the middle of the title, which starts an average character in from the left
// with 4 pixels of room on either side. Drawn here rather than by a style
// sheet, which would bring Qt's style sheet machinery into every window at
// start-up.
class FramedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const QString text = title();
        const QRect titleBox(metrics.averageCharWidth(), 0, text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 8,
                             metrics.height());
        painter.setClipRegion(QRegion(rect()) - titleBox);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(rect().adjusted(0, metrics.height() / 2, 0, 0));
        QPainterPath border;
        border.addRoundedRect(frame, 2, 2);
        QPainterPath inside;
        inside.addRoundedRect(frame.adjusted(1, 1, -1, -1), 1, 1);
        painter.fillPath(border.subtracted(inside), palette().color(QPalette::Mid));
        painter.setClipping(false);
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
            flags |= Qt::TextHideMnemonic;
        style()->drawItemText(&painter, titleBox.adjusted(4, 0, -4, 0), flags, palette(), isEnabled(), text,
                              QPalette::WindowText);
    }
};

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

// Where a label draws its text, in the dialog's coordinates.
QRect LabelText(const QLabel* label)
{
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect inside = label->contentsRect();
    return QFontMetrics(label->font()).boundingRect(inside, flags, label->text()).translated(label->pos());
}

bool SharesLines(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// A label's text ends this far before the control to its right, so that the
// two never read as one.
constexpr int labelGap = 3;

// Moves a label's text clear of the control to its right without moving that
// control: the label gives up the width its text does not need, and where the
// text itself is too wide, the label starts further left, into the free room
// before it (its own group box's frame and the controls on its line bound it).
void KeepClearOfTheRight(QLabel* label, const QList<QWidget*>& controls)
{
    const QRect text = LabelText(label);
    int limit = std::numeric_limits<int>::max();
    int leftmost = 0;
    for (const QWidget* other : controls) {
        const QRect box = other->geometry();
        if (other == label || !SharesLines(box, text))
            continue;
        if (box.left() > label->x())
            limit = std::min(limit, box.left() - labelGap);
        else if (box.right() < label->x())
            leftmost = std::max(leftmost, box.right() + 1 + labelGap);
        else if (qobject_cast<const QGroupBox*>(other))
            leftmost = std::max(leftmost, box.left() + labelGap);
    }
    const int textEnd = text.right() + 1;
    const int labelEnd = label->x() + label->width();
    if (limit == std::numeric_limits<int>::max() || std::max(textEnd, labelEnd) <= limit)
        return;
    const int shift = std::min(std::max(0, textEnd - limit), label->x() - std::min(leftmost, label->x()));
    // The text keeps the width it has: a wrapping label that lost width
    // would break its lines anew.
    const int needed = textEnd - label->x();
    const int left = label->x() - shift;
    label->setGeometry(left, label->y(), std::max(needed, limit - left), label->height());
}

// Relative luminance and contrast ratio as the accessibility guidelines
// define them.
double Luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double readableContrast = 4.5;

// A disabled edit can show text that is to be read (the city dialog's ruler
// name): its text keeps a contrast of 4.5 to 1 against its background, going
// from the style's faint colour towards the enabled text's until it has.
void KeepDisabledTextReadable(QLineEdit* edit)
{
    QPalette palette = edit->palette();
    const QColor background = palette.color(QPalette::Disabled, QPalette::Base);
    const QColor faint = palette.color(QPalette::Disabled, QPalette::Text);
    const QColor full = palette.color(QPalette::Active, QPalette::Text);
    QColor text = faint;
    for (int step = 1; step <= 16 && Contrast(text, background) < readableContrast; ++step) {
        const double t = step / 16.0;
        text = QColor::fromRgbF(float(faint.redF() + (full.redF() - faint.redF()) * t),
                                float(faint.greenF() + (full.greenF() - faint.greenF()) * t),
                                float(faint.blueF() + (full.blueF() - faint.blueF()) * t));
    }
    if (text == faint)
        return;
    palette.setColor(QPalette::Disabled, QPalette::Text, text);
    edit->setPalette(palette);
}

QWidget* CreateControl(const ControlTemplate& c, QDialog& dialog, const QRect& area, bool dialogTakesFiles)
{
    QWidget* widget = nullptr;
    switch (c.kind) {
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(&dialog);
        if (c.hasStyle("lowercase"))
            edit->setValidator(new LowerCaseValidator(edit));
        // A file dropped on an edit is meant for the window.
        if (dialogTakesFiles)
            edit->setAcceptDrops(false);
        KeepDisabledTextReadable(edit);
        widget = edit;
        break;
    }
    case ControlKind::Label: {
        // Plain text: an ampersand is shown as it is, never as a mnemonic.
        auto* label = new QLabel(QString::fromStdString(c.text), &dialog);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(c.hasStyle("wrap"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = label;
        break;
    }
    case ControlKind::Icon: {
        // The text names the image; it is drawn at its own proportions in the
        // template's box, as an icon control draws its icon.
        auto* icon = new QLabel(&dialog);
        icon->setPixmap(
            QPixmap(QString::fromStdString(c.text)).scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = icon;
        break;
    }
    case ControlKind::GroupBox: {
        // Drawn behind the controls it frames; clicks go through to them. Its
        // line runs through the middle of its title, as the template's
        // coordinates expect: the controls start just below the title's top.
        auto* group = new FramedGroupBox(QString::fromStdString(c.text), &dialog);
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = group;
        break;
    }
    case ControlKind::PushButton: {
        auto* button = new PushButton(QString::fromStdString(c.text), &dialog);
        button->setDefault(c.hasStyle("default"));
        widget = button;
        break;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(QString::fromStdString(c.text), &dialog);
        if (c.hasStyle("leftText"))
            box->setLayoutDirection(Qt::RightToLeft);
        widget = box;
        break;
    }
    case ControlKind::ListBox:
        widget = new QListWidget(&dialog);
        break;
    case ControlKind::Table:
        widget = new TableControl(&dialog);
        break;
    case ControlKind::ComboBox: {
        auto* combo = new ListBelowComboBox(&dialog);
        PlaceComboBox(combo, area);
        widget = combo;
        break;
    }
    }

    if (!qobject_cast<QComboBox*>(widget))
        widget->setGeometry(area);
    if (c.kind != ControlKind::Icon)
        FitText(widget, QString::fromStdString(c.text));
    if (c.id >= 0)
        widget->setObjectName(QString::number(c.id));
    if (c.hasStyle("disabled"))
        widget->setEnabled(false);
    if (c.hasStyle("noTabStop") && (widget->focusPolicy() & Qt::TabFocus))
        widget->setFocusPolicy(Qt::ClickFocus);
    return widget;
}

} // namespace

QFont TemplateFont(const DialogTemplate& t)
{
    QFont font(InstalledFamily(QString::fromStdString(t.fontFamily)));
    font.setPointSize(t.pointSize);
    return font;
}

void BuildDialog(const DialogTemplate& t, QDialog& dialog)
{
    dialog.setFont(TemplateFont(t));
    const DialogUnits units(dialog.font());
    dialog.setWindowTitle(QString::fromStdString(t.caption));
    dialog.setWindowFlags(WindowFlags(t));
    const bool takesFiles = t.hasStyle("acceptFiles");
    dialog.setAcceptDrops(takesFiles);

    QWidget* previousStop = nullptr;
    for (const ControlTemplate& c : t.controls) {
        QWidget* widget = CreateControl(c, dialog, units.rect(QPoint(c.x, c.y), QSize(c.width, c.height)), takesFiles);
        // Earlier controls lie above later ones, as in the template.
        widget->lower();
        if (widget->focusPolicy() & Qt::TabFocus) {
            if (previousStop)
                QWidget::setTabOrder(previousStop, widget);
            previousStop = widget;
        }
    }
    // Enter presses the focused push button, or else the default one. A
    // window without a default button has none: Qt would make its first
    // auto-default push button the default when it shows (PushButton takes
    // Enter itself then).
    const bool hasDefault = std::any_of(t.controls.begin(), t.controls.end(),
                                        [](const ControlTemplate& c) { return c.hasStyle("default"); });
    if (!hasDefault)
        for (QPushButton* button : dialog.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            button->setAutoDefault(false);
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QLabel* label : dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!label->text().isEmpty())
            KeepClearOfTheRight(label, controls);
    dialog.setFixedSize(units.x(t.width), units.y(t.height));
}

QWidget* FindControl(const QWidget& dialog, int id)
{
    QWidget* control = dialog.findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
    if (!control)
        throw std::logic_error("the window has no control " + std::to_string(id));
    return control;
}

} // namespace velmar::qt
