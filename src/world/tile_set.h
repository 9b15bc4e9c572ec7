#pragma once

#include <bitset>
#include <cstddef>

#include "vocab/geometry.h"
#include "world/world_constants.h"

class Grid;

// A set of tiles of the maze, one flag per tile: membership and removal are
// a lookup, copying is a few words and nothing allocates. Tiles outside the
// maze are never members.
class TileSet {
public:
    // True when the tile is in the set.
    bool contains(Tile t) const { return inside(t) && bits_.test(index(t)); }
    // Adds a tile of the maze; a tile outside it is ignored.
    void insert(Tile t) {
        if (inside(t) && !bits_.test(index(t))) {
            bits_.set(index(t));
            ++size_;
        }
    }
    // Removes the tile; true when it was there.
    bool erase(Tile t) {
        if (!contains(t)) return false;
        bits_.reset(index(t));
        --size_;
        return true;
    }
    // Empties the set.
    void clear() {
        bits_.reset();
        size_ = 0;
    }
    // How many tiles the set holds.
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const TileSet&, const TileSet&) = default;

private:
    static bool inside(Tile t) { return t.x >= 0 && t.x < COLS && t.y >= 0 && t.y < ROWS; }
    static std::size_t index(Tile t) { return static_cast<std::size_t>(t.y) * COLS + t.x; }

    std::bitset<static_cast<std::size_t>(COLS) * ROWS> bits_;
    int size_ = 0;
};

// Empties both sets and fills them from the grid, row by row: '.' into small, 'O' into mega.
void fill_pellets(const Grid& grid, TileSet& small, TileSet& mega);
