/*
 * Makes the window's combo boxes and line edits ignore wheel events unless they hold the keyboard
 * focus. One filter object, parented to the window and so deleted with it, is installed on each
 * such child present at the time of the call. Children added later are not guarded.
 */
#include "qt/WheelGuard.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>

namespace velmar::qt {

namespace {

class WheelFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto* control = qobject_cast<QWidget*>(watched);
        // Returning true swallows the wheel event; a focused control, or a watched object that is
        // no widget, gets it as usual.
        return control && !control->hasFocus();
    }
};

template <class Control>
void Guard(QWidget& window, QObject* filter)
{
    for (Control* control : window.findChildren<Control*>()) {
        control->installEventFilter(filter);
        // A wheel would otherwise hand the focus over before the control sees it.
        if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
    }
}

} // namespace

void IgnoreWheelWithoutFocus(QWidget& window)
{
    auto* filter = new WheelFilter(&window);
    Guard<QComboBox>(window, filter);
    Guard<QLineEdit>(window, filter);
}

} // namespace velmar::qt
