#pragma once

#include "save/ImageFile.h"

namespace velmar::test {

// Bytes in memory behind the file layer's interface.
using MemoryFile = ImageFile;

} // namespace velmar::test
