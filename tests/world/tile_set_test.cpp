/*
 * Checks the tile set on its own and then fill_pellets, which sorts the maze's cells into two
 * sets: '.' into small and 'O' into mega. The grid keeps saying what a cell was built with;
 * whether a pellet is still there is answered by the sets, which shrink as tiles are erased.
 */
#include "world/tile_set.h"

#include <gtest/gtest.h>

#include "world/grid.h"
#include "world/world_constants.h"

using namespace world;

namespace {

struct Pellets {
    TileSet small;
    TileSet mega;
};

Pellets pellets_of(const Grid& grid) {
    Pellets p;
    fill_pellets(grid, p.small, p.mega);
    return p;
}

}  // namespace

TEST(TileSet, InsertEraseAndSize) {
    TileSet set;
    EXPECT_TRUE(set.empty());
    set.insert({3, 4});
    // A repeated insert adds nothing, while (4, 3) is a different tile from (3, 4), so the size is
    // 2.
    set.insert({3, 4});
    set.insert({4, 3});
    EXPECT_EQ(set.size(), 2);
    EXPECT_TRUE(set.contains({3, 4}));
    EXPECT_TRUE(set.erase({3, 4}));
    EXPECT_FALSE(set.erase({3, 4}));
    EXPECT_FALSE(set.contains({3, 4}));
    EXPECT_EQ(set.size(), 1);
}

TEST(TileSet, TilesOutsideTheMazeAreNeverMembers) {
    TileSet set;
    // One tile past each edge of the COLS by ROWS maze. Inserting it has no effect, and the set is
    // still empty at the end.
    for (Tile t : {Tile{-1, 0}, Tile{COLS, 0}, Tile{0, -1}, Tile{0, ROWS}}) {
        set.insert(t);
        EXPECT_FALSE(set.contains(t));
        EXPECT_FALSE(set.erase(t));
    }
    EXPECT_TRUE(set.empty());
}

TEST(TileSet, CopyIsIndependent) {
    TileSet a;
    a.insert({1, 1});
    TileSet b = a;
    a.erase({1, 1});
    EXPECT_TRUE(b.contains({1, 1}));
    EXPECT_FALSE(a == b);
}

TEST(FillPellets, HoldsEverySmallAndMegaCheesecakeOfTheMaze) {
    const Grid grid = make_maze(COLS, ROWS);
    const Pellets p = pellets_of(grid);
    // This counts the whole maze, including the 42 small pellets in pockets that cannot be reached
    // from the start tile.
    EXPECT_EQ(p.small.size(), 330);
    EXPECT_EQ(p.mega.size(), 4);
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLS; ++x) {
            const char c = grid.cell({x, y});
            EXPECT_EQ(p.small.contains({x, y}), c == '.') << "at (" << x << ", " << y << ")";
            EXPECT_EQ(p.mega.contains({x, y}), c == 'O') << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(FillPellets, MembershipOfNamedTiles) {
    const Pellets p = pellets_of(make_maze(COLS, ROWS));
    struct Case {
        Tile tile;
        bool small;
        bool mega;
    };
    // (12, 9) and (15, 11) are corners of the blank center box and belong to neither set; (16, 9)
    // to (16, 11), just right of it, hold small pellets.
    const Case cases[] = {
        {{2, 2}, false, true},      {{25, 2}, false, true},       {{2, 18}, false, true},   {{25, 18}, false, true},
        {START_TILE, false, false}, {GHOST_CENTER, false, false}, {{15, 18}, false, false}, {{15, 19}, true, false},
        {{16, 9}, true, false},     {{16, 10}, true, false},      {{16, 11}, true, false},  {{12, 9}, false, false},
        {{15, 11}, false, false},   {{0, 0}, false, false},       {{1, 1}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.small.contains(c.tile), c.small) << "at (" << c.tile.x << ", " << c.tile.y << ")";
        EXPECT_EQ(p.mega.contains(c.tile), c.mega) << "at (" << c.tile.x << ", " << c.tile.y << ")";
    }
}

TEST(FillPellets, StartsFromEmptySets) {
    TileSet small;
    TileSet mega;
    // (0, 0) is wall and (14, 10) is blank, so filling adds neither. If old content stayed, the
    // sizes would be 331 and 5.
    small.insert({0, 0});
    mega.insert({14, 10});
    fill_pellets(make_maze(COLS, ROWS), small, mega);
    EXPECT_FALSE(small.contains({0, 0}));
    EXPECT_FALSE(mega.contains({14, 10}));
    EXPECT_EQ(small.size(), 330);
    EXPECT_EQ(mega.size(), 4);
}

TEST(FillPellets, EatingLeavesTheCellUnchanged) {
    const Grid grid = make_maze(COLS, ROWS);
    Pellets p = pellets_of(grid);
    EXPECT_TRUE(p.small.erase({1, 1}));
    EXPECT_FALSE(p.small.contains({1, 1}));
    EXPECT_EQ(p.small.size(), 329);
    EXPECT_EQ(grid.cell({1, 1}), '.');
    EXPECT_EQ(grid, make_maze(COLS, ROWS));
}
