/*
 * Keeps journals in a map keyed by name, so a write replaces the whole journal, hold returns the
 * stored bytes, and names lists names in ascending key order.
 */
#pragma once

#include "save/JournalStore.h"

#include <map>

namespace velmar::test {

// Journals kept in memory, for the harnesses that keep the save there too.
class MemoryJournals final : public JournalStore {
public:
    std::string pathOf(const std::string& name) const override { return "journals/" + name; }
    HeldJournal hold(const std::string& name) override
    {
        const auto found = journals_.find(name);
        // An unknown name gives a default-constructed HeldJournal.
        if (found == journals_.end())
            return {};
        return {HeldJournal::State::Held, found->second};
    }
    // Nothing is locked in memory, so there is nothing to release.
    void release(const std::string&) noexcept override { }
    void write(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        journals_[name].assign(bytes.begin(), bytes.end());
    }
    void remove(const std::string& name) override { journals_.erase(name); }
    std::vector<std::string> names() override
    {
        std::vector<std::string> all;
        for (const auto& entry : journals_)
            all.push_back(entry.first);
        return all;
    }

    // Every write stores a whole journal at once, so no journal is ever left unfinished.
    std::vector<std::string> removeUnfinished() override { return {}; }

private:
    std::map<std::string, std::vector<std::uint8_t>> journals_;
};

} // namespace velmar::test
