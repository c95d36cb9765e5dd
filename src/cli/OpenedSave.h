#pragma once

#include "save/SaveContext.h"

#include <filesystem>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// How a command opens a save: waiting for a save that another program of
// ours holds, saying when an interrupted edit was rolled back.
namespace velmar::cli {

// Opens the file at path, waiting up to five seconds while another program
// of ours holds it (an edit under way).
std::unique_ptr<FileAccess> OpenWaitingForLock(const std::string& path);

// Opens a save without loading it, saying so when an interrupted edit was
// rolled back.
void OpenAndRecover(SaveContext& save, const std::filesystem::path& path, std::ostream& err);

// Whether the first write of a save backs it up.
enum class Backup { BeforeFirstWrite, None };

// A save opened and loaded the way the editor loads one, closed on the way out.
class LoadedSave {
public:
    LoadedSave(const std::filesystem::path& path, std::ostream& err, Backup backup = Backup::BeforeFirstWrite);
    ~LoadedSave();
    LoadedSave(const LoadedSave&) = delete;
    LoadedSave& operator=(const LoadedSave&) = delete;

    SaveContext& operator*() { return save_; }
    SaveContext* operator->() { return &save_; }

private:
    SaveContext save_;
};

} // namespace velmar::cli
