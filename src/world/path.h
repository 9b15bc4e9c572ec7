#pragma once

#include <array>
#include <cstddef>

#include "vocab/geometry.h"
#include "world/grid.h"

namespace world {

// Up to four tiles, in the order up, left, right, down.
struct Neighbors {
    std::array<Tile, 4> tiles{};
    int count = 0;
    const Tile* begin() const { return tiles.data(); }
    const Tile* end() const { return tiles.data() + count; }
    std::size_t size() const { return static_cast<std::size_t>(count); }
    bool empty() const { return count == 0; }
    // The i-th tile, for i < size().
    Tile operator[](std::size_t i) const { return tiles[i]; }
};

// A path from the first step to the goal, the start left out. Fixed
// capacity, so a search allocates nothing.
class Path {
public:
    static constexpr int CAPACITY = 1024;
    // Appends a step while size() < CAPACITY; a full path ignores it.
    void push_back(Tile t) {
        if (size_ < CAPACITY) tiles_[static_cast<std::size_t>(size_++)] = t;
    }
    const Tile* begin() const { return tiles_.data(); }
    const Tile* end() const { return tiles_.data() + size_; }
    std::size_t size() const { return static_cast<std::size_t>(size_); }
    bool empty() const { return size_ == 0; }
    // The i-th step, for i < size().
    Tile operator[](std::size_t i) const { return tiles_[i]; }
    // The first step, the one to take next; only on a non-empty path.
    Tile front() const { return tiles_[0]; }
    // The last step, the goal; only on a non-empty path.
    Tile back() const { return tiles_[static_cast<std::size_t>(size_ - 1)]; }
    // Turns the steps around in place, for a search that collects them goal first.
    void reverse();

private:
    std::array<Tile, CAPACITY> tiles_{};
    int size_ = 0;
};

// The open tiles inside the grid next to t, up, left, right, down. t itself
// may be a wall or lie outside the grid.
Neighbors neighbors(Tile t, const Grid& grid);

// Manhattan distance.
int tile_distance(Tile a, Tile b);

// A* from start to goal (goal clamped into the grid). Ties in the queue go
// to the lower priority, then the smaller x, then the smaller y. Returns the
// empty path when start is the goal, the goal cannot be reached, or the
// search stops on max_nodes before it was discovered. The start may lie
// outside the grid. A path longer than Path::CAPACITY keeps its first steps.
Path astar(Tile start, Tile goal, const Grid& grid, int max_nodes = 10000);

}  // namespace world
