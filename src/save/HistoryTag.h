#pragma once

#include <cstdint>
#include <string>

namespace velmar {

// What the history records a transaction as.
enum class HistoryKind { Edit, Undo, Redo, Restore, Repair };
struct HistoryTag {
    HistoryKind kind = HistoryKind::Edit;
    std::uint64_t target = 0; // Undo and Redo: the number of the transaction undone or redone
    std::string note;         // Restore: the backup's name
    bool operator==(const HistoryTag&) const = default;
};

} // namespace velmar
