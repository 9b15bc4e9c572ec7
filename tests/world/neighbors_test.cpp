/*
 * Checks which tiles neighbors() yields around a tile and how tile_distance() measures. Results
 * are copied into a vector, so a comparison covers their order as well as their members. The cases
 * use the real maze, an all-open 3 by 3 grid and a small walled one, and include tiles that are
 * walls or lie outside the grid.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "world/grid.h"
#include "world/path.h"
#include "world/world_constants.h"

using namespace world;

void PrintTo(Tile t, std::ostream* os) { *os << "(" << t.x << ", " << t.y << ")"; }

namespace {

std::vector<Tile> listed(const Neighbors& n) { return {n.begin(), n.end()}; }

}  // namespace

TEST(Neighbors, ListsOpenTilesUpLeftRightDown) {
    const Grid grid = make_maze(COLS, ROWS);
    struct Case {
        Tile tile;
        std::vector<Tile> expected;
    };
    const Case cases[] = {
        {{14, 18}, {{14, 17}, {13, 18}, {14, 19}}},
        {{14, 10}, {{14, 9}, {13, 10}, {15, 10}, {14, 11}}},
        {{1, 1}, {{2, 1}, {1, 2}}},
        {{26, 19}, {{26, 18}, {25, 19}}},
        // The tile itself is not tested: walls have their open neighbors.
        {{0, 1}, {{1, 1}}},
        {{4, 5}, {{3, 5}, {5, 5}}},
        {{14, 8}, {{14, 7}, {14, 9}}},
        // Just outside the grid only border walls are next to the tile.
        {{-1, 1}, {}},
        {{28, 1}, {}},
        {{5, -1}, {}},
        {{5, 21}, {}},
        {{0, 0}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listed(neighbors(c.tile, grid)), c.expected) << "around (" << c.tile.x << ", " << c.tile.y << ")";
    }
}

TEST(Neighbors, NeverWrapsAroundAnEdge) {
    // Without walls, only the bounds can remove a neighbor. Above (3, 1) lies (3, 0); a row-by-row
    // index without a bounds check, 0 * 3 + 3, would name the open tile (0, 1).
    const Grid open(3, 3, '.');
    struct Case {
        Tile tile;
        std::vector<Tile> expected;
    };
    const Case cases[] = {
        {{0, 0}, {{1, 0}, {0, 1}}},
        {{2, 2}, {{2, 1}, {1, 2}}},
        {{1, 1}, {{1, 0}, {0, 1}, {2, 1}, {1, 2}}},
        {{-1, 1}, {{0, 1}}},
        {{3, 1}, {{2, 1}}},
        {{1, -1}, {{1, 0}}},
        {{1, 3}, {{1, 2}}},
        {{-1, -1}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listed(neighbors(c.tile, open)), c.expected) << "around (" << c.tile.x << ", " << c.tile.y << ")";
    }
}

TEST(Neighbors, BlankAndCheesecakeCellsAreOpen) {
    Grid grid(3, 3, '#');
    grid.set({1, 0}, ' ');
    grid.set({0, 1}, 'O');
    grid.set({2, 1}, '.');
    // The tile below, (1, 2), is still '#' and so is missing.
    EXPECT_EQ(listed(neighbors({1, 1}, grid)), (std::vector<Tile>{{1, 0}, {0, 1}, {2, 1}}));
}

TEST(TileDistance, IsManhattanDistance) {
    struct Case {
        Tile a, b;
        int expected;
    };
    // The sum |dx| + |dy|: (14, 10) to (26, 1) is 12 + 9 = 21. Coordinates outside the grid count
    // as they are, without wrapping or clamping.
    const Case cases[] = {
        {{14, 10}, {26, 1}, 21}, {{26, 1}, {14, 10}, 21}, {{3, 3}, {3, 3}, 0},
        {{0, 5}, {0, 1}, 4},     {{-3, 2}, {4, -1}, 10},  {{30, 5}, {27, 5}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tile_distance(c.a, c.b), c.expected)
            << "(" << c.a.x << ", " << c.a.y << ") to (" << c.b.x << ", " << c.b.y << ")";
    }
}
