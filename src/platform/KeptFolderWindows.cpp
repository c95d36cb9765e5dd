#include "platform/Folders.h"
#include "save/FileAccess.h"
#include "save/KeptFiles.h"
#include "save/PathText.h"

#include <windows.h>

#include <limits>

namespace velmar {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, DWORD error)
{
    throw FileError(TextOfPath(path), what + ": " + SystemErrorText(static_cast<int>(error)),
                    static_cast<int>(error));
}

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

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
        const std::filesystem::path path = pathTo(name);
        const Handle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.value == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (IsMissing(error))
                return std::nullopt;
            Fail(path, "cannot open", error);
        }
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file.value, buffer, sizeof buffer, &got, nullptr))
                Fail(path, "cannot read", GetLastError());
            if (got == 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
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

    std::vector<std::string> names(const std::string& folder) override
    {
        std::vector<std::string> found;
        const std::filesystem::path where = pathTo(folder);
        WIN32_FIND_DATAW entry{};
        const HANDLE search = FindFirstFileW((where / L"*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (IsMissing(error))
                return found;
            Fail(where, "cannot list", error);
        }
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..")
                found.push_back(TextOfPath(name));
        } while (FindNextFileW(search, &entry));
        const DWORD error = GetLastError();
        FindClose(search);
        if (error != ERROR_NO_MORE_FILES)
            Fail(where, "cannot list", error);
        return found;
    }

private:
    std::filesystem::path pathTo(const std::string& name) const { return root_ / PathFromText(name); }

    // Writes at the file's end (a new file: CREATE_NEW, false when it is
    // there already) and flushes.
    bool write(const std::filesystem::path& path, DWORD disposition, std::span<const std::uint8_t> bytes)
    {
        createFolders(path.parent_path());
        const Handle file{CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)};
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

    // The folder and every missing one above it.
    static void createFolders(const std::filesystem::path& folder)
    {
        std::filesystem::path made;
        for (const std::filesystem::path& part : folder) {
            made /= part;
            if (!made.has_relative_path())
                continue; // the drive or share itself
            if (!CreateDirectoryW(made.c_str(), nullptr)) {
                const DWORD error = GetLastError();
                if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED)
                    Fail(made, "cannot create the folder", error);
            }
        }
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
