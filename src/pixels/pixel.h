#pragma once

#include <cstdint>

#include "vocab/color.h"

namespace pixels {

// Pixels are stored as 0xAARRGGBB, the layout of both the window surface
// (whose top byte is unused) and of alpha layers.
constexpr std::uint32_t pack(Rgba c) {
    return (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

constexpr Rgba unpack(std::uint32_t p) {
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p),
            static_cast<std::uint8_t>(p >> 24)};
}

constexpr Rgb rgb_of(std::uint32_t p) {
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

}  // namespace pixels
