/*
 * Injects file and journal failures at counted points for tests. FaultyFile, FaultyJournals and
 * the opener pass each call through FaultPlan::count, which raises a single shared counter and
 * throws FileError with EIO when the planned number is reached. Writes also go through countWrite,
 * which keeps its own write counter. FaultyFile tracks its own position so that every write
 * reported as done is recorded in the plan with its offset. InterruptAMove and FailOnWrite build
 * the plans that tests use most.
 */
#include "support/FaultyFile.h"
#include "support/MemoryKeptFiles.h"

#include "save/Reassign.h"
#include "save/SaveContext.h"

#include <cerrno>
#include <stdexcept>

namespace velmar::test {

// beforeAccess runs before the counter moves, even for the access that fails. Example: with failAt
// 3 and failOnwards set, accesses 3, 4 and onward all throw; without failOnwards only access 3
// throws.
void FaultPlan::count(const std::string& path, std::string_view access)
{
    if (beforeAccess)
        beforeAccess(access);
    ++accesses;
    if (accesses == failAt || (failOnwards && failAt > 0 && accesses > failAt))
        throw FileError(path, injectedReason, EIO);
}

// One write call raises both counters, since FaultyFile::write calls count first and then
// countWrite.
void FaultPlan::countWrite(const std::string& path)
{
    ++writeAttempts;
    if (writeAttempts == failAtWrite || (failOnwards && failAtWrite > 0 && writeAttempts > failAtWrite))
        throw FileError(path, injectedReason, EIO);
}

FaultyFile::FaultyFile(std::unique_ptr<FileAccess> inner, std::shared_ptr<FaultPlan> plan)
    : inner_(std::move(inner))
    , plan_(std::move(plan))
{
}

void FaultyFile::seekTo(std::int64_t offset)
{
    plan_->count(path(), "seek");
    inner_->seekTo(offset);
    // Updated only after the inner seek returns, so a seek that throws leaves the tracked position
    // unchanged.
    position_ = offset;
}

void FaultyFile::seekBy(std::int64_t delta)
{
    plan_->count(path(), "seek");
    inner_->seekBy(delta);
    position_ += delta;
}

std::size_t FaultyFile::read(std::span<std::uint8_t> out)
{
    plan_->count(path(), "read");
    const std::size_t got = inner_->read(out);
    position_ += static_cast<std::int64_t>(got);
    return got;
}

void FaultyFile::write(std::span<const std::uint8_t> data)
{
    plan_->count(path(), "write");
    try {
        // If count threw above, this line is never reached and writeAttempts stays unchanged.
        plan_->countWrite(path());
    } catch (const FileError&) {
        // Only the exact failAtWrite write lands; the later writes that fail under failOnwards
        // never reach the file.
        if (plan_->failedWriteLands && plan_->writeAttempts == plan_->failAtWrite)
            inner_->write(data); // the disk took it, and reported a fault all the same
        throw;
    }
    // The lost write seeks past its bytes, so the file position moves as if they had been written.
    if (plan_->writeAttempts == plan_->loseWrite)
        inner_->seekBy(static_cast<std::int64_t>(data.size())); // lost on its way to the disk
    else
        inner_->write(data);
    // Every write reported as done is recorded here, the lost one included.
    plan_->writes.push_back({position_, {data.begin(), data.end()}});
    position_ += static_cast<std::int64_t>(data.size());
}

std::int64_t FaultyFile::length()
{
    plan_->count(path(), "length");
    return inner_->length();
}

void FaultyFile::sync()
{
    plan_->count(path(), "sync");
    inner_->sync();
}

void FaultyFile::reserve(std::int64_t offset, std::int64_t size)
{
    plan_->count(path(), "reserve");
    inner_->reserve(offset, size);
}

FileIdentity FaultyFile::identity()
{
    plan_->count(path(), "identity");
    const FileIdentity real = inner_->identity();
    // The real identity is still fetched, so a failure from the inner layer still surfaces before
    // the override applies.
    return plan_->identity ? *plan_->identity : real;
}

bool FaultyFile::stillAtPath()
{
    plan_->count(path(), "still at path");
    return inner_->stillAtPath();
}

void FaultyFile::readThroughPathInto(PathImage& image, std::span<const ByteRun> written)
{
    plan_->count(path(), "read back");
    inner_->readThroughPathInto(image, written);
}

FaultyJournals::FaultyJournals(std::shared_ptr<JournalStore> inner, std::shared_ptr<FaultPlan> plan)
    : inner_(std::move(inner))
    , plan_(std::move(plan))
{
}

HeldJournal FaultyJournals::hold(const std::string& name)
{
    plan_->count(pathOf(name), "journal read");
    return inner_->hold(name);
}

void FaultyJournals::write(const std::string& name, std::span<const std::uint8_t> bytes)
{
    plan_->count(pathOf(name), "journal write");
    inner_->write(name, bytes);
}

void FaultyJournals::remove(const std::string& name)
{
    plan_->count(pathOf(name), "journal remove");
    inner_->remove(name);
}

std::vector<std::string> FaultyJournals::names()
{
    // Counted under the store's path for an empty name and with no access kind, so beforeAccess
    // receives an empty view.
    plan_->count(pathOf({}));
    return inner_->names();
}

namespace {

FileOpener OpenerFor(std::shared_ptr<FaultPlan> plan)
{
    return [plan](const std::string& path) -> std::unique_ptr<FileAccess> {
        // The open counts as an access of its own, so a failure planned for it throws before the
        // real file is opened.
        plan->count(path);
        return std::make_unique<FaultyFile>(OpenExistingFile(path), plan);
    };
}

} // namespace

FileOpener FaultyOpener(FaultPlan& plan)
{
    // Aliasing constructor with an empty owner: no shared_ptr ever deletes plan, so the caller's
    // plan must outlive every opened file.
    return OpenerFor(std::shared_ptr<FaultPlan>(std::shared_ptr<FaultPlan>(), &plan)); // not owned
}

SaveOutcome InterruptAMove(const std::string& path, int slot, int city)
{
    FaultPlan plan;
    SaveContext save;
    save.keeping.files = std::make_shared<MemoryKeptFiles>(); // backups stay off the user's folders
    if (!OpenAndLoad(save, path, FaultyOpener(plan)))
        throw std::logic_error("not a save: " + path);
    // The first range goes in; every write from the second on fails, the
    // put-back's too.
    plan.failAtWrite = plan.writeAttempts + 2;
    plan.failOnwards = true;
    // Stays NotAnEdit when the move returns without throwing FileError.
    SaveOutcome outcome = SaveOutcome::NotAnEdit;
    try {
        (void)MoveGeneralToCity(save, slot, city);
    } catch (const FileError& error) {
        outcome = error.outcome();
    }
    CloseSave(save);
    return outcome;
}

FileOpener FailOnWrite(int failAt)
{
    // Owned jointly by the opener's closure and by every file it opens.
    auto plan = std::make_shared<FaultPlan>();
    plan->failAtWrite = failAt;
    return OpenerFor(plan);
}

} // namespace velmar::test
