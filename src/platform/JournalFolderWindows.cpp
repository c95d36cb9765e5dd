#include "save/FileAccess.h"
#include "save/JournalStore.h"
#include "save/PathText.h"
#include "platform/Folders.h"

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

class HandleCloser {
public:
    explicit HandleCloser(HANDLE handle)
        : handle_(handle)
    {
    }
    ~HandleCloser()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;
    // Closes now: false when CloseHandle failed.
    bool close()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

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
        const std::filesystem::path path = pathTo(name);
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (IsMissing(error))
                return std::nullopt;
            Fail(path, "cannot open", error);
        }
        HandleCloser closer(file);
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr))
                Fail(path, "cannot read", GetLastError());
            if (got == 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
    }

    void write(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        createFolder();
        const std::filesystem::path path = pathTo(name);
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            Fail(path, "cannot create", GetLastError());
        HandleCloser closer(file);
        if (bytes.size() > std::numeric_limits<DWORD>::max())
            Fail(path, "cannot write", ERROR_INVALID_PARAMETER);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            Fail(path, "cannot write", GetLastError());
        if (written != bytes.size())
            Fail(path, "cannot write", ERROR_WRITE_FAULT);
        if (!FlushFileBuffers(file))
            Fail(path, "cannot flush to disk", GetLastError());
        if (!closer.close())
            Fail(path, "cannot write", GetLastError());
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

    std::vector<std::string> names() override
    {
        std::vector<std::string> found;
        WIN32_FIND_DATAW entry{};
        const HANDLE search = FindFirstFileW((folder_ / L"*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (IsMissing(error))
                return found;
            Fail(folder_, "cannot list", error);
        }
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..")
                found.push_back(TextOfPath(name));
        } while (FindNextFileW(search, &entry));
        const DWORD error = GetLastError();
        FindClose(search);
        if (error != ERROR_NO_MORE_FILES)
            Fail(folder_, "cannot list", error);
        return found;
    }

private:
    std::filesystem::path pathTo(const std::string& name) const { return folder_ / PathFromText(name); }

    // The folder and every missing one above it.
    void createFolder()
    {
        std::filesystem::path made;
        for (const std::filesystem::path& part : folder_) {
            made /= part;
            if (!made.has_relative_path())
                continue; // the drive or share itself
            if (!CreateDirectoryW(made.c_str(), nullptr)) {
                const DWORD error = GetLastError();
                if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED)
                    Fail(made, "cannot create the folder", error);
            }
        }
        const DWORD attributes = GetFileAttributesW(folder_.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            Fail(folder_, "cannot create the folder",
                 attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY);
    }

    std::filesystem::path folder_;
};

} // namespace

std::shared_ptr<JournalStore> UserJournalStore()
{
    return std::make_shared<JournalFolder>(UserStateFolder());
}

} // namespace velmar
