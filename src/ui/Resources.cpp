#include "ui/Resources.h"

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
    static const bool registered = [] {
        RegisterVelmarResources();
        return true;
    }();
    (void)registered;
}

} // namespace velmar::ui
