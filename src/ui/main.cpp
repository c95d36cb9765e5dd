/*
 * Builds the application from the command line and returns its InitInstance result as exit code.
 */
#include "ui/CzebApp.h"

int main(int argc, char* argv[])
{
    velmar::ui::CzebApp app(argc, argv);
    return app.InitInstance();
}
