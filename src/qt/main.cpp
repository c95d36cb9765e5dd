/*
 * Entry point: passes the command line to the editor and returns its exit code.
 */
#include "qt/EditorApp.h"

int main(int argc, char* argv[])
{
    return velmar::qt::RunEditor(argc, argv);
}
