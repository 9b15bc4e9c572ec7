#pragma once

// A plain RGB screen for drawing tests, inside a larger buffer: a guard band
// of sentinel pixels on every side catches any write past the canvas edges.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pixels/canvas.h"
#include "pixels/pixel.h"

struct Screen {
    static constexpr std::uint32_t SENTINEL = 0xDEADBEEF;
    int w, h, guard, pitch;
    std::vector<std::uint32_t> pixels;
    pixels::Canvas canvas;

    Screen(int width, int height, Rgb background = {0, 0, 0}, int guard_band = 0)
        : w(width),
          h(height),
          guard(guard_band),
          pitch(width + 2 * guard_band),
          pixels(static_cast<std::size_t>(pitch) * (height + 2 * guard_band), SENTINEL) {
        canvas = {pixels.data() + guard * pitch + guard, w, h, pitch, false};
        fill(canvas, background);
    }
    Rgb at(int x, int y) const { return pixels::rgb_of(canvas.row(y)[x]); }
    bool guard_intact() const {
        for (int y = 0; y < h + 2 * guard; ++y) {
            for (int x = 0; x < pitch; ++x) {
                const bool inside = y >= guard && y < guard + h && x >= guard && x < guard + w;
                if (!inside && pixels[static_cast<std::size_t>(y) * pitch + x] != SENTINEL) return false;
            }
        }
        return true;
    }
};

inline std::string str(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }
