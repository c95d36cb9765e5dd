#include "platform/SaveWatch.h"

#include "save/PathText.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace velmar {

namespace {

// What makes the file at a name in the folder another or different: a name
// made, removed or renamed, a write (its size or its last-write time).
constexpr DWORD watchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

bool SameName(const wchar_t* name, DWORD bytes, const std::wstring& wanted)
{
    const int length = static_cast<int>(bytes / sizeof(wchar_t));
    return CompareStringOrdinal(name, length, wanted.c_str(), static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

// The folder's changes are read on a thread of its own with overlapped
// reads, so that neither the window's message loop nor a box's needs to be
// an alertable wait; the thread only posts.
struct SaveWatch::Thread {
    std::wstring name;
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE readDone = nullptr;
    HANDLE stop = nullptr;
    std::function<void()> onChange;
    std::atomic<bool> pending{false};
    std::atomic<bool> watching{false};
    std::thread thread;

    // Whether one of the records names the save.
    bool namesSave(const std::vector<DWORD>& records, DWORD bytes) const
    {
        const auto* base = reinterpret_cast<const char*>(records.data());
        for (DWORD at = 0; at < bytes;) {
            const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(base + at);
            if (SameName(record->FileName, record->FileNameLength, name))
                return true;
            if (record->NextEntryOffset == 0)
                break;
            at += record->NextEntryOffset;
        }
        return false;
    }

    void tell()
    {
        if (!pending.exchange(true))
            onChange();
    }

    std::vector<DWORD> buffer = std::vector<DWORD>(16 * 1024);
    OVERLAPPED overlapped{};

    // Asks for the folder's next changes; the system keeps those that come
    // meanwhile for the next read.
    bool arm()
    {
        overlapped = {};
        overlapped.hEvent = readDone;
        ResetEvent(readDone);
        return ReadDirectoryChangesW(folder, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(DWORD)), FALSE,
                                     watchedChanges, nullptr, &overlapped, nullptr)
            != 0;
    }

    // Runs with the first read already asked for, so that no change made
    // once the watch is built goes untold.
    void run()
    {
        for (;;) {
            const HANDLE waits[] = {readDone, stop};
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                CancelIoEx(folder, &overlapped);
                DWORD ignored = 0;
                GetOverlappedResult(folder, &overlapped, &ignored, TRUE);
                return;
            }
            DWORD bytes = 0;
            if (!GetOverlappedResult(folder, &overlapped, &bytes, FALSE)) {
                watching = false;
                tell(); // the window checks the file itself from now on
                return;
            }
            // No bytes: more changed than the buffer holds; any may be the save.
            if (bytes == 0 || namesSave(buffer, bytes))
                tell();
            if (!arm()) {
                watching = false;
                tell();
                return;
            }
        }
    }
};

SaveWatch::SaveWatch(const std::string& savePath, std::function<void()> onChange)
    : thread_(std::make_unique<Thread>())
{
    Thread& watch = *thread_;
    watch.onChange = std::move(onChange);
    std::filesystem::path path;
    try {
        path = std::filesystem::absolute(PathFromText(savePath));
    } catch (const std::exception&) {
        return; // not active
    }
    watch.name = path.filename().wstring();
    watch.folder = CreateFileW(path.parent_path().c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (watch.folder == INVALID_HANDLE_VALUE)
        return;
    watch.readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    watch.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (watch.readDone == nullptr || watch.stop == nullptr)
        return;
    if (!watch.arm())
        return;
    watch.watching = true;
    watch.thread = std::thread([&watch] { watch.run(); });
}

SaveWatch::~SaveWatch()
{
    Thread& watch = *thread_;
    if (watch.thread.joinable()) {
        SetEvent(watch.stop);
        watch.thread.join();
    }
    for (HANDLE handle : {watch.readDone, watch.stop})
        if (handle != nullptr)
            CloseHandle(handle);
    if (watch.folder != INVALID_HANDLE_VALUE)
        CloseHandle(watch.folder);
}

bool SaveWatch::active() const
{
    return thread_->watching;
}

bool SaveWatch::takeChanges()
{
    return thread_->pending.exchange(false);
}

} // namespace velmar
