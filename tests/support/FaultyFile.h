#pragma once

#include "save/FileAccess.h"
#include "save/JournalStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::test {

// Counts the accesses made through FaultyFile (and FaultyOpener) and makes
// the one numbered failAt fail with FileError, as a refusing operating
// system would. Records the writes that went through, with their positions.
struct FaultPlan {
    int failAt = 0;                // 1 for the first access; 0: none fails
    bool failOnwards = false;      // every access (or write) from failAt (failAtWrite) on fails, not that one only
    int failAtWrite = 0;           // 1 for the first write; 0: none fails
    int loseWrite = 0;             // this write (1 for the first) is reported done and never reaches the file
    bool failedWriteLands = false; // the write failAtWrite reaches the file before it fails
    bool noLeases = false;         // the file system gives no leases: the system cannot tell of other programs
    // The identity the file reports, when set: as a disk that came back with
    // another device or file number.
    std::optional<FileIdentity> identity;
    int accesses = 0;
    int writeAttempts = 0;
    struct Write {
        std::int64_t position;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Write> writes;
    // Called before each access counted, with its kind ("write", "sync",
    // "read back", "journal write", "journal remove", ...): where a test
    // lets another program act.
    std::function<void(std::string_view access)> beforeAccess;

    // Counts one access; throws when it is the one to fail.
    void count(const std::string& path, std::string_view access = {});
    // Counts one write; throws when it is the one to fail.
    void countWrite(const std::string& path);
};

inline constexpr const char* injectedReason = "injected fault";

// A file layer that passes every access on to another one, under a plan.
class FaultyFile final : public FileAccess {
public:
    FaultyFile(std::unique_ptr<FileAccess> inner, std::shared_ptr<FaultPlan> plan);

    const std::string& path() const override { return inner_->path(); }
    void seekTo(std::int64_t offset) override;
    void seekBy(std::int64_t delta) override;
    std::size_t read(std::span<std::uint8_t> out) override;
    void write(std::span<const std::uint8_t> data) override;
    std::int64_t length() override;
    void close() override { inner_->close(); }
    void sync() override;
    void reserve(std::int64_t offset, std::int64_t size) override;
    FileIdentity identity() override;
    bool stillAtPath() override;
    bool readOnly() const override { return inner_->readOnly(); }
    void readThroughPathInto(PathImage& image, std::span<const ByteRun> written) override;
    Hold holdOthersOut(std::chrono::milliseconds wait) override
    {
        return plan_->noLeases ? Hold{} : inner_->holdOthersOut(wait);
    }
    void letOthersIn() override { inner_->letOthersIn(); }

private:
    std::unique_ptr<FileAccess> inner_;
    std::shared_ptr<FaultPlan> plan_;
    std::int64_t position_ = 0;
};

// A journal store that passes every access on to another one, under a plan.
class FaultyJournals final : public JournalStore {
public:
    FaultyJournals(std::shared_ptr<JournalStore> inner, std::shared_ptr<FaultPlan> plan);

    std::string pathOf(const std::string& name) const override { return inner_->pathOf(name); }
    HeldJournal hold(const std::string& name) override;
    void release(const std::string& name) noexcept override { inner_->release(name); }
    void write(const std::string& name, std::span<const std::uint8_t> bytes) override;
    void remove(const std::string& name) override;
    std::vector<std::string> names() override;
    std::vector<std::string> removeUnfinished() override { return inner_->removeUnfinished(); }

private:
    std::shared_ptr<JournalStore> inner_;
    std::shared_ptr<FaultPlan> plan_;
};

// Opens the real file (the open counts as an access) inside a FaultyFile;
// the plan must outlive the files.
FileOpener FaultyOpener(FaultPlan& plan);

// Loads the save and moves a general so that every write fails from the
// second on, the rollback's too: the save holds part of the move and the
// move's journal stays behind, as after a crash. Returns what the failure said of the save.
SaveOutcome InterruptAMove(const std::string& path, int slot, int city);

// Opens the real file so that its failAt-th write fails.
FileOpener FailOnWrite(int failAt);

} // namespace velmar::test
