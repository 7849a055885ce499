#pragma once

// The raster engine's arithmetic on premultiplied pixels (0xAARRGGBB), one pixel at a time, for the loops that lay
// pixels straight into a picture and must come out as a painter's drawing would.

#include <cstdint>

namespace platform::pixels {

// Each component of a premultiplied pixel times a level of 255, rounded as the engine rounds it (its BYTE_MUL):
// c becomes (c a + (c a >> 8) + 0x80) >> 8.
constexpr std::uint32_t byteMul(std::uint32_t pixel, std::uint32_t level) {
    std::uint32_t low = (pixel & 0xff00ffu) * level;
    low = ((low + ((low >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    std::uint32_t high = ((pixel >> 8) & 0xff00ffu) * level;
    high = (high + ((high >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return high | low;
}

// A premultiplied pixel laid over another as the engine's source-over lays it.
constexpr std::uint32_t sourceOver(std::uint32_t source, std::uint32_t destination) {
    return source + byteMul(destination, 255 - (source >> 24));
}

}  // namespace platform::pixels
