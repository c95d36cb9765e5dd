#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace velmar::ui {

// One control of a dialog template. Positions and sizes are dialog units.
struct ControlTemplate {
    int id = -1;  // -1: a label or group box that no handler needs
    QString kind; // edit, label, groupBox, pushButton, checkBox, listBox, comboBox
    QString text;
    QPoint at;
    QSize size;
    QStringList styles;

    bool hasStyle(const QString& style) const { return styles.contains(style); }
};

// A window as data: caption, font, size and controls in template order,
// which is the creation order and the tab order.
struct DialogTemplate {
    int id = 0;
    QString caption;
    QString fontFamily;
    int pointSize = 0;
    QSize size;
    QStringList styles;
    QStringList extendedStyles;
    QList<ControlTemplate> controls;

    bool hasStyle(const QString& style) const { return styles.contains(style) || extendedStyles.contains(style); }
};

// Reads a template from a JSON file or resource. Throws std::runtime_error
// naming the file for a template that cannot be read, or that names a kind
// or style the builder does not know, so that a typo cannot pass unnoticed.
DialogTemplate LoadDialogTemplate(const QString& path);

} // namespace velmar::ui
