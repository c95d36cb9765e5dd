#pragma once

#include <cstdint>
#include <vector>

namespace velmar::test {

// Makes a save's lists and chains agree with its generals' cityIndex and
// rulerIndex, keeping the order of the members a list already holds and
// the value its walk ended on: each list holds, in that order, the members
// its walk reached whose index names it (first come, first kept), then the
// other generals its index names, by slot. A ruler record's own general gets
// that record's index; a later record with the same own general loses its
// chain (its rulerSlot becomes 0). For fixtures and the fuzz harness.
void MakeConsistent(std::vector<std::uint8_t>& bytes);

// A general the edits of the tests can move and give a ruler: no ruler
// record's own general, serving ruler 2 or later, in a city other than 9
// and 22; 0 when the save has none.
int OrdinarySlot(const std::vector<std::uint8_t>& bytes);

// The first general that is no ruler record's own general and serves the
// given ruler; 0 when the save has none.
int SlotServing(const std::vector<std::uint8_t>& bytes, int ruler);

} // namespace velmar::test
