/*
 * Stores named byte files under one root folder for the KeptFiles interface, joining each name
 * onto the root and handing the I/O to the durable helpers. Both writers make the parent folders
 * first, listing deletes leftover temporary files, and sizes come from stat. The two factory
 * functions return a shared instance rooted at the user data folder or at a given path.
 */
#include "platform/DurableFilePosix.h"
#include "platform/Folders.h"
#include "save/KeptFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar {

namespace {

// Kept files in a folder tree on a POSIX file system, each written or
// appended durably, its folder entry too.
class KeptFolder final : public KeptFiles {
public:
    explicit KeptFolder(std::filesystem::path root)
        : root_(std::move(root))
    {
    }

    std::string pathOf(const std::string& name) const override { return (root_ / name).string(); }

    std::optional<std::vector<std::uint8_t>> read(const std::string& name) override
    {
        return durable::ReadFile(pathOf(name));
    }

    std::optional<std::vector<std::uint8_t>> readFrom(const std::string& name, std::int64_t offset) override
    {
        return durable::ReadFile(pathOf(name), offset);
    }

    bool create(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        const std::filesystem::path path = root_ / name;
        // Parent folders are made first, so a name such as "a/b" can be written even when folder
        // "a" does not exist yet.
        durable::CreateFolders(path.parent_path());
        return durable::CreateWhole(path, bytes);
    }

    void append(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        const std::filesystem::path path = root_ / name;
        durable::CreateFolders(path.parent_path());
        // O_APPEND places every write at the current end, and O_CREAT lets the first append create
        // the file; no result is reported.
        durable::WriteFile(path, O_WRONLY | O_CREAT | O_APPEND, bytes);
    }

    void remove(const std::string& name) override { durable::RemoveFile(root_ / name); }

    std::vector<std::string> names(const std::string& folder) override
    {
        std::vector<std::string> names = durable::FolderEntries(root_ / folder);
        // A temporary file that a crash left behind is no one's: it goes.
        std::erase_if(names, [&](const std::string& name) {
            if (!durable::IsTemporaryName(name))
                return false;
            ::unlink((root_ / folder / name).c_str());
            return true;
        });
        return names;
    }

    std::optional<std::int64_t> size(const std::string& name) override
    {
        struct stat info { };
        // Any stat failure, a missing file included, gives nullopt rather than an error.
        if (::stat(pathOf(name).c_str(), &info) != 0)
            return std::nullopt;
        return static_cast<std::int64_t>(info.st_size);
    }

private:
    std::filesystem::path root_;
};

} // namespace

std::shared_ptr<KeptFiles> UserKeptFiles()
{
    return KeptFilesIn(UserDataFolder());
}

std::shared_ptr<KeptFiles> KeptFilesIn(const std::filesystem::path& root)
{
    // Each call builds a separate instance; instances share only the folder on disk.
    return std::make_shared<KeptFolder>(root);
}

} // namespace velmar
