#include "platform/Folders.h"
#include "platform/WindowsFolder.h"
#include "save/FileAccess.h"
#include "save/KeptFiles.h"
#include "save/PathText.h"

#include <windows.h>

#include <limits>

namespace velmar {

namespace {

using windows::Fail;
using windows::IsMissing;

// Closes a handle on every way out.
struct Handle {
    HANDLE value;
    ~Handle()
    {
        if (value != INVALID_HANDLE_VALUE)
            CloseHandle(value);
    }
};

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

    bool create(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        return write(pathTo(name), CREATE_NEW, bytes);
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

    std::vector<std::string> names(const std::string& folder) override { return windows::FolderNames(pathTo(folder)); }

private:
    std::filesystem::path pathTo(const std::string& name) const { return root_ / PathFromText(name); }

    // Writes at the file's end (a new file: CREATE_NEW, false when it is
    // there already) and flushes.
    bool write(const std::filesystem::path& path, DWORD disposition, std::span<const std::uint8_t> bytes)
    {
        windows::CreateFolders(path.parent_path());
        const Handle file{
            CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.value == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (disposition == CREATE_NEW && error == ERROR_FILE_EXISTS)
                return false;
            Fail(path, "cannot create", error);
        }
        if (bytes.size() > std::numeric_limits<DWORD>::max())
            Fail(path, "cannot write", ERROR_INVALID_PARAMETER);
        DWORD written = 0;
        if (!WriteFile(file.value, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            Fail(path, "cannot write", GetLastError());
        if (written != bytes.size())
            Fail(path, "cannot write", ERROR_WRITE_FAULT);
        if (!FlushFileBuffers(file.value))
            Fail(path, "cannot flush to disk", GetLastError());
        return true;
    }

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
