/*
 * Checks the grid type and the maze that make_maze builds for COLS by ROWS cells. A drawn picture
 * fixes each cell, and further tests derive counts, symmetry, wall rows and connected regions from
 * a freshly built maze, so a failure also shows which property broke. Two helpers do the scanning:
 * one tallies a cell character, the other gathers the open tiles connected to a starting tile. In
 * this alphabet '#' is wall, while '.', 'O' and ' ' are open.
 */
#include "world/grid.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/grid_text.h"
#include "world/world_constants.h"

using namespace world;

namespace {

// Indexed [y][x] with row 0 at the top. The 21 strings must be 28 characters long, because the
// comparison below indexes them without a bounds check.
const std::array<std::string, 21> MAZE_PICTURE = {
    "############################", "#..........................#", "#.O.#...#...#..#...#...#.O.#",
    "#..........................#", "#..######################..#", "#...#...#...#..#...#...#...#",
    "#...#...#...#..#...#...#...#", "#...#...#...#..#...#...#...#", "#..######################..#",
    "#...........    ...........#", "#...#...#...    ...#...#...#", "#...#...#...    ...#...#...#",
    "#..######################..#", "#...#...#...#..#...#...#...#", "#...#...#...#..#...#...#...#",
    "#..........................#", "#..######################..#", "#...#...#...#..#...#...#...#",
    "#.O.#...#...#  #...#...#.O.#", "#............  ............#", "############################",
};

// Every open tile reachable from `from` through open 4-neighbors.
std::vector<Tile> flood(const Grid& grid, Tile from) {
    // One flag per cell, row by row: tile (14, 18) in a grid 28 wide has index 18 * 28 + 14 = 518.
    std::vector<bool> seen(static_cast<std::size_t>(grid.width() * grid.height()), false);
    std::vector<Tile> region;
    std::vector<Tile> todo{from};
    while (!todo.empty()) {
        const Tile t = todo.back();
        todo.pop_back();
        // This test must come before the index is computed. Tiles beyond the border are pushed
        // too, and is_open rejects them, which keeps i inside seen. A start tile that is not open
        // gives an empty region.
        if (!grid.is_open(t)) continue;
        const auto i = static_cast<std::size_t>(t.y * grid.width() + t.x);
        // A tile can be pushed by several neighbors before it is popped, so repeats are dropped
        // here and region.size() counts distinct tiles.
        if (seen[i]) continue;
        seen[i] = true;
        region.push_back(t);
        for (Tile step : {Tile{0, -1}, Tile{-1, 0}, Tile{1, 0}, Tile{0, 1}}) todo.push_back(t + step);
    }
    return region;
}

int count_cells(const Grid& grid, char c) {
    int n = 0;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) n += grid.cell({x, y}) == c;
    }
    return n;
}

}  // namespace

TEST(Grid, ConstructorFillsEveryCell) {
    const Grid grid(5, 3, '.');
    EXPECT_EQ(grid.width(), 5);
    EXPECT_EQ(grid.height(), 3);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(row_text(grid, y), ".....");
}

TEST(Grid, RowsOutsideTheGridAreEmpty) {
    const Grid grid(5, 3, '.');
    EXPECT_EQ(row_text(grid, -1), "");
    EXPECT_EQ(row_text(grid, 3), "");
}

TEST(Grid, TilesOutsideAreNeitherWallNorOpen) {
    const Grid grid(4, 4, '.');
    // One tile past each edge of the 4 by 4 grid. Since these are neither wall nor open, !is_wall
    // is no substitute for is_open.
    for (Tile t : {Tile{-1, 0}, Tile{4, 0}, Tile{0, -1}, Tile{0, 4}}) {
        EXPECT_FALSE(grid.is_open(t)) << t.x << "," << t.y;
        EXPECT_FALSE(grid.is_wall(t)) << t.x << "," << t.y;
    }
}

