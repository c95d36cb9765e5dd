#include "cli/OpenedSave.h"

#include "cli/Output.h"
#include "cli/Refusals.h"
#include "platform/ProcessStart.h"
#include "save/FileAccess.h"

#include <chrono>

namespace velmar::cli {

namespace {

void SayIfRolledBack(const SaveContext& save, std::ostream& err)
{
    if (save.rolledBackOnOpen)
        err << "velmar-sav: " << PrintablePath(PathArgument(save.path)) << ": an interrupted edit was rolled back\n";
}

// How long a command waits for a save that another copy of velmar-sav (or
// the editor) holds, which an edit holds for the moment it takes.
constexpr std::chrono::seconds lockWait{5};

} // namespace

std::unique_ptr<FileAccess> OpenWaitingForLock(const std::string& path)
{
    return OpenWaiting(OpenExistingFile, path, lockWait);
}

void OpenAndRecover(SaveContext& save, const std::filesystem::path& path, std::ostream& err)
{
    try {
        OpenSave(save, path, OpenWaitingForLock);
    } catch (const OpenRefused& refused) {
        RefuseOpen(refused);
    }
    SayIfRolledBack(save, err);
}

LoadedSave::LoadedSave(const std::filesystem::path& path, std::ostream& err, Backup backup)
{
    save_.keeping.program = "velmar-sav";
    save_.keeping.backup = backup == Backup::BeforeFirstWrite;
    save_.editsFileAsItIs = true; // a command changes only what it names
    bool loaded = false;
    try {
        loaded = OpenAndLoad(save_, path, OpenWaitingForLock);
    } catch (const OpenRefused& refused) {
        RefuseOpen(refused);
    }
    SayIfRolledBack(save_, err);
    if (!loaded)
        Refuse(PrintablePath(PathArgument(path)) + ": not a Velmar save file");
}

LoadedSave::~LoadedSave()
{
    CloseSave(save_);
}

} // namespace velmar::cli
