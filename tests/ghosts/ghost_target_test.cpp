/*
 * Checks the values a ghost is built with, the mode changes made by toggle_state and
 * set_frightened, and the tile that target() picks for each personality in chase and scatter. The
 * target tests set tiles and states by hand and call target() directly, so no movement or timer
 * takes part. The last test joins the two halves: it stands a ghost on a tile center, runs one
 * update and checks that the target became the right direction, or that the old one stayed when
 * there was no path. Ghosts are picked by their index in make_ghosts(): red, pink, cyan, orange.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ghost_fixtures.h"
#include "ghosts/ghost.h"
#include "ghosts/ghost_constants.h"
#include "world/path.h"
#include "world/random.h"

using namespace ghosts;
using namespace world;

// The fixtures' PrintTo and the traces print these strings, so they also appear in failure
// messages.
TEST(GhostMode, NamesAreLowerCaseLabels) {
    EXPECT_STREQ(name(GhostMode::Scatter), "scatter");
    EXPECT_STREQ(name(GhostMode::Chase), "chase");
    EXPECT_STREQ(name(GhostMode::Frightened), "frightened");
}

// The order of the rows matters as well: tests here and in the steering file pick a ghost by this
// index.
TEST(Ghost, ConstructorSetsEveryFieldFromTheTable) {
    const std::vector<Ghost> ghosts = make_ghosts();
    struct Case {
        GhostName name;
        Rgb color;
        Tile start;
        Tile scatter;
        Personality personality;
    };
    const Case cases[] = {
        {GhostName::Red, palette::RED, {14, 9}, {26, 1}, Personality::Red},
        {GhostName::Pink, palette::PINK, {13, 9}, {1, 1}, Personality::Pink},
        {GhostName::Cyan, palette::CYAN, {15, 9}, {26, 19}, Personality::Cyan},
        {GhostName::Orange, palette::ORANGE, {14, 11}, {1, 19}, Personality::Orange},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Ghost& g = ghosts[i];
        SCOPED_TRACE(name(c.name));
        EXPECT_EQ(g.name, c.name);
        EXPECT_EQ(g.personality, c.personality);
        EXPECT_EQ(g.color, c.color);
        EXPECT_EQ(g.tile, c.start);
        // A tile's center is its corner plus a half on each axis, so red on (14, 9) starts at
        // (14.5, 9.5).
        EXPECT_EQ(g.pos, (Vec{c.start.x + 0.5, c.start.y + 0.5}));
        EXPECT_EQ(g.dir, (Vec{0, -1}));
        EXPECT_EQ(g.speed_tps, 5.0);
        EXPECT_EQ(g.scatter_target, c.scatter);
        EXPECT_EQ(g.state, GhostMode::Scatter);
        EXPECT_EQ(g.frightened_timer, 0.0);
        EXPECT_EQ(g.state_timer, 7.0);
    }
}

// The fifth argument is left out. Name and personality are separate fields, so a ghost named Pink
// still gets the Red personality.
TEST(Ghost, PersonalityDefaultsToRed) {
    const Ghost g(GhostName::Pink, palette::RED, {3, 4}, {1, 1});
    EXPECT_EQ(g.personality, Personality::Red);
}

// Only scatter leads to chase; both chase and frightened lead to scatter.
TEST(Ghost, ToggleStateFlipsScatterAndChaseAndRestartsTheOwnTimer) {
    struct Case {
        GhostMode from;
        GhostMode to;
    };
    const Case cases[] = {
        {GhostMode::Scatter, GhostMode::Chase},
        {GhostMode::Chase, GhostMode::Scatter},
        {GhostMode::Frightened, GhostMode::Scatter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.from));
        Ghost g = make_ghosts()[0];
        g.state = c.from;
        // The timer starts below zero to show that the overrun is dropped: the result is exactly
        // MODE_PERIOD, not MODE_PERIOD - 0.25.
        g.state_timer = -0.25;
        g.frightened_timer = 3.5;
        g.toggle_state();
        EXPECT_EQ(g.state, c.to);
        EXPECT_EQ(g.state_timer, MODE_PERIOD);
        EXPECT_EQ(g.frightened_timer, 3.5);
    }
}

TEST(Ghost, SetFrightenedChangesOnlyStateAndFrightenedTimer) {
    for (GhostMode from : {GhostMode::Scatter, GhostMode::Chase, GhostMode::Frightened}) {
        SCOPED_TRACE(name(from));
        Ghost g = make_ghosts()[2];
        // A position off the tile center, (3.3, 7.9) rather than (3.5, 7.5), would reveal any
        // snapping to the center.
        place(g, {3.3, 7.9}, {-1, 0}, from);
        // The new time replaces what is left instead of adding to it: 2.0 becomes 8.0, not 10.0.
        g.frightened_timer = 2.0;
        g.state_timer = -1.5;
        const Ghost before = g;
        g.set_frightened(FRIGHTENED_TIME);
        EXPECT_EQ(g.state, GhostMode::Frightened);
        EXPECT_EQ(g.frightened_timer, 8.0);
        EXPECT_EQ(g.name, before.name);
        EXPECT_EQ(g.color, before.color);
        EXPECT_EQ(g.tile, before.tile);
        EXPECT_EQ(g.pos, before.pos);
        EXPECT_EQ(g.dir, before.dir);
        EXPECT_EQ(g.speed_tps, before.speed_tps);
        EXPECT_EQ(g.scatter_target, before.scatter_target);
        EXPECT_EQ(g.personality, before.personality);
        // The scatter and chase timer keeps its value, even a negative one, when fright begins.
        EXPECT_EQ(g.state_timer, before.state_timer);
    }
}

TEST(GhostTarget, FollowsTheTargetTable) {
    struct Case {
        const char* what;
        int ghost;  // index into make_ghosts()
        GhostMode state;
        Tile ghost_tile;
        Tile her_tile;
        Vec her_dir;
        Tile red_tile;  // where the red ghost stands
        Tile expected;
    };
    // Pink aims four tiles ahead of her: (24, 9) moving right gives (28, 9), left outside the grid
    // because target() does not clamp. Cyan takes twice her tile minus red's: (20, 30) - (14, 15)
    // = (6, 15). Orange chases from distance 9 on and goes to its own corner at 8 or less,
    // measured here from (5, 9) to (14, 9) and (13, 9).
    const Case cases[] = {
        {"red chases her tile", 0, GhostMode::Chase, {5, 9}, {10, 15}, {1, 0}, {5, 9}, {10, 15}},
        {"pink, heroine standing", 1, GhostMode::Chase, {5, 9}, {10, 15}, {0, 0}, {1, 1}, {10, 15}},
        {"pink, heroine moving left", 1, GhostMode::Chase, {5, 9}, {3, 1}, {-1, 0}, {1, 1}, {-1, 1}},
        {"pink, heroine moving right", 1, GhostMode::Chase, {5, 9}, {24, 9}, {1, 0}, {1, 1}, {28, 9}},
        {"pink, heroine moving up", 1, GhostMode::Chase, {5, 9}, {10, 15}, {0, -1}, {1, 1}, {10, 11}},
        {"pink, heroine moving down", 1, GhostMode::Chase, {5, 9}, {10, 15}, {0, 1}, {1, 1}, {10, 19}},
        {"cyan mirrors red", 2, GhostMode::Chase, {5, 9}, {10, 15}, {0, 0}, {14, 15}, {6, 15}},
        {"cyan, red on her tile", 2, GhostMode::Chase, {5, 9}, {10, 15}, {0, 0}, {10, 15}, {10, 15}},
        {"cyan, mirror outside the grid", 2, GhostMode::Chase, {5, 9}, {3, 3}, {0, 0}, {14, 10}, {-8, -4}},
        {"orange at distance 8", 3, GhostMode::Chase, {5, 9}, {13, 9}, {0, 0}, {1, 1}, {1, 19}},
        {"orange at distance 9", 3, GhostMode::Chase, {5, 9}, {14, 9}, {0, 0}, {1, 1}, {14, 9}},
        {"orange next to her", 3, GhostMode::Chase, {13, 9}, {14, 9}, {0, 0}, {1, 1}, {1, 19}},
        {"red in scatter", 0, GhostMode::Scatter, {5, 9}, {10, 15}, {0, 0}, {5, 9}, {26, 1}},
        {"pink in scatter", 1, GhostMode::Scatter, {5, 9}, {10, 15}, {1, 0}, {1, 1}, {1, 1}},
        {"cyan in scatter", 2, GhostMode::Scatter, {5, 9}, {10, 15}, {0, 0}, {14, 15}, {26, 19}},
        {"orange in scatter, far away", 3, GhostMode::Scatter, {5, 9}, {24, 1}, {0, 0}, {1, 1}, {1, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Ghost> ghosts = make_ghosts();
        // Tiles are set but positions stay at the start, so the expected values hold only if
        // target() works from tile and not from pos.
        ghosts[0].tile = c.red_tile;
        Ghost& g = ghosts[static_cast<std::size_t>(c.ghost)];
        // When red itself is tested, the tile set from red_tile stands; those rows give the same
        // tile in both columns.
        if (c.ghost != 0) g.tile = c.ghost_tile;
        g.state = c.state;
        EXPECT_EQ(g.target(heroine(c.her_tile, c.her_dir), ghosts), c.expected);
    }
}

// The two reds give different mirrors: (14, 15) leads to (6, 15), while the second one on (20, 15)
// would lead to (0, 15).
TEST(GhostTarget, CyanUsesTheFirstGhostNamedRed) {
    std::vector<Ghost> ghosts = make_ghosts();
    Ghost second_red(GhostName::Red, palette::RED, {20, 15}, {26, 1}, Personality::Red);
    ghosts.push_back(second_red);
    ghosts[0].tile = {14, 15};
    ghosts[2].state = GhostMode::Chase;
    EXPECT_EQ(ghosts[2].target(heroine({10, 15}), ghosts), (Tile{6, 15}));
}

TEST(GhostTarget, CyanWithoutARedGhostTargetsHerTile) {
    std::vector<Ghost> ghosts = make_ghosts();
    // The name decides, not the personality or the color.
    ghosts[0].name = GhostName::Orange;
    // Chase has to be set because ghosts are built in scatter, where cyan would return its corner
    // (26, 19).
    ghosts[2].state = GhostMode::Chase;
    EXPECT_EQ(ghosts[2].target(heroine({10, 15}), ghosts), (Tile{10, 15}));
    // An empty list takes the same fallback as a list with no ghost named Red.
    EXPECT_EQ(ghosts[2].target(heroine({10, 15}), std::span<const Ghost>{}), (Tile{10, 15}));
}

// She moves right so that pink's rule would give a different tile, (14, 15).
TEST(GhostTarget, RedPersonalityTargetsHerTileWhateverTheName) {
    Ghost g(GhostName::Cyan, palette::CYAN, {5, 9}, {1, 1}, Personality::Red);
    g.state = GhostMode::Chase;
    EXPECT_EQ(g.target(heroine({10, 15}, {1, 0}), std::span<const Ghost>{}), (Tile{10, 15}));
}

// At a tile center the target decides the direction: the first step of the
// path when there is one, the old direction when the path is empty.
TEST(GhostSteering, TargetCasesDecideOrKeepTheDirection) {
    const Grid grid = make_maze(COLS, ROWS);
    struct Case {
        const char* what;
        int ghost;
        Tile ghost_tile;
        Vec ghost_dir;
        Tile her_tile;
        Vec her_dir;
        Tile red_tile;
        Vec expected_dir;
    };
    // Three outcomes are covered. A reachable target gives the first step, even a reversal or a
    // step out of a wall. A target that is a wall or cut off by a closed pocket leaves the
    // direction alone, and so does standing on the target already.
    const Case cases[] = {
        // (-1, 1) is clamped onto the border wall (0, 1).
        {"pink, target clamped onto a wall", 1, {5, 9}, {1, 0}, {3, 1}, {-1, 0}, {1, 1}, {1, 0}},
        {"pink, heroine standing ahead", 1, {5, 9}, {0, -1}, {6, 9}, {0, 0}, {1, 1}, {1, 0}},
        // (-8, -4) is clamped onto the corner (0, 0), a wall.
        {"cyan, target clamped onto the corner", 2, {10, 15}, {0, 1}, {3, 3}, {0, 0}, {14, 10}, {0, 1}},
        {"cyan toward the mirrored tile", 2, {10, 15}, {0, 1}, {10, 15}, {0, 0}, {14, 15}, {-1, 0}},
        {"red on her tile", 0, {10, 15}, {-1, 0}, {10, 15}, {1, 0}, {10, 15}, {-1, 0}},
        {"red reverses toward her", 0, {10, 15}, {-1, 0}, {12, 15}, {0, 0}, {10, 15}, {1, 0}},
        {"red inside a wall heads back out", 0, {4, 5}, {0, 1}, {1, 1}, {0, 0}, {4, 5}, {-1, 0}},
        {"red in a closed pocket, heroine outside", 0, {6, 6}, {0, 1}, {1, 1}, {0, 0}, {6, 6}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Ghost> ghosts = make_ghosts();
        ghosts[0].tile = c.red_tile;
        // Tile and position are moved together so that red stands consistently on red_tile; where
        // red is the ghost under test, place() then sets both again to the same spot.
        ghosts[0].pos = center_of(c.red_tile);
        Ghost& g = ghosts[static_cast<std::size_t>(c.ghost)];
        // Standing exactly on the center puts the ghost inside the decision window, so this single
        // update must choose.
        place(g, center_of(c.ghost_tile), c.ghost_dir, GhostMode::Chase);
        const Player her = heroine(c.her_tile, c.her_dir);
        Random rng(1);
        const Vec before = g.pos;
        g.update(1.0 / 60, her, grid, ghosts, rng);
        EXPECT_EQ(g.dir, c.expected_dir);
        // The turn and the move happen in the same update: the ghost already travels 5/60 of a
        // tile along the new direction.
        EXPECT_NEAR(g.pos.x, before.x + c.expected_dir.x * 5.0 / 60, 1e-12);
        EXPECT_NEAR(g.pos.y, before.y + c.expected_dir.y * 5.0 / 60, 1e-12);
        EXPECT_EQ(g.tile, tile_of(g.pos));
    }
}
