#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixels/canvas.h"

// A small owned pixel buffer for drawing tests, with an optional margin of
// padding on each row to catch writes past the canvas width.
struct PixelGrid {
    std::vector<std::uint32_t> pixels;
    pixels::Canvas canvas;

    PixelGrid(int width, int height, bool alpha = false, int padding = 0, std::uint32_t init = 0)
        : pixels(static_cast<std::size_t>(width + padding) * height, init) {
        canvas = {pixels.data(), width, height, width + padding, alpha};
    }

    std::uint32_t raw(int x, int y) const { return canvas.row(y)[x]; }

    // The canvas as text, one line per row: '#' where the pixel equals ink,
    // '.' elsewhere.
    std::string picture(std::uint32_t ink) const {
        std::string out;
        for (int y = 0; y < canvas.height; ++y) {
            for (int x = 0; x < canvas.width; ++x) out += raw(x, y) == ink ? '#' : '.';
            out += '\n';
        }
        return out;
    }
};

// Joins picture rows written one per string literal.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}
