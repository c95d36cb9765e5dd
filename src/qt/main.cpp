#include "qt/CzebApp.h"

int main(int argc, char* argv[])
{
    velmar::qt::CzebApp app(argc, argv);
    return app.InitInstance();
}
