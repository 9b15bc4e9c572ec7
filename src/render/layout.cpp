#include "render/layout.h"

#include <algorithm>
#include <cmath>

Layout Layout::fit(int width, int height, int cols, int rows) {
    Layout l;
    int max_tile_w = floor_div(width - 160, cols);
    int max_tile_h = floor_div(height - 160, rows);
    l.tile_size = std::max(16, std::min(max_tile_w, max_tile_h));
    l.maze_w = l.tile_size * cols;
    l.maze_h = l.tile_size * rows;
    l.offset_x = floor_div(width - l.maze_w, 2);
    l.offset_y = floor_div(height - l.maze_h, 2) + 20;
    return l;
}

namespace {
// A sprite that drifted far off the grid still has to become an int; so far
// away it is off every screen anyway.
int to_int(double v) {
    constexpr double LIMIT = 1 << 28;
    return static_cast<int>(std::trunc(std::clamp(v, -LIMIT, LIMIT)));
}
}  // namespace

std::pair<int, int> Layout::tile_to_pix(double tx, double ty) const {
    return {to_int(offset_x + tx * tile_size), to_int(offset_y + ty * tile_size)};
}
