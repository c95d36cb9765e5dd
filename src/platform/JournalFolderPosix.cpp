#include "platform/DurableFilePosix.h"
#include "platform/Folders.h"
#include "save/JournalStore.h"

namespace velmar {

namespace {

// A journal folder on a POSIX file system. Durability needs the folder
// flushed as well as the file: a new or removed entry lives in the folder.
// A journal appears whole: a program starting meanwhile looks at every
// pending journal and removes one it finds cut short, which must never be
// one still being written.
class JournalFolder final : public JournalStore {
public:
    explicit JournalFolder(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }

    std::string pathOf(const std::string& name) const override { return (folder_ / name).string(); }

    std::optional<std::vector<std::uint8_t>> read(const std::string& name) override
    {
        return durable::ReadFile(pathOf(name));
    }

    void write(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        durable::CreateFolders(folder_);
        durable::ReplaceWhole(folder_ / name, bytes);
    }

    void remove(const std::string& name) override { durable::RemoveFile(folder_ / name); }

    std::vector<std::string> names() override { return durable::FolderEntries(folder_); }

private:
    std::filesystem::path folder_;
};

} // namespace

std::shared_ptr<JournalStore> UserJournalStore()
{
    return std::make_shared<JournalFolder>(UserStateFolder());
}

} // namespace velmar
