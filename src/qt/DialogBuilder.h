#pragma once

#include "window/DialogTemplate.h"

#include <QFont>
#include <QWidget>

#include <stdexcept>
#include <string>

class QDialog;

namespace velmar::qt {

// The template's font: its family when installed, else an installed font
// for Simplified Chinese, at the template's point size.
QFont TemplateFont(const window::DialogTemplate& dialogTemplate);

// Gives the dialog the template's caption, font, window decorations and
// fixed size, and creates its controls in template order (the tab order).
// A control's objectName is its id in decimal.
void BuildDialog(const window::DialogTemplate& dialogTemplate, QDialog& dialog);

// The control of a built dialog with the given id. Throws std::logic_error
// when there is none: a handler naming a control that the template lacks is
// a fault of the program.
QWidget* FindControl(const QWidget& dialog, int id);

template <class T>
T* Control(const QWidget& dialog, int id)
{
    T* control = qobject_cast<T*>(FindControl(dialog, id));
    if (!control)
        throw std::logic_error("control " + std::to_string(id) + " is not of the expected kind");
    return control;
}

} // namespace velmar::qt
