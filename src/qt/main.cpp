#include "qt/EditorApp.h"

int main(int argc, char* argv[])
{
    if (velmar::qt::AsksForHelpOrVersion(argc, argv))
        return velmar::qt::PrintHelpOrVersion(argc, argv);
    velmar::qt::EditorApp app(argc, argv);
    return app.Run();
}
