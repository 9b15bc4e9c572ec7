#pragma once

#include <cstddef>
#include <vector>

#include "vocab/geometry.h"

namespace world {

// The maze: rows of cells addressed row first. '#' is wall, '.' a small
// cheesecake, 'O' a mega one, ' ' bare floor; every cell but '#' is open.
class Grid {
public:
    // A grid of no cells.
    Grid() = default;
    // width × height cells, all fill; a negative size counts as 0.
    Grid(int width, int height, char fill);

    int width() const { return width_; }
    int height() const { return height_; }
    // True for a tile whose cell the grid holds.
    bool inside(Tile t) const { return t.x >= 0 && t.x < width_ && t.y >= 0 && t.y < height_; }
    // The cell of a tile; a tile outside the grid reads as wall. Every member
    // that reads or writes cells checks the bounds first.
    char cell(Tile t) const { return inside(t) ? cells_[index(t)] : '#'; }
    // Changes the cell of a tile inside the grid; a tile outside is ignored.
    void set(Tile t, char c) {
        if (inside(t)) cells_[index(t)] = c;
    }
    // A wall inside the grid. Tiles outside are neither wall nor open.
    bool is_wall(Tile t) const { return inside(t) && cells_[index(t)] == '#'; }
    // Open floor inside the grid.
    bool is_open(Tile t) const { return inside(t) && cells_[index(t)] != '#'; }

    // Same size and same cells.
    friend bool operator==(const Grid&, const Grid&) = default;

private:
    std::size_t index(Tile t) const { return static_cast<std::size_t>(t.y) * width_ + t.x; }

    int width_ = 0;
    int height_ = 0;
    std::vector<char> cells_;
};

// Builds the one fixed maze; equal arguments give equal grids. Needs a width
// of at least 5 and a height of at least 4.
Grid make_maze(int cols, int rows);

}  // namespace world
