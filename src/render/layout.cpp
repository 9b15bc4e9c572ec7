/*
 * Fits the maze's tiles to a screen and turns tile positions into screen pixels.
 */
#include "render/layout.h"

#include <algorithm>

#include "render/render_constants.h"
#include "vocab/geometry.h"

namespace render {

Layout Layout::fit(int width, int height, int cols, int rows) {
    Layout l;
    int max_tile_w = floor_div(width - MAZE_MARGIN, cols);
    int max_tile_h = floor_div(height - MAZE_MARGIN, rows);
    // The minimum wins over the fit, so the maze can outgrow the screen: 28 columns of 16 pixels
    // on a width of 299 give offset_x = -75.
    l.tile_size = std::max(MIN_TILE_SIZE, std::min(max_tile_w, max_tile_h));
    l.maze_w = l.tile_size * cols;
    l.maze_h = l.tile_size * rows;
    l.offset_x = floor_div(width - l.maze_w, 2);
    l.offset_y = floor_div(height - l.maze_h, 2) + MAZE_DROP;
    return l;
}

std::pair<int, int> Layout::tile_to_pix(double tx, double ty) const {
    return {to_coord(offset_x + tx * tile_size), to_coord(offset_y + ty * tile_size)};
}

}  // namespace render
