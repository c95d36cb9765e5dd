#pragma once

namespace velmar::ui {

// The reference tables' names ranked in Chinese collation order, written at
// build time by name_order: rankedNameCount entries in code-unit order of
// their texts, each text rankedNamePool[offset .. offset + length).
struct RankedName {
    int offset;
    int length;
    int rank; // equal for names that collate equal
};

extern const char16_t* const rankedNamePool;
extern const RankedName* const rankedNames;
extern const int rankedNameCount;

} // namespace velmar::ui
