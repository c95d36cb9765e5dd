#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmar::cli {

// Exit codes of velmar-sav; what each means is said once, in
// exitCodeMeanings, which the help prints.
enum ExitCode {
    exitDone = 0,
    exitUsage = 1,
    exitRefused = 2,
    exitFile = 3,
    exitDiffers = 4,
    exitDamaged = 5,
};

struct ExitCodeMeaning {
    ExitCode code;
    const char* meaning;
};
inline constexpr ExitCodeMeaning exitCodeMeanings[] = {
    {exitDone, "done (diff: equal; check: consistent)"},
    // An unknown command, option or field, or a malformed value.
    {exitUsage, "usage error"},
    // Not a save file, or an edit the save model refuses.
    {exitRefused, "refused (nothing written)"},
    // The save could not be opened, read or written, nor the output.
    {exitFile, "file or output error (or no backup could be made)"},
    {exitDiffers, "diff: the saves differ; check: not consistent"},
    // An interrupted edit's journal failed its digest: every command says so
    // until the save is restored or the journal moved away.
    {exitDamaged, "an interrupted edit's journal is damaged: the save could not be put back (restore a backup)"},
};

// Runs one command line (arguments[0] is the program), the arguments as the
// platform layer gives them. Every usage error and refusal is found before
// anything is written.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace velmar::cli
