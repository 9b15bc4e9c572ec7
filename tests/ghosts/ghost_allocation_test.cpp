#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "ghost_fixtures.h"
#include "ghosts/ghost.h"
#include "ghosts/ghost_constants.h"
#include "world/random.h"

// Counts every allocation of this test binary, so a test can check that a
// stretch of code allocates nothing.
namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Runs a stretch of play with every ghost in every kind of place: chasing
// targets inside and outside the grid, frightened, inside walls and off the
// grid. Returns how many allocations the updates made.
std::size_t allocations_during_updates(GhostMode mode) {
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
    const std::size_t before = allocations;
    for (int n = 0; n < 2000; ++n) {
        const Player& her = heroines[(n / 100) % 4];
        for (Ghost& g : ghosts) g.update(1.0 / 60, her, grid, ghosts, rng);
    }
    return allocations - before;
}

}  // namespace

TEST(GhostUpdate, AllocatesNothing) {
    for (GhostMode mode : {GhostMode::Scatter, GhostMode::Chase, GhostMode::Frightened}) {
        EXPECT_EQ(allocations_during_updates(mode), 0u) << name(mode);
    }
}

TEST(GhostUpdate, AllocationCounterSeesAllocations) {
    const std::size_t before = allocations;
    std::vector<int>* v = new std::vector<int>(100);
    EXPECT_GT(allocations, before);
    delete v;
}
