#include "ui/DialogTemplate.h"

#include "ui/Resources.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace velmar::ui {

namespace {

// clang-format off
const QStringList controlKinds = {
    QStringLiteral("edit"),
    QStringLiteral("label"),
    QStringLiteral("groupBox"),
    QStringLiteral("pushButton"),
    QStringLiteral("checkBox"),
    QStringLiteral("listBox"),
    QStringLiteral("comboBox"),
    QStringLiteral("icon"), // an image, named by the control's text
};

const QStringList controlStyles = {
    QStringLiteral("sort"),         // lists: entries in collation order
    QStringLiteral("dropDownList"), // combo boxes: no typing, a list to choose from
    QStringLiteral("clientEdge"),   // sunken edge; the Qt style draws its own
    QStringLiteral("lowercase"),    // edits: typed letters become lower case
    QStringLiteral("default"),      // push buttons: the one Enter presses
    QStringLiteral("disabled"),
    QStringLiteral("noTabStop"),    // reached by a click, not by Tab
    QStringLiteral("leftText"),     // check boxes: the text before the box
    QStringLiteral("wrap"),         // labels: long lines break at the label's width
    QStringLiteral("noPrefix"),     // labels: an ampersand is no mnemonic (labels show plain text anyway)
    QStringLiteral("border"),       // edits: framed, as every Qt line edit is
    QStringLiteral("tabStop"),      // reached by Tab, as edits are by default
    QStringLiteral("autoHScroll"),  // edits: text scrolls sideways, as a Qt line edit's does
    QStringLiteral("vScroll"),      // lists: a scroll bar when the entries do not fit
};

const QStringList dialogStyles = {
    QStringLiteral("popup"),
    QStringLiteral("caption"),
    QStringLiteral("systemMenu"),
    QStringLiteral("minimizeBox"),
    QStringLiteral("maximizeBox"),
    QStringLiteral("modalFrame"),
    QStringLiteral("visible"),
    QStringLiteral("appWindow"),   // a window of its own in the task bar
    QStringLiteral("acceptFiles"), // files can be dropped on it
};
// clang-format on

[[noreturn]] void Fail(const QString& path, const QString& what)
{
    throw std::runtime_error((path + QStringLiteral(": ") + what).toStdString());
}

QStringList Strings(const QString& path, const QJsonValue& value, const QStringList& known)
{
    QStringList strings;
    for (const QJsonValue& item : value.toArray()) {
        const QString s = item.toString();
        if (!known.contains(s))
            Fail(path, QStringLiteral("unknown style \"%1\"").arg(s));
        strings.append(s);
    }
    return strings;
}

// [a, b] as two whole numbers, or a failure naming the field.
std::pair<int, int> Pair(const QString& path, const QJsonObject& object, const QString& key)
{
    const QJsonArray array = object.value(key).toArray();
    if (array.size() != 2 || !array[0].isDouble() || !array[1].isDouble())
        Fail(path, QStringLiteral("\"%1\" must be two numbers").arg(key));
    return {array[0].toInt(), array[1].toInt()};
}

ControlTemplate ParseControl(const QString& path, const QJsonObject& object)
{
    ControlTemplate control;
    control.id = object.value(QStringLiteral("id")).toInt(-1);
    control.kind = object.value(QStringLiteral("kind")).toString();
    if (!controlKinds.contains(control.kind))
        Fail(path, QStringLiteral("unknown control kind \"%1\"").arg(control.kind));
    control.text = object.value(QStringLiteral("text")).toString();
    const auto [x, y] = Pair(path, object, QStringLiteral("at"));
    const auto [width, height] = Pair(path, object, QStringLiteral("size"));
    control.at = QPoint(x, y);
    control.size = QSize(width, height);
    control.styles = Strings(path, object.value(QStringLiteral("styles")), controlStyles);
    return control;
}

} // namespace

DialogTemplate LoadDialogTemplate(const QString& path)
{
    RegisterResources(); // the windows' templates are compiled in
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject())
        Fail(path, error.errorString());
    const QJsonObject root = document.object();

    DialogTemplate dialog;
    dialog.id = root.value(QStringLiteral("id")).toInt();
    dialog.caption = root.value(QStringLiteral("caption")).toString();
    const QJsonObject font = root.value(QStringLiteral("font")).toObject();
    dialog.fontFamily = font.value(QStringLiteral("family")).toString();
    dialog.pointSize = font.value(QStringLiteral("pointSize")).toInt();
    if (dialog.fontFamily.isEmpty() || dialog.pointSize <= 0)
        Fail(path, QStringLiteral("the font needs a family and a point size"));
    const auto [width, height] = Pair(path, root, QStringLiteral("size"));
    dialog.size = QSize(width, height);
    dialog.styles = Strings(path, root.value(QStringLiteral("styles")), dialogStyles);
    dialog.extendedStyles = Strings(path, root.value(QStringLiteral("extendedStyles")), dialogStyles);
    for (const QJsonValue& control : root.value(QStringLiteral("controls")).toArray())
        dialog.controls.append(ParseControl(path, control.toObject()));
    return dialog;
}

} // namespace velmar::ui
