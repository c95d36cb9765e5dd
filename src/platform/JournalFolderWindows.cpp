#include "save/FileAccess.h"
#include "save/JournalStore.h"
#include "save/PathText.h"
#include "platform/Folders.h"
#include "platform/WindowsFolder.h"

#include <windows.h>

namespace velmar {

namespace {

using windows::Fail;
using windows::IsMissing;

// A journal folder on a Windows file system. FlushFileBuffers makes a
// journal's bytes durable; Windows has no call that flushes a folder's
// entries, so a new or removed name is as durable as the file system makes
// it by itself (NTFS logs it; FAT does not).
class JournalFolder final : public JournalStore {
public:
    explicit JournalFolder(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }

    std::string pathOf(const std::string& name) const override { return TextOfPath(pathTo(name)); }

    std::optional<std::vector<std::uint8_t>> read(const std::string& name) override
    {
        return windows::ReadFile(pathTo(name));
    }

    // Whole or not at all: written and flushed under name + ".new" (only the
    // edit that holds the save writes its journal), then moved over the
    // name. Every program that starts looks at every pending journal and
    // removes one it finds cut short, which must never be one still being
    // written.
    void write(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        createFolder();
        const std::filesystem::path path = pathTo(name);
        std::filesystem::path temporary = path;
        temporary += L".new";
        try {
            windows::WriteFlushed(temporary, GENERIC_WRITE, CREATE_ALWAYS, bytes);
        } catch (...) {
            DeleteFileW(temporary.c_str()); // ours and incomplete
            throw;
        }
        if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            DeleteFileW(temporary.c_str());
            Fail(path, "cannot move into place", error);
        }
    }

    void remove(const std::string& name) override
    {
        const std::filesystem::path path = pathTo(name);
        if (!DeleteFileW(path.c_str())) {
            const DWORD error = GetLastError();
            if (IsMissing(error))
                return;
            Fail(path, "cannot remove", error);
        }
    }

    std::vector<std::string> names() override { return windows::FolderNames(folder_); }

private:
    std::filesystem::path pathTo(const std::string& name) const
    {
        return (folder_ / PathFromText(name)).make_preferred();
    }

    void createFolder() { windows::CreateFolders(folder_); }

    std::filesystem::path folder_;
};

} // namespace

std::shared_ptr<JournalStore> UserJournalStore()
{
    return std::make_shared<JournalFolder>(UserStateFolder());
}

} // namespace velmar
