#pragma once

#include <cstdint>

// A color as the game names it; the screen has no alpha, layers do.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend constexpr bool operator==(Rgba, Rgba) = default;
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
    constexpr operator Rgba() const { return {r, g, b, 255}; }
};
