#pragma once

#include <QString>
#include <QWidget>

#include <cstdlib>

namespace velmar::test {

// The control of a window built from a template, by its template id; a test
// that asks for a control the window lacks stops at once.
template <class T>
T* ControlOf(const QWidget& window, int id)
{
    T* control = window.findChild<T*>(QString::number(id));
    if (!control)
        qFatal("no control %d", id);
    return control;
}

} // namespace velmar::test
