/*
 * Entry point: keeps a console session for the whole run, reads the arguments, then hands them to
 * Run with the standard streams.
 */
#include "cli/Commands.h"
#include "platform/ProcessStart.h"

#include <iostream>
#include <stdexcept>

int main(int argc, char* argv[])
{
    const velmar::ConsoleSession console;
    std::vector<std::string> arguments;
    // Arguments that cannot be read end the program with the usage exit code before any command
    // runs.
    try {
        arguments = velmar::ProgramArguments(argc, argv);
    } catch (const std::runtime_error& error) {
        std::cerr << "velmar-sav: " << error.what() << "\n";
        return velmar::cli::exitUsage;
    }
    return velmar::cli::Run(arguments, std::cout, std::cerr);
}
