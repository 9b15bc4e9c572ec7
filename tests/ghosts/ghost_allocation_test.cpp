#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ghost_fixtures.h"
#include "ghosts/ghost.h"
#include "ghosts/ghost_constants.h"
#include "support/allocation_counter.h"
#include "world/random.h"

using namespace ghosts;
using namespace world;

namespace {

// Runs a stretch of play with every ghost in every kind of place: chasing
// targets inside and outside the grid, frightened, inside walls and off the
// grid. Returns how many allocations the updates made.
long allocations_during_updates(GhostMode mode) {
    const Grid grid = make_maze(COLS, ROWS);
    std::vector<Ghost> ghosts = make_ghosts();
    reset_like_level(ghosts);
    place(ghosts[1], {20.5, 15.5}, {1, 0}, mode);
    place(ghosts[2], {4.5, 5.5}, {0, 1}, mode);
    place(ghosts[3], {-3.5, 9.5}, {-1, 0}, mode);
    for (Ghost& g : ghosts) {
        g.state = mode;
        g.frightened_timer = 1e9;
        g.state_timer = 1e9;
    }
    const Player heroines[] = {heroine({24, 9}, {1, 0}), heroine({3, 3}), heroine({6, 6}), heroine({14, 18})};
    Random rng(3);
    return allocations_in([&] {
        for (int n = 0; n < 2000; ++n) {
            const Player& her = heroines[(n / 100) % 4];
            for (Ghost& g : ghosts) g.update(1.0 / 60, her, grid, ghosts, rng);
        }
    });
}

}  // namespace

TEST(GhostUpdate, AllocatesNothing) {
    for (GhostMode mode : {GhostMode::Scatter, GhostMode::Chase, GhostMode::Frightened}) {
        EXPECT_EQ(allocations_during_updates(mode), 0) << name(mode);
    }
}

TEST(GhostUpdate, AllocationCounterSeesAllocations) {
    std::vector<int>* v = nullptr;
    EXPECT_GT(allocations_in([&] { v = new std::vector<int>(100); }), 0);
    delete v;
}
