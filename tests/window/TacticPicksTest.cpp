/*
 * Tests how a general's four stored tactic codes become a list of entries, how picks go into that
 * list, and how the list is written back. ShownTactics turns codes into entries that remember
 * their slot, PickIntoSlots places a picked record using a cursor the caller keeps across
 * generals, and GatherTacticCodes writes entries back into a code array. Across runs, the cursor
 * is the one piece of state carried from call to call.
 */
#include "data/ReferenceTables.h"
#include "window/TacticPicks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar::window {
namespace {

// Builds entries as a pick leaves them: each record with no source slot (nullopt).
std::vector<TacticEntry> Picked(std::vector<int> records)
{
    std::vector<TacticEntry> entries;
    for (const int record : records)
        entries.push_back({record, std::nullopt});
    return entries;
}

// The code a save stores for a record, taken from TacticTable at the record's index; the record
// must lie within the table.
int CodeOf(int record)
{
    return TacticTable[static_cast<std::size_t>(record)].code;
}

// One step of a run: a general shown (its list as read) or not, then a pick.
struct PickStep {
    std::string action;
    std::vector<int> shown; // records of a newly shown general's slots; empty: the list stays
    int pick;
    std::vector<int> listAfter;
    // The slot the pick went into; the next pick of the run goes one past it, wrapping from 3 to
    // 0.
    int cursorAfter;
};

// Three generals, picks P1 to P7, one cursor for the whole run: the cursor
// counts slots, and slots left empty by a short list never survive a pick.
TEST(TacticPicks, FollowTheCursorThroughARunOfGenerals)
{
    enum : int { A1 = 0, A2 = 1, B1 = 2, C1 = 3, P1 = 40, P2 = 41, P3 = 42, P4 = 43, P5 = 44, P6 = 45, P7 = 46 };
    const std::vector<PickStep> run = {
        {"first general [A1, A2], pick P1", {A1, A2}, P1, {A1, A2, P1}, 2},
        {"pick P2", {}, P2, {A1, A2, P1, P2}, 3},
        {"pick P3 wraps to slot 0", {}, P3, {P3, A2, P1, P2}, 0},
        {"second general [B1], pick P4", {B1}, P4, {B1, P4}, 1},
        {"pick P5", {}, P5, {B1, P4, P5}, 2},
        {"third general [C1], pick P6 into slot 3", {C1}, P6, {C1, P6}, 3},
        {"pick P7", {}, P7, {P7, P6}, 0},
    };
    // Unset before the first pick, then kept across generals: after the second general's list [B1]
    // is read, cursor 0 sends P4 to slot 1.
    std::optional<std::int8_t> cursor;
    std::vector<TacticEntry> list;
    for (const PickStep& step : run) {
        if (!step.shown.empty()) {
            TacticCodes codes{};
            for (std::size_t slot = 0; slot < step.shown.size(); ++slot)
                codes[slot] = CodeOf(step.shown[slot]);
            // Reading a new general replaces the list but leaves the cursor as it was.
            list = ShownTactics(codes);
        }
        const TacticPick picked = PickIntoSlots(list, cursor, step.pick);
        EXPECT_EQ(picked.entries, Picked(step.listAfter)) << step.action;
        ASSERT_TRUE(cursor.has_value()) << step.action;
        EXPECT_EQ(*cursor, step.cursorAfter) << step.action;
        EXPECT_FALSE(picked.overfull) << step.action;
        // The next step picks into the list as this pick left it, not as it was read.
        list = picked.entries;
    }
}

TEST(TacticPicks, FirstPickOfARunGoesAfterTheListOrToSlotZero)
{
    struct Case {
        const char* name;
        std::vector<int> listed;
        std::vector<int> after;
        int cursor;
        bool overfull;
    };
    // With no cursor, a pick goes after a list shorter than four, otherwise into slot 0, and the
    // cursor is set to that slot. Entries past four are dropped and flagged overfull; the same
    // record may be picked twice.
    const std::vector<Case> cases = {
        {"empty list", {}, {9}, 0, false},
        {"three entries", {1, 2, 3}, {1, 2, 3, 9}, 3, false},
        {"full list", {1, 2, 3, 4}, {9, 2, 3, 4}, 0, false},
        {"five entries: only four have slots", {1, 2, 3, 4, 5}, {9, 2, 3, 4}, 0, true},
        {"the same tactic twice", {9}, {9, 9}, 1, false},
    };
    for (const Case& c : cases) {
        std::optional<std::int8_t> cursor;
        const TacticPick picked = PickIntoSlots(Picked(c.listed), cursor, 9);
        EXPECT_EQ(picked.entries, Picked(c.after)) << c.name;
        EXPECT_EQ(cursor, std::optional<std::int8_t>(static_cast<std::int8_t>(c.cursor))) << c.name;
        EXPECT_EQ(picked.overfull, c.overfull) << c.name;
    }
}

// Only the whole value names a tactic: 267 is not 11, 0 is none.
TEST(TacticPicks, ShownTacticsSkipSlotsWithoutATacticAndKeepTheirSlots)
{
    // Codes without a tactic are skipped, but each entry keeps its source slot: record 5 from slot
    // 1, record 49 from slot 3.
    const TacticCodes codes = {0, CodeOf(5), 267, CodeOf(49)};
    EXPECT_EQ(ShownTactics(codes), (std::vector<TacticEntry>{{5, 1}, {49, 3}}));
    // None of these values names a tactic, so no entry is made.
    EXPECT_TRUE(ShownTactics({0, 255, -1, 80}).empty());
}

TEST(TacticPicks, GatheredCodesGoToTheSlotsTheEntriesCameFrom)
{
    struct Case {
        const char* name;
        std::vector<TacticEntry> entries;
        TacticCodes stored;
        TacticCodes gathered;
    };
    const int a = CodeOf(7);
    const int b = CodeOf(8);
    const int c = CodeOf(30);
    // While every entry has its slot, each code goes back to that slot and the other slots keep
    // what was stored, even 300. Once any entry lacks a slot, entries fill slots from 0 in order,
    // at most four.
    const std::vector<Case> cases = {
        {"as read, with slots whose code has no tactic", {{7, 1}, {8, 3}}, {0, a, 300, b}, {0, a, 300, b}},
        {"as read, in another order", {{8, 2}, {7, 0}}, {1, 2, 3, 4}, {a, 2, b, 4}},
        {"picked: entry by entry, the rest kept", Picked({7, 8}), {0, 300, 301, 302}, {a, b, 301, 302}},
        {"one entry without its slot makes the list a picked one",
         {{7, 3}, {8, std::nullopt}},
         {1, 2, 3, 4},
         {a, b, 3, 4}},
        {"past four entries nothing is written", Picked({7, 8, 30, 7, 8}), {1, 2, 3, 4}, {a, b, c, a}},
        {"an empty list keeps every slot", {}, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& k : cases) {
        TacticCodes codes = k.stored;
        GatherTacticCodes(k.entries, codes);
        EXPECT_EQ(codes, k.gathered) << k.name;
    }
}

// What is shown and gathered back unchanged is what the record held.
TEST(TacticPicks, ShownListGathersBackToTheStoredCodes)
{
    // Slots 1 and 3 hold no tactic, so they stay -7: only slots that were shown as tactics are
    // written back.
    const TacticCodes stored = {CodeOf(3), 0, CodeOf(3), 99};
    TacticCodes gathered = {-7, -7, -7, -7};
    GatherTacticCodes(ShownTactics(stored), gathered);
    EXPECT_EQ(gathered, (TacticCodes{CodeOf(3), -7, CodeOf(3), -7}));
}

} // namespace
} // namespace velmar::window
