/*
 * Steps ghosts through update() one frame at a time in the maze from make_maze and checks which
 * way they turn and how far they go. Most tests stand a ghost somewhere by hand, then compare its
 * dir, pos and tile with values worked out from its speed, 5 tiles a second or 3 when frightened.
 * Together they pin down that a direction is chosen near a tile center, that an empty path leaves
 * it unchanged, and that a frightened ghost draws at random among open neighbors. Fixed seeds make
 * the random tests repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "ghost_fixtures.h"
#include "ghosts/ghost.h"
#include "world/random.h"

using namespace ghosts;
using namespace world;

namespace {

// At 5 tiles a second one frame moves a ghost 5/60, a twelfth of a tile, so twelve updates make
// one tile.
constexpr double FRAME = 1.0 / 60;

// Keeps a ghost in scatter or chase for the length of a test.
constexpr double NO_FLIP = 1e9;

// Maps up, left, right and down to 0 through 3. For another vector, such as a diagonal, find runs
// to the end and the result is 4, which the uniformity test counts in a slot of its own.
int direction_index(Vec d) {
    const std::array<Vec, 4> order{{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}};
    return static_cast<int>(std::find(order.begin(), order.end(), d) - order.begin());
}

}  // namespace

TEST(GhostSteering, FirstUpdateAfterResetSetsOffTowardEachCorner) {
    const Grid grid = make_maze(COLS, ROWS);
    std::vector<Ghost> ghosts = make_ghosts();
    reset_like_level(ghosts);
    const Player her = heroine({14, 18});
    Random rng(1);
    // First steps from (14, 10): (14, 9), (13, 10), (15, 10), (13, 10).
    const Vec expected[] = {{0, -1}, {-1, 0}, {1, 0}, {-1, 0}};
    // The list is passed along while its own elements are updated, so later ghosts see earlier
    // ones already moved.
    for (std::size_t i = 0; i < ghosts.size(); ++i) ghosts[i].update(FRAME, her, grid, ghosts, rng);
    for (std::size_t i = 0; i < ghosts.size(); ++i) {
        SCOPED_TRACE(name(ghosts[i].name));
        EXPECT_EQ(ghosts[i].dir, expected[i]);
        EXPECT_NEAR(ghosts[i].pos.x, 14.5 + expected[i].x * 5.0 / 60, 1e-12);
        EXPECT_NEAR(ghosts[i].pos.y, 10.5 + expected[i].y * 5.0 / 60, 1e-12);
    }
    // Nothing holds them: after a tile's worth of updates all four have left.
    for (int n = 0; n < 12; ++n) {
        for (Ghost& g : ghosts) g.update(FRAME, her, grid, ghosts, rng);
    }
    // Thirteen updates cover about 1.08 tiles, and the edge of the tile is 0.5 from its center, so
    // a ghost still on (14, 10) was held or turned back.
    for (const Ghost& g : ghosts) EXPECT_NE(g.tile, (Tile{14, 10})) << name(g.name);
}

// On its target red has an empty path and keeps its direction, so it runs past (26, 1) into the
// border wall at (27, 1). There the path leads left, back over the target, and at (25, 1) it leads
// right again.
TEST(GhostSteering, RedShuttlesAtItsCornerWhileInScatter) {
    const Grid grid = make_maze(COLS, ROWS);
    std::vector<Ghost> ghosts = make_ghosts();
    reset_like_level(ghosts);
    Ghost& red = ghosts[0];
    red.state_timer = NO_FLIP;
    const Player her = heroine({14, 18});
    Random rng(1);
    int n = 0;
    // The cap of 600 updates, 50 tiles of travel, ends the loop if red never arrives; the assert
    // below then reports it.
    while (red.tile != red.scatter_target && n < 600) {
        red.update(FRAME, her, grid, ghosts, rng);
        ++n;
    }
    ASSERT_EQ(red.tile, red.scatter_target) << "after " << n << " updates";
    EXPECT_EQ(red.dir, (Vec{1, 0}));

    int turns_left = 0;
    int turns_right = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vec before = red.dir;
        red.update(FRAME, her, grid, ghosts, rng);
        ASSERT_EQ(red.state, GhostMode::Scatter);
        // Tiles 25 to 27 span x from 25.0 up to, but not including, 28.0. Red turns near the
        // centers 25.5 and 27.5, well inside these bounds.
        ASSERT_GE(red.pos.x, 25.0) << "update " << i;
        ASSERT_LT(red.pos.x, 28.0) << "update " << i;
        ASSERT_EQ(red.tile.y, 1) << "update " << i;
        ASSERT_NEAR(red.pos.y, 1.5, 0.1);
        if (before.x > 0 && red.dir.x < 0) {
            ++turns_left;
            EXPECT_EQ(red.tile, (Tile{27, 1}));
        }
        if (before.x < 0 && red.dir.x > 0) {
            ++turns_right;
            EXPECT_EQ(red.tile, (Tile{25, 1}));
        }
    }
    // 3000 updates at 5 tiles a second cover 250 tiles, about four per
    // round trip.
    EXPECT_GT(turns_left, 50);
    EXPECT_GT(turns_right, 50);
}

// No path leads to a wall tile, so nothing changes the direction, and walls do not stop the
// movement itself: the ghost goes straight through the border.
TEST(GhostSteering, GhostWithEmptyPathDriftsOutOfTheGridForGood) {
    const Grid grid = make_maze(COLS, ROWS);
    struct Case {
        const char* what;
        int ghost;
        Vec start;
        Vec dir;
        Tile her_tile;
        Vec her_dir;
    };
    const Case cases[] = {
        // Pink target (28, 9), clamped onto the border wall (27, 9).
        {"pink right along row 15", 1, {20.5, 15.5}, {1, 0}, {24, 9}, {1, 0}},
        // Pink target (-1, 1), clamped onto the border wall (0, 1).
        {"pink left along row 15", 1, {6.5, 15.5}, {-1, 0}, {3, 1}, {-1, 0}},
        // Cyan target (-8, -4) with red on (14, 10): the wall corner (0, 0).
        {"cyan up column 1", 2, {1.5, 6.5}, {0, -1}, {3, 3}, {0, 0}},
        {"cyan down column 26", 2, {26.5, 12.5}, {0, 1}, {3, 3}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Ghost> ghosts = make_ghosts();
        reset_like_level(ghosts);
        // Cyan mirrors red through her tile: 2 * (3, 3) - (14, 10) = (-8, -4). Red is not updated
        // here, so the target stays put for the whole run.
        ghosts[0].tile = {14, 10};
        Ghost& g = ghosts[static_cast<std::size_t>(c.ghost)];
        place(g, c.start, c.dir, GhostMode::Chase);
        // The run lasts 20 seconds, longer than the 7 a new ghost has on this timer. Without the
        // change the ghost would flip to scatter and aim for its corner.
        g.state_timer = NO_FLIP;
        const Player her = heroine(c.her_tile, c.her_dir);
        Random rng(1);
        for (int n = 0; n < 1200; ++n) {
            const Vec before = g.pos;
            g.update(FRAME, her, grid, ghosts, rng);
            ASSERT_EQ(g.dir, c.dir) << "update " << n;
            ASSERT_NEAR(g.pos.x - before.x, c.dir.x * 5.0 / 60, 1e-9);
            ASSERT_NEAR(g.pos.y - before.y, c.dir.y * 5.0 / 60, 1e-9);
            ASSERT_EQ(g.tile, tile_of(g.pos));
        }
        // 1200 updates carry it 100 tiles: far outside on the side it went.
        EXPECT_FALSE(grid.inside(g.tile));
        // The tolerance is wider than for a single step because rounding errors add up over 1200
        // additions.
        EXPECT_NEAR(g.pos.x, c.start.x + c.dir.x * 100, 1e-6);
        EXPECT_NEAR(g.pos.y, c.start.y + c.dir.y * 100, 1e-6);
    }
}

// Turning back is allowed, as the corridor row shows, and a ghost inside a wall may step out to an
// open tile beside it.
TEST(GhostSteering, FrightenedGhostTurnsOnlyTowardOpenNeighbors) {
    const Grid grid = make_maze(COLS, ROWS);
    struct Case {
        const char* what;
        Vec pos;
        Vec dir;
        std::vector<Vec> allowed;
    };
    const Case cases[] = {
        {"crossing at the ghost center", {14.5, 10.5}, {0, -1}, {{0, -1}, {-1, 0}, {1, 0}, {0, 1}}},
        {"corner (1, 1)", {1.5, 1.5}, {0, -1}, {{1, 0}, {0, 1}}},
        {"corridor on row 15", {12.5, 15.5}, {1, 0}, {{-1, 0}, {1, 0}}},
        {"border wall (0, 1)", {0.5, 1.5}, {-1, 0}, {{1, 0}}},
        {"wall (4, 5) between corridor and pocket", {4.5, 5.5}, {0, 1}, {{-1, 0}, {1, 0}}},
        // No open neighbor: the direction stays.
        {"wall corner (0, 0)", {0.5, 0.5}, {0, -1}, {{0, -1}}},
        {"just right of the grid", {28.5, 1.5}, {1, 0}, {{1, 0}}},
        {"far right of the grid", {30.5, 5.5}, {0, 1}, {{0, 1}}},
        {"just below the grid", {5.5, 21.5}, {0, 1}, {{0, 1}}},
        // Left of the grid no center is ever met, so nothing is decided.
        {"left of the grid", {-1.5, 5.5}, {-1, 0}, {{-1, 0}}},
        {"above the grid", {5.5, -0.5}, {0, -1}, {{0, -1}}},
    };
    const Player her = heroine({14, 18});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> seen(c.allowed.size(), false);
        // Among four equal choices, 200 draws miss a given one with a chance of 0.75^200, below
        // 1e-24, so an unseen choice means it cannot be drawn.
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            Random rng(seed);
            Ghost g = make_ghosts()[1];
            place(g, c.pos, c.dir, GhostMode::Frightened);
            g.frightened_timer = 8.0;
            g.update(FRAME, her, grid, std::span<const Ghost>(&g, 1), rng);
            const auto it = std::find(c.allowed.begin(), c.allowed.end(), g.dir);
            // This has to stop the test on a mismatch, since the next line uses the iterator as an
            // index into seen.
            ASSERT_NE(it, c.allowed.end()) << "seed " << seed << " chose (" << g.dir.x << ", " << g.dir.y << ")";
            seen[static_cast<std::size_t>(it - c.allowed.begin())] = true;
            ASSERT_NEAR(traveled(c.pos, g.pos), 3.0 / 60, 1e-12);
            ASSERT_EQ(g.tile, tile_of(g.pos));
        }
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << "choice " << i << " never made";
    }
}

TEST(GhostSteering, FrightenedChoiceIsUniformOverOpenNeighbors) {
    const Grid grid = make_maze(COLS, ROWS);
    const Player her = heroine({14, 18});
    // One generator serves all trials; seeding it anew in the loop would repeat the same draw 4000
    // times.
    Random rng(20240611);
    constexpr int TRIALS = 4000;
    std::array<int, 5> counts{};
    for (int t = 0; t < TRIALS; ++t) {
        Ghost g = make_ghosts()[3];
        place(g, {14.5, 10.5}, {0, -1}, GhostMode::Frightened);
        g.frightened_timer = 8.0;
        g.update(FRAME, her, grid, std::span<const Ghost>(&g, 1), rng);
        ++counts[static_cast<std::size_t>(direction_index(g.dir))];
    }
    EXPECT_EQ(counts[4], 0);
    const double expected = TRIALS / 4.0;
    double chi2 = 0;
    for (int i = 0; i < 4; ++i) {
        const double d = counts[static_cast<std::size_t>(i)] - expected;
        // Counts of 1030, 970, 1000 and 1000 give 0.9 + 0.9 + 0 + 0 = 1.8; all 4000 on one
        // neighbor give 9000 + 3 * 1000 = 12000.
        chi2 += d * d / expected;
    }
    // Three degrees of freedom: 16.3 is the 0.1 % tail; a fixed preference
    // for any one neighbor gives hundreds.
    EXPECT_LT(chi2, 25.0) << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3];
}

TEST(GhostSteering, CenterWindowIsStrictlyWithinATenthOfATile) {
    const Grid grid = make_maze(COLS, ROWS);
    // Red chasing her on (12, 15) from (10, 15) turns right when it decides.
    struct Case {
        double dx;
        double dy;
        bool decides;
    };
    // Each axis is tested alone: (0.09, -0.09) decides although it lies 0.127 from the center. The
    // position before the move counts: (0, -0.11) moving down would end at -0.027, inside the
    // window, yet must not decide.
    const Case cases[] = {
        {0, 0, true},         {0.09, 0, true},  {-0.09, 0, true},  {0, 0.09, true},  {0, -0.09, true},
        {0.09, -0.09, true},  {0.11, 0, false}, {-0.11, 0, false}, {0, 0.11, false}, {0, -0.11, false},
        {0.05, 0.125, false}, {0.25, 0, false}, {-0.45, 0, false},
    };
    const Player her = heroine({12, 15});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset (" << c.dx << ", " << c.dy << ")");
        std::vector<Ghost> ghosts = make_ghosts();
        Ghost& red = ghosts[0];
        // Red faces down, so a turn to the right can only come from a decision. The offsets stay
        // below half a tile, which keeps it on (10, 15).
        place(red, {10.5 + c.dx, 15.5 + c.dy}, {0, 1}, GhostMode::Chase);
        Random rng(1);
        red.update(FRAME, her, grid, ghosts, rng);
        EXPECT_EQ(red.dir, (c.decides ? Vec{1, 0} : Vec{0, 1}));
    }
}
