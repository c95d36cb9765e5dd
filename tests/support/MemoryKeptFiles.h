/*
 * Stores kept files in a map keyed by slash-separated names. create refuses a name that already
 * exists, append grows a file or starts a new one, and names lists either the top folders or one
 * folder's direct children.
 */
#pragma once

#include "save/FileAccess.h"
#include "save/KeptFiles.h"

#include <cerrno>
#include <map>

namespace velmar::test {

// Kept files in memory. With failWrites set, every create and append is
// refused as a full disk would refuse it.
class MemoryKeptFiles final : public KeptFiles {
public:
    bool failWrites = false;
    bool failAppends = false; // appends only (the history), as a disk that fills after the backup
    std::map<std::string, std::vector<std::uint8_t>> files;

    std::string pathOf(const std::string& name) const override { return "kept/" + name; }
    std::optional<std::vector<std::uint8_t>> read(const std::string& name) override
    {
        const auto found = files.find(name);
        if (found == files.end())
            return std::nullopt;
        return found->second;
    }
    bool create(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        // The full-disk check comes before the duplicate check, so with failWrites set an existing
        // name throws as well.
        refuseIfFull(name);
        if (files.contains(name))
            return false;
        files[name].assign(bytes.begin(), bytes.end());
        return true;
    }
    void append(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        refuseIfFull(name);
        // failAppends blocks appends only; create still succeeds.
        if (failAppends)
            throw FileError(pathOf(name), "cannot write: No space left on device", ENOSPC);
        // operator[] creates an absent file, so an append can start a new one.
        files[name].insert(files[name].end(), bytes.begin(), bytes.end());
    }
    void remove(const std::string& name) override { files.erase(name); }
    std::optional<std::int64_t> size(const std::string& name) override
    {
        const auto found = files.find(name);
        if (found == files.end())
            return std::nullopt;
        return static_cast<std::int64_t>(found->second.size());
    }
    std::vector<std::string> names(const std::string& folder) override
    {
        std::vector<std::string> found;
        // Map keys are sorted, so equal top parts sit next to each other and checking back() is
        // enough to drop duplicates. Example: "a/x", "a/y" and "b" give "a" and "b"; a name with
        // no slash yields the whole name.
        if (folder.empty()) { // the folders at the top
            for (const auto& entry : files)
                if (const std::string top = entry.first.substr(0, entry.first.find('/'));
                    found.empty() || found.back() != top)
                    found.push_back(top);
            return found;
        }
        const std::string prefix = folder + "/";
        // Direct children only: for folder "a", "a/x" is listed as "x", and "a/b/x" is skipped.
        for (const auto& entry : files)
            if (entry.first.starts_with(prefix) && entry.first.find('/', prefix.size()) == std::string::npos)
                found.push_back(entry.first.substr(prefix.size()));
        return found;
    }

private:
    void refuseIfFull(const std::string& name) const
    {
        if (failWrites)
            throw FileError(pathOf(name), "cannot write: No space left on device", ENOSPC);
    }
};

} // namespace velmar::test
