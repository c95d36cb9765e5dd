#include "platform/Folders.h"
#include "platform/WindowsFolder.h"
#include "save/FileAccess.h"
#include "save/KeptFiles.h"
#include "save/PathText.h"

#include <windows.h>

#include <string>

namespace velmar {

namespace {

using windows::Fail;
using windows::IsMissing;

// Kept files in a folder tree on a Windows file system, each written or
// appended and flushed with FlushFileBuffers. Windows cannot flush a
// folder's entries; a new name is as durable as the file system makes it.
class KeptFolder final : public KeptFiles {
public:
    explicit KeptFolder(std::filesystem::path root)
        : root_(std::move(root))
    {
    }

    std::string pathOf(const std::string& name) const override { return TextOfPath(pathTo(name)); }

    std::optional<std::vector<std::uint8_t>> read(const std::string& name) override
    {
        return windows::ReadFile(pathTo(name));
    }

    std::optional<std::vector<std::uint8_t>> readFrom(const std::string& name, std::int64_t offset) override
    {
        return windows::ReadFile(pathTo(name), offset);
    }

    // Whole or not at all: written and flushed under a temporary name, then
    // moved into place without replacing a file that is there.
    bool create(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        const std::filesystem::path path = pathTo(name);
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return false;
        const std::filesystem::path temporary = path.parent_path()
            / (std::wstring(temporaryPrefix) + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made_++)
               + L"-" + path.filename().wstring());
        try {
            if (!write(temporary, CREATE_NEW, bytes))
                Fail(temporary, "cannot create", ERROR_FILE_EXISTS);
        } catch (...) {
            DeleteFileW(temporary.c_str()); // ours and incomplete
            throw;
        }
        if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            DeleteFileW(temporary.c_str());
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
                return false;
            Fail(path, "cannot move into place", error);
        }
        return true;
    }

    void append(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        write(pathTo(name), OPEN_ALWAYS, bytes);
    }

    void remove(const std::string& name) override
    {
        const std::filesystem::path path = pathTo(name);
        if (!DeleteFileW(path.c_str()) && !IsMissing(GetLastError()))
            Fail(path, "cannot remove", GetLastError());
    }

    std::vector<std::string> names(const std::string& folder) override
    {
        std::vector<std::string> names = windows::FolderNames(pathTo(folder));
        // A temporary file that a crash left behind is no one's: it goes.
        std::erase_if(names, [&](const std::string& name) {
            if (!PathFromText(name).wstring().starts_with(temporaryPrefix))
                return false;
            DeleteFileW((pathTo(folder) / PathFromText(name)).c_str());
            return true;
        });
        return names;
    }

    std::optional<std::int64_t> size(const std::string& name) override
    {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(pathTo(name).c_str(), GetFileExInfoStandard, &data))
            return std::nullopt;
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    }

private:
    // Names go by '/'; the path is shown to the user, in Windows' own form.
    std::filesystem::path pathTo(const std::string& name) const
    {
        return (root_ / PathFromText(name)).make_preferred();
    }

    // Writes at the file's end (a new file: CREATE_NEW, false when it is
    // there already) and flushes.
    bool write(const std::filesystem::path& path, DWORD disposition, std::span<const std::uint8_t> bytes)
    {
        windows::CreateFolders(path.parent_path());
        return windows::WriteFlushed(path, FILE_APPEND_DATA, disposition, bytes);
    }

    static constexpr const wchar_t* temporaryPrefix = L".tmp-";
    std::filesystem::path root_;
    unsigned made_ = 0;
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
