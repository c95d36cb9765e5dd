#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar {

// Where the rollback journals live: a folder of small files, each written
// and removed durably. Every refusal throws FileError naming the file.
class JournalStore {
public:
    virtual ~JournalStore() = default;

    // The full path of a journal, for messages.
    virtual std::string pathOf(const std::string& name) const = 0;
    // The journal's bytes; none when there is no such journal.
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& name) = 0;
    // Creates the journal (replacing one of that name), writes it and makes
    // both its bytes and its entry in the folder durable before returning.
    // It appears whole: a reader meanwhile finds none of it or all of it.
    virtual void write(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
    // Removes the journal and makes the removal durable; none is no error.
    virtual void remove(const std::string& name) = 0;
    // The names of the entries there are.
    virtual std::vector<std::string> names() = 0;
};

// The journals of this user: files in UserStateFolder(), which is created
// when the first journal is written.
std::shared_ptr<JournalStore> UserJournalStore();

} // namespace velmar
