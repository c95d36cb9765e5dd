#pragma once

#include "save/FileAccess.h"
#include "support/SaveFixture.h"

#include <optional>
#include <string>

namespace velmar::test {

// Windows only: the bytes of a file that the model in this test program
// holds open for writing, read through that open file; none when no such
// open file has the path.
std::optional<ByteVector> ReadThroughHolder(const std::string& path);

} // namespace velmar::test
