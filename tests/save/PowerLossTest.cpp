// A power loss at every point of every edit, and of the open that rolls an
// interrupted edit back: a simulated disk keeps only what a completed flush
// made durable (the save's bytes by its flush, a journal's bytes by its own,
// a journal's creation and removal by the flush of its folder). Whatever
// survives opens as the save before the edit or after it, never between.

#include "save/Edits.h"
#include "save/Links.h"
#include "save/Reassign.h"
#include "support/Consistent.h"
#include "support/MemoryKeptFiles.h"
#include "support/SameBytes.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace velmar {
namespace {

using test::ByteVector;

struct PowerLost { };

// A disk that loses every change no flush covered when the power goes.
class SimulatedDisk {
public:
    explicit SimulatedDisk(ByteVector save)
        : save_{save, save}
    {
    }

    // The disk as it comes back after the power went at the point it was
    // lost (before that point's change).
    SimulatedDisk afterPowerLoss() const
    {
        SimulatedDisk back(save_.durable);
        // A journal comes back only if its folder flush set durableEntry, and then with the bytes
        // its own flush made durable. For example, power lost at the second point of a remove
        // leaves durableEntry true, so the removed journal reappears.
        for (const auto& [name, entry] : journals_)
            if (entry.durableEntry)
                back.journals_[name] = Entry{true, true, entry.durable, entry.durable};
        // The returned disk starts with points_ and loseAt_ at zero, so it counts its own changes
        // afresh and loses no power until loseAt is called.
        return back;
    }

    // Points are counted from the disk's creation, so points spent by the open are included.
    void loseAt(int point) { loseAt_ = point; }
    int points() const { return points_; }
    const ByteVector& save() const { return save_.current; }
    // Looks at entry, what a running program sees now, not at what a loss would keep.
    bool journalPending() const
    {
        for (const auto& [name, entry] : journals_)
            if (entry.entry)
                return true;
        return false;
    }

    // Every path opened reads and writes the one save buffer; the path is only reported back. The
    // lambda captures this, so the disk must outlive the opener and its files.
    FileOpener opener()
    {
        return [this](const std::string& path) { return std::make_unique<File>(*this, path); };
    }
    // Each call makes a new store, but all of them share this disk's journals_.
    std::shared_ptr<JournalStore> journals() { return std::make_shared<Journals>(*this); }

private:
    // durable is what a power loss keeps; current is what reads see and writes change.
    struct Content {
        ByteVector durable, current;
    };
    struct Entry {
        // entry says the journal exists now and durableEntry that it survives a loss; durable and
        // current hold its bytes in the same two ways.
        bool durableEntry = false, entry = false;
        ByteVector durable, current;
    };

    // One change that the disk may or may not keep.
    void point()
    {
        // Counting before the comparison makes point k throw before the k-th change is made, so
        // that change is lost while earlier ones stay in current.
        if (++points_ == loseAt_)
            throw PowerLost{};
    }

    class File final : public FileAccess {
    public:
        File(SimulatedDisk& disk, std::string path)
            : disk_(disk)
            , path_(std::move(path))
        {
        }
        const std::string& path() const override { return path_; }
        void seekTo(std::int64_t offset) override { position_ = offset; }
        void seekBy(std::int64_t delta) override { position_ += delta; }
        std::size_t read(std::span<std::uint8_t> out) override
        {
            const ByteVector& bytes = disk_.save_.current;
            // Clamping start to the size makes a read at or past the end return 0.
            const std::size_t start = std::min(bytes.size(), static_cast<std::size_t>(position_));
            const std::size_t n = std::min(out.size(), bytes.size() - start);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
            position_ += static_cast<std::int64_t>(n);
            return n;
        }
        void write(std::span<const std::uint8_t> data) override
        {
            // The point comes before the copy, so a lost write leaves current untouched.
            disk_.point();
            // The buffer is never grown, so a write is expected to lie within the save's current
            // length.
            std::copy(data.begin(), data.end(), disk_.save_.current.begin() + position_);
            position_ += static_cast<std::int64_t>(data.size());
        }
        std::int64_t length() override { return static_cast<std::int64_t>(disk_.save_.current.size()); }
        void close() override { }
        void sync() override
        {
            disk_.point();
            // A loss at this sync's point keeps the old durable copy, dropping every write since
            // the last completed sync.
            disk_.save_.durable = disk_.save_.current;
        }
        void reserve(std::int64_t, std::int64_t) override { }
        // A fixed identity and stillAtPath true make the file always look unchanged and in place.
        FileIdentity identity() override { return {1, 1}; }
        bool stillAtPath() override { return true; }
        bool readOnly() const override { return false; }

