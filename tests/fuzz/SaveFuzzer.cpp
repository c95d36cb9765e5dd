// libFuzzer's entry: every input is a save file for the whole model. A broken
// invariant is an uncaught exception, which libFuzzer reports as a crash.

#include "fuzz/WholeModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velmar::test::RunWholeModel(data, size);
    return 0;
}
