#include "world/path.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "world/astar_counted.h"
#include "world/world_constants.h"

namespace world {

void Path::reverse() { std::reverse(tiles_.begin(), tiles_.begin() + size_); }

namespace {

// Kept here so the search loop can inline it.
inline Neighbors open_neighbors(Tile t, const Grid& grid) {
    static constexpr Tile STEPS[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    Neighbors out;
    for (Tile step : STEPS) {
        const Tile n = t + step;
        if (grid.is_open(n)) out.tiles[static_cast<std::size_t>(out.count++)] = n;
    }
    return out;
}

}  // namespace

Neighbors neighbors(Tile t, const Grid& grid) { return open_neighbors(t, grid); }

int tile_distance(Tile a, Tile b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

namespace {

// A queue entry. The key orders entries by priority, then x, then y: the
// priority in the high half, the tile's column-major index in the low half.
struct Entry {
    std::uint64_t key = 0;
    Tile tile;
};

struct ComesAfter {
    bool operator()(const Entry& a, const Entry& b) const { return a.key > b.key; }
};

// A binary min-heap that lives in the caller's buffer. Should the buffer
// fill up it moves into a growing vector, so no push is ever refused.
class Frontier {
public:
    Frontier(Entry* buffer, int capacity) : data_(buffer), capacity_(capacity) {}

    bool empty() const { return size_ == 0; }

    void push(Entry e) {
        if (size_ == capacity_) grow();
        data_[size_++] = e;
        std::push_heap(data_, data_ + size_, ComesAfter{});
    }

    Entry pop() {
        std::pop_heap(data_, data_ + size_, ComesAfter{});
        return data_[--size_];
    }

private:
    void grow() {
        std::vector<Entry> bigger(data_, data_ + size_);
        bigger.resize(static_cast<std::size_t>(capacity_) * 2);
        spill_.swap(bigger);
        data_ = spill_.data();
        capacity_ *= 2;
    }

    Entry* data_;
    int capacity_;
    int size_ = 0;
    std::vector<Entry> spill_;
};

// One slot per tile of the standard maze, plus one for a start outside it.
constexpr int FIXED_SLOTS = COLS * ROWS + 1;
// On the standard maze a search puts at most 389 entries into its queue
// and holds at most 112 at once.
constexpr int FIXED_QUEUE = 512;
constexpr int NO_ENTRY = std::numeric_limits<int>::max();

}  // namespace

Path astar(Tile start, Tile goal, const Grid& grid, int max_nodes) {
    int visited = 0;
    return astar_counted(start, goal, grid, max_nodes, visited);
}

Path astar_counted(Tile start, Tile goal, const Grid& grid, int max_nodes, int& visited_out) {
    Path path;
    // Counted in a local, which no write through the maps below can alias.
    int visited = 0;
    visited_out = 0;
    const int width = grid.width();
    const int height = grid.height();
    if (width <= 0 || height <= 0) return path;

    goal = {std::clamp(goal.x, 0, width - 1), std::clamp(goal.y, 0, height - 1)};
    if (start == goal) return path;

    // Tiles inside the grid index the maps by their column-major index, the
    // same index that breaks ties in the queue; only the start can lie
    // outside, and it takes the last slot.
    const int outside_slot = width * height;
    const int slots = outside_slot + 1;
    auto slot_of = [&](Tile t) { return grid.inside(t) ? t.x * height + t.y : outside_slot; };
    auto key_of = [](int priority, int slot) {
        return (static_cast<std::uint64_t>(priority) << 32) | static_cast<std::uint32_t>(slot);
    };

    int fixed_cost[FIXED_SLOTS];
    int fixed_came_from[FIXED_SLOTS];
    std::vector<int> big_maps;
    int* cost_so_far = fixed_cost;
    int* came_from = fixed_came_from;
    if (slots > FIXED_SLOTS) {
        big_maps.resize(static_cast<std::size_t>(slots) * 2);
        cost_so_far = big_maps.data();
        came_from = big_maps.data() + slots;
    }
    // NO_ENTRY loses every comparison; came_from is only read where a cost is set.
    std::fill_n(cost_so_far, slots, NO_ENTRY);

    Entry queue_buffer[FIXED_QUEUE];
    Frontier frontier(queue_buffer, FIXED_QUEUE);

    const int start_slot = slot_of(start);
    const int goal_slot = slot_of(goal);
    // The start's entry is alone in the queue, so its key needs no order.
    frontier.push({0, start});
    cost_so_far[start_slot] = 0;
    came_from[start_slot] = -1;

    // No set of finished tiles: a stale entry is counted and expanded like
    // any other, and its expansion lowers nothing.
    while (!frontier.empty()) {
        const Tile current = frontier.pop().tile;
        if (++visited > max_nodes) break;
        if (current == goal) break;
        const int current_slot = slot_of(current);
        const int new_cost = cost_so_far[current_slot] + 1;
        for (Tile n : open_neighbors(current, grid)) {
            const int n_slot = n.x * height + n.y;
            if (new_cost < cost_so_far[n_slot]) {
                cost_so_far[n_slot] = new_cost;
                frontier.push({key_of(new_cost + tile_distance(n, goal), n_slot), n});
                came_from[n_slot] = current_slot;
            }
        }
    }
    visited_out = visited;
    if (cost_so_far[goal_slot] == NO_ENTRY) return path;

    // Walk back from the goal. Should the path not fit, drop the steps
    // nearest the goal so the first steps survive.
    int length = 0;
    for (int s = goal_slot; s != start_slot; s = came_from[s]) ++length;
    int skip = std::max(0, length - Path::CAPACITY);
    for (int s = goal_slot; s != start_slot; s = came_from[s]) {
        if (skip > 0) {
            --skip;
            continue;
        }
        path.push_back({s / height, s % height});
    }
    path.reverse();
    return path;
}

}  // namespace world
