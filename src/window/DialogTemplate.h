#pragma once

#include "window/Window.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmar::window {

// What a template's control is; a template spells it as the name beside it.
enum class ControlKind {
    Edit,       // "edit"
    Label,      // "label"
    GroupBox,   // "groupBox"
    PushButton, // "pushButton"
    CheckBox,   // "checkBox"
    ListBox,    // "listBox"
    ComboBox,   // "comboBox"
    Icon,       // "icon": an image, named by the control's text
    Table,      // "table": rows of cells under column titles, several rows selected at once
};

// The name a template gives the kind ("pushButton").
std::string_view ControlKindName(ControlKind kind);

// One control of a dialog template. Positions and sizes are dialog units.
struct ControlTemplate {
    int id = -1; // -1: a label or group box that no handler needs
    ControlKind kind = ControlKind::Label;
    std::string text; // UTF-8
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::string> styles;

    bool hasStyle(std::string_view style) const;
};

// A window as data: caption, font, size and controls in template order,
// which is the creation order and the tab order.
struct DialogTemplate {
    int id = 0;
    std::string name; // the file's name in res/templates, without ".json"
    std::string caption;
    std::string fontFamily;
    int pointSize = 0;
    int width = 0;
    int height = 0;
    std::vector<std::string> styles;
    std::vector<std::string> extendedStyles;
    std::vector<ControlTemplate> controls;

    bool hasStyle(std::string_view style) const;
    // The control with the id; std::logic_error when there is none.
    const ControlTemplate& control(int id) const;
};

// Reads a template from its JSON text; `name` names it in errors. Throws
// std::runtime_error for a template that cannot be read, or that names a
// kind or style the builders do not know, so that a typo cannot pass
// unnoticed.
DialogTemplate ParseDialogTemplate(std::string_view json, const std::string& name);

// The templates compiled into the program: "main-window", "city-dialog",
// "about-box", "restore-dialog", "roster-dialog", "batch-dialog", each read
// once a run and kept. Throws std::runtime_error for another name.
const DialogTemplate& LoadDialogTemplate(const std::string& name);

// The template a dialog is built from.
std::string TemplateName(DialogKind kind);

// The text of a string resource (res/strings.json), or an empty text when
// there is none.
std::string LoadString(int id);

} // namespace velmar::window
