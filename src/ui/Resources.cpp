/*
 * Registers the compiled-in resources once, and reads string resources from the JSON file among
 * them.
 */
#include "ui/Resources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function, which lives outside
// every namespace.
static void RegisterVelmarResources()
{
    Q_INIT_RESOURCE(velmar);
}

namespace velmar::ui {

void RegisterResources()
{
    // A function-local static runs its initializer once only, even with several threads calling.
    static const bool registered = [] {
        RegisterVelmarResources();
        return true;
    }();
    (void)registered;
}

QString LoadString(int id)
{
    RegisterResources();
    QFile file(QStringLiteral(":/strings.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The key is the id in decimal, 42 as "42"; a missing file, bad JSON, missing key or
    // non-string value all give an empty string.
    return QJsonDocument::fromJson(file.readAll()).object().value(QString::number(id)).toString();
}

} // namespace velmar::ui
