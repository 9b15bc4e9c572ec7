#pragma once

#include <utility>

namespace render {

// Whole-number division rounded toward negative infinity, so that halving
// a negative overflow of the screen still rounds down.
constexpr int floor_div(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// How the maze sits on the screen, in whole pixels; computed once.
struct Layout {
    int tile_size = 0;
    int maze_w = 0;
    int maze_h = 0;
    int offset_x = 0;
    int offset_y = 0;

    // Fits cols × rows tiles to a screen: a tile of at least 16 pixels, the
    // maze centered across and 20 pixels below the middle.
    static Layout fit(int width, int height, int cols, int rows);

    // The screen pixel under a point in tile units, truncated toward zero.
    std::pair<int, int> tile_to_pix(double tx, double ty) const;
};

}  // namespace render
