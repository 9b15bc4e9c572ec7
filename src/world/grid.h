#pragma once

#include <string>
#include <vector>

#include "world/geometry.h"

// The maze: rows of cells addressed row first. '#' is wall, '.' a small
// cheesecake, 'O' a mega one, ' ' bare floor; every cell but '#' is open.
class Grid {
public:
    Grid() = default;
    Grid(int width, int height, char fill);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(Tile t) const { return t.x >= 0 && t.x < width_ && t.y >= 0 && t.y < height_; }
    // The cell of a tile inside the grid; the one place that indexes cells.
    char cell(Tile t) const { return inside(t) ? cells_[index(t)] : '#'; }
    void set(Tile t, char c) {
        if (inside(t)) cells_[index(t)] = c;
    }
    // A wall inside the grid. Tiles outside are neither wall nor open.
    bool is_wall(Tile t) const { return inside(t) && cells_[index(t)] == '#'; }
    // Open floor inside the grid.
    bool is_open(Tile t) const { return inside(t) && cells_[index(t)] != '#'; }
    std::string row(int y) const { return std::string(cells_.begin() + y * width_, cells_.begin() + (y + 1) * width_); }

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
