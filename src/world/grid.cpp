#include "world/grid.h"

#include <algorithm>

namespace world {

Grid::Grid(int width, int height, char fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

namespace {

// Writes c into every cell of the rectangle, both corners included.
void fill_box(Grid& grid, int x0, int y0, int x1, int y1, char c) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) grid.set({x, y}, c);
    }
}

}  // namespace

Grid make_maze(int cols, int rows) {
    const int midx = cols / 2;
    const int midy = rows / 2;
    const int start_x = cols / 2;
    const int start_y = rows - 3;

    Grid grid(cols, rows, '.');

    // Border.
    for (int x = 0; x < cols; ++x) {
        grid.set({x, 0}, '#');
        grid.set({x, rows - 1}, '#');
    }
    for (int y = 0; y < rows; ++y) {
        grid.set({0, y}, '#');
        grid.set({cols - 1, y}, '#');
    }

    // Vertical wall lines every fourth column, broken every sixth row.
    for (int x = 2; x <= cols - 3; ++x) {
        if (x % 4 != 0) continue;
        for (int y = 2; y <= rows - 3; ++y) {
            if (y % 6 != 3) grid.set({x, y}, '#');
        }
    }

    // Horizontal wall lines every fourth row, broken every sixth column.
    for (int y = 2; y <= rows - 3; ++y) {
        if (y % 4 != 0) continue;
        for (int x = 2; x <= cols - 3; ++x) {
            if (x % 6 != 2) grid.set({x, y}, '#');
        }
    }

    // The ghosts' box, then the lid over it.
    fill_box(grid, midx - 2, midy - 1, midx + 2, midy + 1, ' ');
    for (int x = midx - 1; x <= midx + 1; ++x) grid.set({x, midy - 2}, '#');

    fill_box(grid, start_x - 1, start_y, start_x + 1, start_y + 1, ' ');

    const Tile big_positions[] = {{2, 2}, {cols - 3, 2}, {2, rows - 3}, {cols - 3, rows - 3}};
    for (Tile t : big_positions) grid.set(t, 'O');

    // Clear the box once more, this time sparing walls.
    for (int y = midy - 1; y <= midy + 1; ++y) {
        for (int x = midx - 2; x <= midx + 2; ++x) {
            if (grid.cell({x, y}) != '#') grid.set({x, y}, ' ');
        }
    }

    // The right half is the mirror image of the left; an odd middle column
    // keeps what the steps above wrote.
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols / 2; ++x) grid.set({cols - 1 - x, y}, grid.cell({x, y}));
    }
    return grid;
}

}  // namespace world
