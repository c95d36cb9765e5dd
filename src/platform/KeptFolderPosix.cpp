#include "platform/DurableFilePosix.h"
#include "platform/Folders.h"
#include "save/KeptFiles.h"

#include <fcntl.h>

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

    bool create(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        const std::filesystem::path path = root_ / name;
        durable::CreateFolders(path.parent_path());
        return durable::WriteFile(path, O_WRONLY | O_CREAT | O_EXCL, bytes);
    }

    void append(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        const std::filesystem::path path = root_ / name;
        durable::CreateFolders(path.parent_path());
        durable::WriteFile(path, O_WRONLY | O_CREAT | O_APPEND, bytes);
    }

    void remove(const std::string& name) override { durable::RemoveFile(root_ / name); }

    std::vector<std::string> names(const std::string& folder) override
    {
        return durable::FolderEntries(root_ / folder);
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
    return std::make_shared<KeptFolder>(root);
}

} // namespace velmar
