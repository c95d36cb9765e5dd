#include "window/DialogTemplate.h"

#include "window/EmbeddedFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <stdexcept>

namespace velmar::window {

namespace {

using Json = nlohmann::json;

// clang-format off
constexpr std::array<std::pair<ControlKind, std::string_view>, 9> controlKinds = {{
    {ControlKind::Edit, "edit"},          {ControlKind::Label, "label"},       {ControlKind::GroupBox, "groupBox"},
    {ControlKind::PushButton, "pushButton"}, {ControlKind::CheckBox, "checkBox"}, {ControlKind::ListBox, "listBox"},
    {ControlKind::ComboBox, "comboBox"},  {ControlKind::Icon, "icon"},         {ControlKind::Table, "table"},
}};

constexpr std::array<std::string_view, 14> controlStyles = {
    "sort",         // lists: entries in collation order (the logic gives them so)
    "dropDownList", // combo boxes: no typing, a list to choose from
    "clientEdge",   // sunken edge
    "lowercase",    // edits: typed letters become lower case
    "default",      // push buttons: the one Enter presses
    "disabled",
    "noTabStop",    // reached by a click, not by Tab
    "leftText",     // check boxes: the text before the box
    "wrap",         // labels: long lines break at the label's width
    "noPrefix",     // labels: an ampersand is no mnemonic
    "border",       // edits: framed
    "tabStop",      // reached by Tab
    "autoHScroll",  // edits: text scrolls sideways
    "vScroll",      // lists: a scroll bar when the entries do not fit
};

constexpr std::array<std::string_view, 9> dialogStyles = {
    "popup", "caption", "systemMenu", "minimizeBox", "maximizeBox", "modalFrame", "visible",
    "appWindow",   // a window of its own in the task bar
    "acceptFiles", // files can be dropped on it
};
// clang-format on

[[noreturn]] void Fail(const std::string& name, const std::string& what)
{
    throw std::runtime_error("template " + name + ": " + what);
}

template <std::size_t N>
bool Known(const std::array<std::string_view, N>& known, const std::string& word)
{
    return std::find(known.begin(), known.end(), word) != known.end();
}

template <std::size_t N>
std::vector<std::string> Strings(const std::string& name, const Json& object, const char* key,
                                 const std::array<std::string_view, N>& known)
{
    std::vector<std::string> strings;
    if (!object.contains(key))
        return strings;
    for (const Json& item : object.at(key)) {
        if (!item.is_string() || !Known(known, item.get<std::string>()))
            Fail(name, "unknown style " + item.dump());
        strings.push_back(item.get<std::string>());
    }
    return strings;
}

// [a, b] as two whole numbers, or a failure naming the field.
std::pair<int, int> Pair(const std::string& name, const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array() || found->size() != 2 || !(*found)[0].is_number_integer()
        || !(*found)[1].is_number_integer())
        Fail(name, std::string("\"") + key + "\" must be two whole numbers");
    return {(*found)[0].get<int>(), (*found)[1].get<int>()};
}

std::string StringOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

ControlTemplate ParseControl(const std::string& name, const Json& object)
{
    if (!object.is_object())
        Fail(name, "a control must be an object");
    ControlTemplate control;
    if (const auto id = object.find("id"); id != object.end())
        control.id = id->get<int>();
    const std::string kind = StringOf(object, "kind");
    const auto known
        = std::find_if(controlKinds.begin(), controlKinds.end(), [&](const auto& each) { return each.second == kind; });
    if (known == controlKinds.end())
        Fail(name, "unknown control kind \"" + kind + "\"");
    control.kind = known->first;
    control.text = StringOf(object, "text");
    std::tie(control.x, control.y) = Pair(name, object, "at");
    std::tie(control.width, control.height) = Pair(name, object, "size");
    control.styles = Strings(name, object, "styles", controlStyles);
    return control;
}

bool Contains(const std::vector<std::string>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

} // namespace

std::string_view ControlKindName(ControlKind kind)
{
    for (const auto& [each, name] : controlKinds)
        if (each == kind)
            return name;
    throw std::logic_error("a control kind without a name");
}

bool ControlTemplate::hasStyle(std::string_view style) const
{
    return Contains(styles, style);
}

bool DialogTemplate::hasStyle(std::string_view style) const
{
    return Contains(styles, style) || Contains(extendedStyles, style);
}

const ControlTemplate& DialogTemplate::control(int controlId) const
{
    for (const ControlTemplate& each : controls)
        if (each.id == controlId)
            return each;
    throw std::logic_error("template " + name + " has no control " + std::to_string(controlId));
}

DialogTemplate ParseDialogTemplate(std::string_view json, const std::string& name)
{
    const Json root = Json::parse(json, nullptr, false);
    if (!root.is_object())
        Fail(name, "not a JSON object");
    try {
        DialogTemplate dialog;
        dialog.name = name;
        dialog.id = root.value("id", 0);
        dialog.caption = StringOf(root, "caption");
        if (const auto font = root.find("font"); font != root.end() && font->is_object()) {
            dialog.fontFamily = StringOf(*font, "family");
            dialog.pointSize = font->value("pointSize", 0);
        }
        if (dialog.fontFamily.empty() || dialog.pointSize <= 0)
            Fail(name, "the font needs a family and a point size");
        std::tie(dialog.width, dialog.height) = Pair(name, root, "size");
        dialog.styles = Strings(name, root, "styles", dialogStyles);
        dialog.extendedStyles = Strings(name, root, "extendedStyles", dialogStyles);
        if (const auto controls = root.find("controls"); controls != root.end())
            for (const Json& control : *controls)
                dialog.controls.push_back(ParseControl(name, control));
        return dialog;
    } catch (const Json::exception& error) {
        Fail(name, error.what());
    }
}

const DialogTemplate& LoadDialogTemplate(const std::string& name)
{
    // Read once a run: a window's binding and its logic both look at its
    // template, and a dialog is built anew each time it opens.
    static std::mutex guard;
    static std::map<std::string, DialogTemplate, std::less<>> read;
    const std::lock_guard lock(guard);
    if (const auto found = read.find(name); found != read.end())
        return found->second;
    const std::string_view json = EmbeddedFile("templates/" + name + ".json");
    if (json.empty())
        throw std::runtime_error("no window template " + name);
    return read.emplace(name, ParseDialogTemplate(json, name)).first->second;
}

std::string TemplateName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::City:
        return "city-dialog";
    case DialogKind::Restore:
        return "restore-dialog";
    case DialogKind::Roster:
        return "roster-dialog";
    case DialogKind::Batch:
        return "batch-dialog";
    case DialogKind::About:
        break;
    }
    return "about-box";
}

std::string LoadString(int id)
{
    const Json strings = Json::parse(EmbeddedFile("strings.json"), nullptr, false);
    const std::string key = std::to_string(id);
    if (!strings.is_object() || !strings.contains(key) || !strings.at(key).is_string())
        return {};
    return strings.at(key).get<std::string>();
}

} // namespace velmar::window
