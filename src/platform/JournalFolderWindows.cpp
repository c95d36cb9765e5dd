#include "save/FileAccess.h"
#include "save/JournalStore.h"
#include "save/PathText.h"
#include "platform/Folders.h"
#include "platform/WindowsFolder.h"

#include <windows.h>

#include <limits>
#include <map>
#include <vector>

namespace velmar {

namespace {

using windows::Fail;
using windows::IsMissing;

constexpr std::wstring_view unfinishedSuffix = L".journal.new";

// A journal is held by a handle with delete access that shares reading and
// writing but not deleting: every other program's open for deleting is
// refused while it lasts, and it ends with the program.
constexpr DWORD holdingAccess = GENERIC_READ | DELETE;
constexpr DWORD holdingShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

struct HeldEntry {
    HANDLE file = INVALID_HANDLE_VALUE;
    int holds = 0;
};

std::vector<std::uint8_t> ReadAll(HANDLE file, const std::filesystem::path& path)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        Fail(path, "cannot read", GetLastError());
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            Fail(path, "cannot read", GetLastError());
        if (got == 0)
            return bytes;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

// Deletes the file by its handle (which then closes): the one held, never
// another that took its name since.
bool DeleteHeld(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    const bool deleted = SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return deleted;
}

// Moves the file of the handle over `to` (which may exist).
bool MoveHeld(HANDLE file, const std::filesystem::path& to)
{
    const std::wstring& target = to.native();
    std::vector<std::uint8_t> room(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(room.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), rename->FileName);
    return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(room.size()));
}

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
    ~JournalFolder() override
    {
        for (const auto& entry : held_)
            CloseHandle(entry.second.file);
    }
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;

    std::string pathOf(const std::string& name) const override { return TextOfPath(pathTo(name)); }

    HeldJournal hold(const std::string& name) override
    {
        const std::filesystem::path path = pathTo(name);
        if (const auto found = held_.find(name); found != held_.end()) {
            HeldJournal journal{HeldJournal::State::Held, ReadAll(found->second.file, path)};
            ++found->second.holds;
            return journal;
        }
        const HANDLE file = CreateFileW(path.c_str(), holdingAccess, holdingShare, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (IsMissing(error))
                return {};
            if (error == ERROR_SHARING_VIOLATION)
                return {HeldJournal::State::Live, {}};
            Fail(path, "cannot open", error);
        }
        try {
            HeldJournal journal{HeldJournal::State::Held, ReadAll(file, path)};
            held_[name] = {file, 1};
            return journal;
        } catch (...) {
            CloseHandle(file);
            throw;
        }
    }

    void release(const std::string& name) noexcept override
    {
        const auto found = held_.find(name);
        if (found == held_.end() || --found->second.holds > 0)
            return;
        CloseHandle(found->second.file);
        held_.erase(found);
    }

    // Whole or not at all: written and flushed under name + ".new", then
    // moved over the name through the handle that holds it.
    void write(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        windows::CreateFolders(folder_);
        const std::filesystem::path path = pathTo(name);
        std::filesystem::path temporary = path;
        temporary += L".new";
        HANDLE file = INVALID_HANDLE_VALUE;
        // A scan may hold a temporary file left by a stopped writer for the
        // moment it takes to remove it.
        for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
            file = CreateFileW(temporary.c_str(), holdingAccess | GENERIC_WRITE, holdingShare, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            const DWORD error = GetLastError();
            if (file != INVALID_HANDLE_VALUE)
                break;
            if (error != ERROR_SHARING_VIOLATION || attempt == 50)
                Fail(temporary, "cannot create", error);
            Sleep(20);
        }
        const auto fail = [&](const std::string& what, DWORD error) {
            DeleteHeld(file); // ours and incomplete
            Fail(temporary, what, error);
        };
        DWORD written = 0;
        if (bytes.size() > std::numeric_limits<DWORD>::max())
            fail("cannot write", ERROR_INVALID_PARAMETER);
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            fail("cannot write", GetLastError());
        if (written != bytes.size())
            fail("cannot write", ERROR_WRITE_FAULT);
        if (!FlushFileBuffers(file))
            fail("cannot flush to disk", GetLastError());
        HeldEntry& entry = held_[name];
        if (entry.file != INVALID_HANDLE_VALUE)
            CloseHandle(entry.file); // the file it replaces, which no open handle may keep
        entry.file = INVALID_HANDLE_VALUE;
        if (!MoveHeld(file, path)) {
            const DWORD error = GetLastError();
            held_.erase(name);
            fail("cannot move into place", error);
        }
        entry.file = file;
        ++entry.holds;
    }

    void remove(const std::string& name) override
    {
        const std::filesystem::path path = pathTo(name);
        if (const auto found = held_.find(name); found != held_.end()) {
            const HANDLE file = found->second.file;
            held_.erase(found);
            if (!DeleteHeld(file))
                Fail(path, "cannot remove", GetLastError());
            return;
        }
        if (!DeleteFileW(path.c_str())) {
            const DWORD error = GetLastError();
            if (IsMissing(error))
                return;
            Fail(path, "cannot remove", error);
        }
    }

    std::vector<std::string> names() override { return windows::FolderNames(folder_); }

    std::vector<std::string> removeUnfinished() override
    {
        std::vector<std::string> removed;
        for (const std::string& name : windows::FolderNames(folder_)) {
            const std::filesystem::path path = pathTo(name);
            if (!path.native().ends_with(unfinishedSuffix))
                continue;
            const HANDLE file = CreateFileW(path.c_str(), holdingAccess, holdingShare, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE)
                continue; // gone, or its writer is at work
            if (DeleteHeld(file))
                removed.push_back(TextOfPath(path));
        }
        return removed;
    }

private:
    std::filesystem::path pathTo(const std::string& name) const
    {
        return (folder_ / PathFromText(name)).make_preferred();
    }

    std::filesystem::path folder_;
    std::map<std::string, HeldEntry> held_;
};

} // namespace

std::shared_ptr<JournalStore> UserJournalStore()
{
    return std::make_shared<JournalFolder>(UserStateFolder());
}

} // namespace velmar
