#include "qt/CzebApp.h"

int main(int argc, char* argv[])
{
    if (velmar::qt::AsksForHelpOrVersion(argc, argv))
        return velmar::qt::PrintHelpOrVersion(argc, argv);
    velmar::qt::CzebApp app(argc, argv);
    return app.InitInstance();
}
