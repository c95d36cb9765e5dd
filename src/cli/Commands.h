#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmar::cli {

// Exit codes of velmar-sav.
enum ExitCode {
    exitDone = 0,
    exitUsage = 1,   // unknown command, option or field, or a malformed value
    exitRefused = 2, // not a save file, or an edit the save model refuses
    exitFile = 3,    // the file could not be opened, read or written, or the output
    exitDiffers = 4, // diff: the saves differ; check: the save is not consistent
    exitDamaged = 5, // an interrupted edit's journal is damaged: the save could not be put back
};

// Runs one command line (arguments[0] is the program), the arguments as the
// platform layer gives them. Every usage error and refusal is found before
// anything is written.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace velmar::cli