    private:
        SimulatedDisk& disk_;
        std::string path_;
        std::int64_t position_ = 0;
    };

    class Journals final : public JournalStore {
    public:
        explicit Journals(SimulatedDisk& disk)
            : disk_(disk)
        {
        }
        std::string pathOf(const std::string& name) const override { return "state/" + name; }
        std::optional<ByteVector> read(const std::string& name) override
        {
            const auto found = disk_.journals_.find(name);
            if (found == disk_.journals_.end() || !found->second.entry)
                return std::nullopt;
            // Unflushed bytes are visible here, as they would be to a running program before a
            // loss.
            return found->second.current;
        }
        // Created, written, flushed, its folder flushed: four points.
        void write(const std::string& name, std::span<const std::uint8_t> bytes) override
        {
            // Losing at the first point leaves no journal. At the second, an empty entry is
            // visible but not kept. At the third, the bytes are visible but not kept. At the
            // fourth, the bytes are flushed but the entry still vanishes after the loss.
            disk_.point();
            Entry& entry = disk_.journals_[name];
            entry.entry = true;
            entry.current.clear();
            disk_.point();
            entry.current.assign(bytes.begin(), bytes.end());
            disk_.point();
            entry.durable = entry.current;
            disk_.point();
            entry.durableEntry = true;
        }
        // Removed, its folder flushed: two points.
        void remove(const std::string& name) override
        {
            const auto found = disk_.journals_.find(name);
            // Removing an absent journal spends no point, so it does not shift the count.
            if (found == disk_.journals_.end() || !found->second.entry)
                return;
            disk_.point();
            found->second.entry = false;
            disk_.point();
            found->second.durableEntry = false;
        }
        std::vector<std::string> names() override
        {
            std::vector<std::string> all;
            for (const auto& [name, entry] : disk_.journals_)
                if (entry.entry)
                    all.push_back(name);
            return all;
        }

    private:
        SimulatedDisk& disk_;
    };

