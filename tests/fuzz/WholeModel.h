#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace velmar::test {

// Something that must hold after an operation on a save did not.
class InvariantBroken : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Treats the bytes as a save file and runs the whole save model over a copy:
// open, validate, load the roster and rulers, read every general and city,
// then a run of writes, fills, moves and ruler changes whose parameters come
// from the first 80 bytes. Throws InvariantBroken when a check fails.
// Then it runs again on the input made consistent, when every edit must
// leave it consistent.
void RunWholeModel(const std::uint8_t* data, std::size_t size);

// How many inputs ran, and how many of them were consistent as they came.
struct HarnessCounts {
    long runs = 0;
    long consistentInputs = 0;
};
const HarnessCounts& Counts();

} // namespace velmar::test
