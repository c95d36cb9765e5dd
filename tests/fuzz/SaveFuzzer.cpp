// libFuzzer's entry: every input is a save file for the whole model. A broken
// invariant is an uncaught exception, which libFuzzer reports as a crash.

#include "fuzz/WholeModel.h"

#include <cstdio>
#include <cstdlib>

namespace {

void PrintCounts()
{
    const auto& counts = velmar::test::Counts();
    std::fprintf(stderr, "harness: %ld runs, %ld of them consistent inputs; every input also ran made consistent\n",
                 counts.runs, counts.consistentInputs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = std::atexit(PrintCounts) == 0;
    (void)registered;
    velmar::test::RunWholeModel(data, size);
    return 0;
}