    Content save_;
    std::map<std::string, Entry> journals_;
    int points_ = 0;
    // Zero never fires, because points_ is already 1 at the first comparison, so a disk with no
    // loseAt call runs to the end.
    int loseAt_ = 0;
};

// Opens the save on the disk the way the programs do; rolls back what a
// journal asks for.
void Open(SaveContext& save, SimulatedDisk& disk)
{
    // The store is set before OpenAndLoad so that the open sees the journals this disk holds.
    save.journals = disk.journals();
    save.keeping.files = std::make_shared<test::MemoryKeptFiles>(); // backups stay off the user's folders
    // A PowerLost thrown inside OpenAndLoad leaves through this assertion to the caller. A failed
    // assertion returns only from Open.
    ASSERT_TRUE(OpenAndLoad(save, "/saves/game.sav", disk.opener()));
}

struct Edit {
    const char* what;
    std::function<EditResult(SaveContext&)> run;
};

std::vector<Edit> Edits(int slot)
{
    // A failed read is reported but does not stop the edit, which goes on with what it got.
    const auto read = [slot](SaveContext& save) {
        GeneralEdit edit;
        EXPECT_EQ(ReadGeneral(save, slot, edit), EditResult::Done);
        return edit;
    };
    return {
        {"a general's numbers",
         [=](SaveContext& save) {
             GeneralEdit edit = read(save);
             edit.force = 99, edit.experience = 70000;
             return WriteGeneral(save, slot, edit);
         }},
        {"a move", [=](SaveContext& save) { return MoveGeneralToCity(save, slot, 9); }},
        {"a ruler change", [=](SaveContext& save) { return ChangeGeneralRuler(save, slot, 0); }},
        {"all three at once",
         [=](SaveContext& save) {
             GeneralEdit edit = read(save);
             edit.level = 30;
             // The changed values, city 9 and ruler 0, go to one call as one edit.
             return SaveGeneralChanges(save, slot, {edit, 9, 0});
         }},
        {"a city and the stock",
         [](SaveContext& save) {
             return ApplyCityChanges(save, 5, {1, 2, 3, 4, 5, 6}, StockFill::Fill);
         }},
    };
}

TEST(PowerLoss, AtEveryPointTheSaveComesBackAsBeforeOrAfter)
{
    // Every power-loss run starts again from these unedited bytes.
    const ByteVector before = test::SaveFixture().original();
    const int slot = test::OrdinarySlot(before);
    ASSERT_NE(slot, 0);
    int tried = 0, duringRecovery = 0;
    for (const Edit& edit : Edits(slot)) {
        SCOPED_TRACE(edit.what);
        SimulatedDisk reference(before);
        SaveContext referenceSave;
        Open(referenceSave, reference);
        // Subtracting the points the open spent leaves points counting the edit's own changes.
        const int opened = reference.points();
        ASSERT_EQ(edit.run(referenceSave), EditResult::Done);
        // The reference run, with no loss, gives after, the only outcome allowed besides before.
        const ByteVector after = reference.save();
        ASSERT_NE(after, before);
        const int points = reference.points() - opened;

        // With points 10, k = 1 loses the edit's first change. k = 11 never fires during the edit,
        // so the edit finishes and only what it flushed survives.
        for (int k = 1; k <= points + 1; ++k) { // points + 1: lost after the edit ended
            SCOPED_TRACE("power lost at point " + std::to_string(k) + " of " + std::to_string(points));
            SimulatedDisk disk(before);
            SaveContext save;
            Open(save, disk);
            // Offsetting by this open's points makes k the edit's k-th change.
            disk.loseAt(disk.points() + k);
            // Only PowerLost is caught; any other exception fails the test.
            try {
                EXPECT_EQ(edit.run(save), EditResult::Done);
            } catch (const PowerLost&) {
            }
            ++tried;
            // Each retry below copies survived, so every j starts from the same disk.
            const SimulatedDisk survived = disk.afterPowerLoss();

            // The open after it, itself losing the power at each point.
            for (int j = 1;; ++j) {
                SimulatedDisk again = survived;
                again.loseAt(j);
                SaveContext reopened;
                bool lost = false;
                try {
                    // afterPowerLoss reset the counter, so j counts only this open's changes.
                    Open(reopened, again);
                } catch (const PowerLost&) {
                    lost = true;
                }
                if (!lost) {
                    EXPECT_TRUE(test::BeforeOrAfter(before, after, again.save()));
                    // The open must leave no journal behind, whether it rolled back or not.
                    EXPECT_FALSE(again.journalPending());
                    EXPECT_TRUE(IsConsistent(again.save()));
                    break;
                }
                ++duringRecovery;
                // A second loss, inside the rollback, followed by an open that runs to its end,
                // must still give before or after.
                SimulatedDisk last = again.afterPowerLoss();
                SaveContext finally;
                Open(finally, last);
                EXPECT_TRUE(test::BeforeOrAfter(before, after, last.save()));
                EXPECT_FALSE(last.journalPending());
            }
        }
    }
    std::printf("power-loss points tried: %d in the edits, %d in the opens that rolled back; all came back as "
                "before or after\n",
                tried, duringRecovery);
}

} // namespace
} // namespace velmar
