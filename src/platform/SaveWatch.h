#pragma once

#include <string>

#ifdef _WIN32
#include <functional>
#include <memory>
#endif

namespace velmar {

// A watch on the folder of one save that tells when the file at the save's
// name may have changed: written in place, cut short, replaced by a rename,
// renamed away, removed or made again. It says nothing of what changed: the
// window reads the file and compares it with the bytes it knows, which is
// also why its own writes need no special case here.
//
// Many notices make one: they wait, coalesced, until takeChanges() reads
// them. A watch the system refuses (no watch left for the user, a folder
// that gives none) is not active; it throws nothing, and the window checks
// the file itself when it is activated. Some folders accept a watch and
// send nothing for writers elsewhere (a network folder written from another
// machine): the same check covers them.
class SaveWatch {
public:
#ifdef _WIN32
    // onChange runs on the watch's own thread, once after a change until
    // takeChanges() is called; it must only post a message to the window.
    SaveWatch(const std::string& savePath, std::function<void()> onChange);
#else
    explicit SaveWatch(const std::string& savePath);
#endif
    ~SaveWatch();

    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;

    bool active() const;
#ifndef _WIN32
    // Readable while notices wait (for a QSocketNotifier or poll); -1 when
    // the watch is not active.
    int descriptor() const
    {
        return fd_;
    }
#endif

    // Reads every notice waiting, without blocking: true when any of them
    // concerns the save's name (or notices were lost and one may have).
    bool takeChanges();

private:
#ifdef _WIN32
    struct Thread;
    std::unique_ptr<Thread> thread_;
#else
    std::string name_; // the save's file name in its folder
    int fd_ = -1;
    int folderWatch_ = -1;
#endif
};

} // namespace velmar
