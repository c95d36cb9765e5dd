#pragma once

#include <cstddef>

namespace velmar::window {

// The reference tables' names ranked in Chinese collation order, written by
// the build tool name_order into NameOrder.cpp: rankedNameCount entries in
// byte order of their UTF-8 texts, for a binary search.
struct RankedName {
    const char* text; // UTF-8
    int rank;         // equal for names that collate equal
};

extern const RankedName rankedNames[];
extern const std::size_t rankedNameCount;

} // namespace velmar::window