TEST(MakeMaze, MatchesThePictureCellByCell) {
    const Grid grid = make_maze(COLS, ROWS);
    // ASSERT ends the test on a wrong size, before the loops rely on these dimensions.
    ASSERT_EQ(grid.width(), 28);
    ASSERT_EQ(grid.height(), 21);
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLS; ++x) {
            EXPECT_EQ(grid.cell({x, y}), MAZE_PICTURE[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(MakeMaze, CountsEachKindOfCell) {
    const Grid grid = make_maze(COLS, ROWS);
    // The four counts add up to 588 = 28 * 21, so no cell holds another character.
    EXPECT_EQ(count_cells(grid, '#'), 238);
    EXPECT_EQ(count_cells(grid, '.'), 330);
    EXPECT_EQ(count_cells(grid, 'O'), 4);
    EXPECT_EQ(count_cells(grid, ' '), 16);
}

TEST(MakeMaze, SecondCallGivesAnIdenticalGrid) { EXPECT_EQ(make_maze(COLS, ROWS), make_maze(COLS, ROWS)); }

TEST(MakeMaze, IsMirrorSymmetric) {
    const Grid grid = make_maze(COLS, ROWS);
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLS; ++x) {
            // Column x pairs with 27 - x: in row 9 the blank at 12 mirrors the one at 15.
            EXPECT_EQ(grid.cell({x, y}), grid.cell({COLS - 1 - x, y})) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(MakeMaze, FixedTilesHoldTheirCells) {
    const Grid grid = make_maze(COLS, ROWS);
    struct Case {
        Tile tile;
        char cell;
    };
    const Case cases[] = {
        {START_TILE, ' '}, {GHOST_CENTER, ' '}, {{14, 9}, ' '},  {{13, 9}, ' '},  {{15, 9}, ' '},  {{14, 11}, ' '},
        {{15, 18}, '#'},   {{15, 19}, '.'},     {{16, 9}, '.'},  {{16, 10}, '.'}, {{16, 11}, '.'}, {{2, 2}, 'O'},
        {{25, 2}, 'O'},    {{2, 18}, 'O'},      {{25, 18}, 'O'}, {{13, 8}, '#'},  {{14, 8}, '#'},  {{15, 8}, '#'},
    };
    // Pins both constants to literal coordinates, since the table above uses them by name.
    EXPECT_EQ(START_TILE, (Tile{14, 18}));
    EXPECT_EQ(GHOST_CENTER, (Tile{14, 10}));
    for (const Case& c : cases) {
        EXPECT_EQ(grid.cell(c.tile), c.cell) << "at (" << c.tile.x << ", " << c.tile.y << ")";
    }
}

TEST(MakeMaze, BlankCellsAreTheCenterBoxAndTheStartArea) {
    const Grid grid = make_maze(COLS, ROWS);
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLS; ++x) {
            // The box has 4 * 3 = 12 cells and the start area 2 * 2 = 4, together the 16 blanks
            // counted above.
            const bool box = x >= 12 && x <= 15 && y >= 9 && y <= 11;
            const bool start_area = x >= 13 && x <= 14 && y >= 18 && y <= 19;
            EXPECT_EQ(grid.cell({x, y}) == ' ', box || start_area) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(MakeMaze, HorizontalWallRowsOpenOnlyAtTheSides) {
    const Grid grid = make_maze(COLS, ROWS);
    // These rows can be crossed only in columns 1, 2, 25 and 26, which is how rows 4 and 8 seal
    // the pockets between them.
    for (int y : {4, 8, 12, 16}) {
        for (int x = 0; x < COLS; ++x) {
            const bool side = x == 1 || x == 2 || x == 25 || x == 26;
            EXPECT_EQ(grid.is_open({x, y}), side) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(MakeMaze, StartRegionHolds308OpenCells) {
    const Grid grid = make_maze(COLS, ROWS);
    const std::vector<Tile> region = flood(grid, START_TILE);
    // 308 = 16 blank + 288 small + 4 mega. The other 42 of the 330 small cells lie in the closed
    // pockets tested below.
    EXPECT_EQ(region.size(), 308U);
    int blank = 0, small = 0, mega = 0;
    bool has_center = false;
    for (Tile t : region) {
        blank += grid.cell(t) == ' ';
        small += grid.cell(t) == '.';
        mega += grid.cell(t) == 'O';
        has_center = has_center || t == GHOST_CENTER;
    }
    EXPECT_EQ(blank, 16);
    EXPECT_EQ(small, 288);
    EXPECT_EQ(mega, 4);
    EXPECT_TRUE(has_center);
}

TEST(MakeMaze, FivePocketsAreClosedOff) {
    const Grid grid = make_maze(COLS, ROWS);
    struct Pocket {
        int x0, x1;
        std::size_t cells;
    };
    // x0 and x1 are the first and last column. The pockets span rows 5 to 7, so three columns give
    // 9 cells and the middle pocket, two columns wide, gives 6.
    const Pocket pockets[] = {{5, 7, 9}, {9, 11, 9}, {13, 14, 6}, {16, 18, 9}, {20, 22, 9}};
    std::size_t total = 0;
    for (const Pocket& p : pockets) {
        const std::vector<Tile> region = flood(grid, {p.x0, 5});
        EXPECT_EQ(region.size(), p.cells) << "pocket at column " << p.x0;
        for (Tile t : region) {
            EXPECT_TRUE(t.x >= p.x0 && t.x <= p.x1 && t.y >= 5 && t.y <= 7) << t.x << "," << t.y;
            EXPECT_EQ(grid.cell(t), '.');
        }
        total += region.size();
    }
    EXPECT_EQ(total, 42U);
}

TEST(MakeMaze, SideColumnsOfRowsFiveToSevenAreNotPockets) {
    const Grid grid = make_maze(COLS, ROWS);
    const std::vector<Tile> region = flood(grid, START_TILE);
    // Columns 3 and 24 are walled off above and below, but they connect sideways to columns 2 and
    // 25, which are open in rows 4 and 8.
    for (Tile t : {Tile{1, 5}, Tile{3, 7}, Tile{24, 5}, Tile{26, 7}}) {
        bool found = false;
        for (Tile r : region) found = found || r == t;
        EXPECT_TRUE(found) << t.x << "," << t.y;
    }
}
