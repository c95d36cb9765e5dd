#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar {

// What holding a journal found.
struct HeldJournal {
    enum class State {
        Missing, // there is no such journal
        Live,    // another program holds it: its edit is under way
        Held,    // this program holds it now; bytes are its content
    } state
        = State::Missing;
    std::vector<std::uint8_t> bytes;
};

// Where the rollback journals live: a folder of small files, each written
// and removed durably. The program that writes a journal holds it until it
// removes it or lets it go (a lock on POSIX, a handle that shares no delete
// on Windows), so that every other program can tell the journal of an edit
// under way from one that a crash left behind. Every refusal throws
// FileError naming the file.
class JournalStore {
public:
    virtual ~JournalStore() = default;

    // The full path of a journal, for messages.
    virtual std::string pathOf(const std::string& name) const = 0;
    // Holds the journal, as its writer does, and reads it. A journal this
    // store holds already is held once more (each hold is let go once).
    virtual HeldJournal hold(const std::string& name) = 0;
    // Lets go of one hold of the journal, which stays where it is.
    virtual void release(const std::string& name) noexcept = 0;
    // Creates the journal (replacing one of that name), writes it and makes
    // both its bytes and its entry in the folder durable before returning,
    // and holds it. It appears whole: a reader meanwhile finds none of it or
    // all of it.
    virtual void write(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
    // Removes the journal, makes the removal durable and lets go of every
    // hold of it; none is no error.
    virtual void remove(const std::string& name) = 0;
    // The names of the entries there are.
    virtual std::vector<std::string> names() = 0;
    // Removes each temporary file of a journal being written that no program
    // holds (its writer stopped before it was whole) and gives their paths.
    // One that cannot be removed stays for the next time.
    virtual std::vector<std::string> removeUnfinished() = 0;
};

// A hold of one journal for a scope: taken by the constructor, let go at
// the end (nothing then when the journal was removed meanwhile).
class JournalHold {
public:
    JournalHold(JournalStore& journals, std::string name)
        : journals_(journals)
        , name_(std::move(name))
        , found_(journals_.hold(name_))
    {
    }
    ~JournalHold()
    {
        if (found_.state == HeldJournal::State::Held)
            journals_.release(name_);
    }
    JournalHold(const JournalHold&) = delete;
    JournalHold& operator=(const JournalHold&) = delete;

    const HeldJournal& found() const { return found_; }

private:
    JournalStore& journals_;
    std::string name_;
    HeldJournal found_;
};

// Lets go of the journal's hold when it ends, as an edit does once its
// journal is written (nothing then when it was removed meanwhile).
class JournalRelease {
public:
    JournalRelease(JournalStore& journals, const std::string& name)
        : journals_(journals)
        , name_(name)
    {
    }
    ~JournalRelease() { journals_.release(name_); }
    JournalRelease(const JournalRelease&) = delete;
    JournalRelease& operator=(const JournalRelease&) = delete;

private:
    JournalStore& journals_;
    const std::string& name_;
};

// The journals of this user: files in UserStateFolder(), which is created
// when the first journal is written.
std::shared_ptr<JournalStore> UserJournalStore();

} // namespace velmar
