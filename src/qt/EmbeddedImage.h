#pragma once

#include <cstdint>

namespace velmar::qt {

// An image compiled into the program as pixels (written at build time by
// embed_image): width × height values 0xAARRGGBB, row by row.
struct EmbeddedImage {
    int width;
    int height;
    const std::uint32_t* pixels;
};

} // namespace velmar::qt
