#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "vocab/geometry.h"
#include "world/world_constants.h"

namespace world {

class Grid;

// A set of tiles of a grid, one flag per tile: membership and removal are a
// lookup, and only making or resizing a set allocates (copying onto a set of
// the same size does not). Tiles outside its grid are never members.
class TileSet {
public:
    // An empty set for a width × height grid, the maze's size unless told.
    explicit TileSet(int width = COLS, int height = ROWS)
        : width_(width > 0 ? width : 0),
          height_(height > 0 ? height : 0),
          bits_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

    // True when the tile is in the set.
    bool contains(Tile t) const { return inside(t) && bits_[index(t)]; }
    // Adds a tile of its grid; a tile outside it is ignored.
    void insert(Tile t) {
        if (inside(t) && !bits_[index(t)]) {
            bits_[index(t)] = true;
            ++size_;
        }
    }
    // Removes the tile; true when it was there.
    bool erase(Tile t) {
        if (!contains(t)) return false;
        bits_[index(t)] = false;
        --size_;
        return true;
    }
    // Empties the set.
    void clear() {
        std::fill(bits_.begin(), bits_.end(), false);
        size_ = 0;
    }
    // Empties the set and sizes it for a width × height grid.
    void reset(int width, int height) { *this = TileSet(width, height); }
    int width() const { return width_; }
    int height() const { return height_; }
    // How many tiles the set holds.
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const TileSet&, const TileSet&) = default;

private:
    bool inside(Tile t) const { return t.x >= 0 && t.x < width_ && t.y >= 0 && t.y < height_; }
    std::size_t index(Tile t) const { return static_cast<std::size_t>(t.y) * static_cast<std::size_t>(width_) + t.x; }

    int width_;
    int height_;
    std::vector<bool> bits_;
    int size_ = 0;
};

// Sizes both sets for the grid, empties them and fills them from it, row by
// row: '.' into small, 'O' into mega.
void fill_pellets(const Grid& grid, TileSet& small, TileSet& mega);

}  // namespace world
