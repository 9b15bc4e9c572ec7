#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <ostream>
#include <vector>

#include "support/allocation_counter.h"
#include "world/astar_counted.h"
#include "world/grid.h"
#include "world/path.h"
#include "world/world_constants.h"

using namespace world;

void PrintTo(Tile t, std::ostream* os) { *os << "(" << t.x << ", " << t.y << ")"; }

namespace {

constexpr int NO_CAP = 10000;

std::vector<Tile> tiles_of(const Path& p) { return {p.begin(), p.end()}; }

struct Search {
    std::vector<Tile> path;
    int visited;
};

Search search(Tile start, Tile goal, const Grid& grid, int max_nodes = NO_CAP) {
    int visited = -1;
    const Path p = astar_counted(start, goal, grid, max_nodes, visited);
    return {tiles_of(p), visited};
}

// Breadth-first step counts from one tile, -1 where it cannot be reached.
std::vector<int> steps_from(const Grid& grid, Tile from) {
    std::vector<int> steps(static_cast<std::size_t>(grid.width() * grid.height()), -1);
    auto at = [&](Tile t) -> int& { return steps[static_cast<std::size_t>(t.y * grid.width() + t.x)]; };
    std::deque<Tile> todo{from};
    at(from) = 0;
    while (!todo.empty()) {
        const Tile t = todo.front();
        todo.pop_front();
        for (Tile n : neighbors(t, grid)) {
            if (at(n) < 0) {
                at(n) = at(t) + 1;
                todo.push_back(n);
            }
        }
    }
    return steps;
}

// Every tile open, each a 4-neighbor of the one before, the first next to start.
bool is_walk(const std::vector<Tile>& path, Tile start, const Grid& grid) {
    Tile prev = start;
    for (Tile t : path) {
        if (!grid.is_open(t) || tile_distance(prev, t) != 1) return false;
        prev = t;
    }
    return true;
}

const std::vector<Tile> TO_TOP_RIGHT = {
    {14, 9}, {15, 9}, {16, 9}, {17, 9}, {18, 9}, {19, 9}, {20, 9}, {21, 9}, {22, 9}, {23, 9}, {24, 9},
    {25, 9}, {25, 8}, {25, 7}, {25, 6}, {25, 5}, {25, 4}, {25, 3}, {25, 2}, {25, 1}, {26, 1},
};
const std::vector<Tile> TO_TOP_LEFT = {
    {13, 10}, {12, 10}, {11, 10}, {10, 10}, {9, 10}, {9, 9}, {8, 9}, {7, 9}, {6, 9}, {5, 9}, {4, 9},
    {3, 9},   {2, 9},   {1, 9},   {1, 8},   {1, 7},  {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1},
};
const std::vector<Tile> TO_BOTTOM_RIGHT = {
    {15, 10}, {16, 10}, {17, 10}, {18, 10}, {18, 9},  {19, 9},  {20, 9},  {21, 9},
    {22, 9},  {23, 9},  {24, 9},  {24, 10}, {24, 11}, {25, 11}, {25, 12}, {25, 13},
    {25, 14}, {25, 15}, {25, 16}, {25, 17}, {25, 18}, {25, 19}, {26, 19},
};
const std::vector<Tile> TO_BOTTOM_LEFT = {
    {13, 10}, {12, 10}, {11, 10}, {10, 10}, {9, 10}, {9, 9},  {8, 9},  {7, 9},  {6, 9},  {5, 9},  {4, 9},  {3, 9},
    {2, 9},   {1, 9},   {1, 10},  {1, 11},  {1, 12}, {1, 13}, {1, 14}, {1, 15}, {1, 16}, {1, 17}, {1, 18}, {1, 19},
};

class AstarOnMaze : public ::testing::Test {
protected:
    Grid grid = make_maze(COLS, ROWS);
};

}  // namespace

TEST_F(AstarOnMaze, GhostCenterToEachCorner) {
    struct Case {
        Tile goal;
        const std::vector<Tile>* expected;
    };
    const Case cases[] = {
        {{26, 1}, &TO_TOP_RIGHT},
        {{1, 1}, &TO_TOP_LEFT},
        {{26, 19}, &TO_BOTTOM_RIGHT},
        {{1, 19}, &TO_BOTTOM_LEFT},
    };
    const std::vector<int> steps = steps_from(grid, GHOST_CENTER);
    for (const Case& c : cases) {
        EXPECT_EQ(tiles_of(astar(GHOST_CENTER, c.goal, grid)), *c.expected)
            << "to (" << c.goal.x << ", " << c.goal.y << ")";
        // Each expected path is a walk as short as a breadth-first search finds.
        EXPECT_TRUE(is_walk(*c.expected, GHOST_CENTER, grid));
        EXPECT_EQ(static_cast<int>(c.expected->size()), steps[static_cast<std::size_t>(c.goal.y * COLS + c.goal.x)]);
    }
}

TEST_F(AstarOnMaze, GhostStartTilesToTheirCorners) {
    struct Case {
        Tile start, goal;
        std::size_t steps;
        std::vector<Tile> first_three;
    };
    const Case cases[] = {
        {{14, 9}, {26, 1}, 20, {{15, 9}, {16, 9}, {17, 9}}},
        {{13, 9}, {1, 1}, 20, {{12, 9}, {11, 9}, {10, 9}}},
        {{15, 9}, {26, 19}, 21, {{16, 9}, {17, 9}, {18, 9}}},
        {{14, 11}, {1, 19}, 25, {{13, 11}, {12, 11}, {11, 11}}},
    };
    for (const Case& c : cases) {
        const std::vector<Tile> path = tiles_of(astar(c.start, c.goal, grid));
        ASSERT_EQ(path.size(), c.steps) << "from (" << c.start.x << ", " << c.start.y << ")";
        EXPECT_EQ(std::vector<Tile>(path.begin(), path.begin() + 3), c.first_three);
        EXPECT_EQ(path.back(), c.goal);
        EXPECT_TRUE(is_walk(path, c.start, grid));
    }
}

TEST_F(AstarOnMaze, TiesPreferSmallerXThenY) {
    // Toward (26, 1), (14, 9) and (15, 10) tie at 21: the smaller x wins, and
    // then (15, 9) beats (15, 10) on y.
    const std::vector<Tile> up = tiles_of(astar(GHOST_CENTER, {26, 1}, grid));
    ASSERT_GE(up.size(), 2U);
    EXPECT_EQ(up[0], (Tile{14, 9}));
    EXPECT_EQ(up[1], (Tile{15, 9}));
    // Toward (26, 19), (14, 11) comes out first, yet the path keeps to row 10.
    const std::vector<Tile> down = tiles_of(astar(GHOST_CENTER, {26, 19}, grid));
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down[0], (Tile{15, 10}));
}

TEST(Astar, TiesPreferSmallerXThenYOnOpenFloor) {
    const Grid open(3, 3, '.');
    Search s = search({0, 0}, {2, 2}, open);
    EXPECT_EQ(s.path, (std::vector<Tile>{{0, 1}, {0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(s.visited, 9);
    s = search({2, 2}, {0, 0}, open);
    EXPECT_EQ(s.path, (std::vector<Tile>{{1, 2}, {0, 2}, {0, 1}, {0, 0}}));
}

TEST_F(AstarOnMaze, EmptyResults) {
    struct Case {
        Tile start, goal;
        int visited;  // -1: not checked
    };
    const Case cases[] = {
        {GHOST_CENTER, {6, 6}, 326},  // pocket: 308 tiles and 18 lowered costs
        {{6, 6}, {1, 1}, 9},          // out of pocket 1
        {{30, 5}, {1, 1}, 1},         // outside the grid: no neighbors
        {GHOST_CENTER, {0, 0}, -1},   // wall goal
        {GHOST_CENTER, {14, 8}, -1},  // the lid
        {GHOST_CENTER, {-3, 25}, -1},
        {GHOST_CENTER, {40, 1}, -1},
        {{27, 20}, {30, 30}, 0},  // clamped onto the start: no search
        {GHOST_CENTER, GHOST_CENTER, 0},
        {{1, 1}, {-5, -5}, -1},
    };
    for (const Case& c : cases) {
        const Search s = search(c.start, c.goal, grid);
        EXPECT_TRUE(s.path.empty()) << "(" << c.start.x << ", " << c.start.y << ") to (" << c.goal.x << ", " << c.goal.y
                                    << ")";
        if (c.visited >= 0) {
            EXPECT_EQ(s.visited, c.visited) << "(" << c.start.x << ", " << c.start.y << ")";
        }
    }
}

TEST(Astar, ClampsTheGoalIntoTheGrid) {
    // On floor without border walls a clamped goal can be reached.
    const Grid open(28, 21, '.');
    struct Case {
        Tile goal, clamped;
    };
    const Case cases[] = {
        {{-3, 25}, {0, 20}}, {{40, 1}, {27, 1}}, {{30, 30}, {27, 20}}, {{-1, -1}, {0, 0}}, {{5, -7}, {5, 0}},
    };
    for (const Case& c : cases) {
        const Search s = search(GHOST_CENTER, c.goal, open);
        ASSERT_FALSE(s.path.empty()) << "goal (" << c.goal.x << ", " << c.goal.y << ")";
        EXPECT_EQ(s.path.back(), c.clamped);
        EXPECT_EQ(static_cast<int>(s.path.size()), tile_distance(GHOST_CENTER, c.clamped));
        EXPECT_EQ(s.path, tiles_of(astar(GHOST_CENTER, c.clamped, open)));
    }
}

TEST(Astar, StartOutsideTheGridEntersLikeAnyStart) {
    const Grid open(5, 5, '.');
    struct Case {
        Tile start, goal;
        std::vector<Tile> expected;
    };
    const Case cases[] = {
        {{-1, 2}, {2, 2}, {{0, 2}, {1, 2}, {2, 2}}},
        {{5, 0}, {4, 2}, {{4, 0}, {4, 1}, {4, 2}}},
        {{2, 5}, {2, 4}, {{2, 4}}},
        {{-1, -1}, {0, 0}, {}},  // only diagonal to the grid: no neighbors
        {{100, 100}, {2, 2}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiles_of(astar(c.start, c.goal, open)), c.expected)
            << "from (" << c.start.x << ", " << c.start.y << ")";
    }
}

TEST_F(AstarOnMaze, StartInsideAWallIsExpandedLikeAnyTile) {
    EXPECT_EQ(tiles_of(astar({4, 5}, {1, 1}, grid)),
              (std::vector<Tile>{{3, 5}, {2, 5}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}}));
    EXPECT_EQ(tiles_of(astar({4, 5}, {6, 6}, grid)), (std::vector<Tile>{{5, 5}, {5, 6}, {6, 6}}));
}

TEST_F(AstarOnMaze, GoalNextToTheStart) {
    EXPECT_EQ(tiles_of(astar(GHOST_CENTER, {14, 9}, grid)), (std::vector<Tile>{{14, 9}}));
}

TEST_F(AstarOnMaze, CapStopsBeforeTestingTheEntry) {
    // The second entry taken out passes a cap of 1, but (14, 9) was discovered.
    Search s = search(GHOST_CENTER, {14, 9}, grid, 1);
    EXPECT_EQ(s.path, (std::vector<Tile>{{14, 9}}));
    EXPECT_EQ(s.visited, 2);

    s = search(GHOST_CENTER, {14, 9}, grid, 0);
    EXPECT_TRUE(s.path.empty());
    EXPECT_EQ(s.visited, 1);

    // Toward (26, 1) the uncapped search takes its entries out until the goal
    // comes out. A cap below that count stops it after cap + 1 entries; the
    // path survives once the cap lets the goal be discovered, which happens
    // while the last of its neighbors on the path is expanded, one entry
    // before the goal itself comes out.
    const Search uncapped = search(GHOST_CENTER, {26, 1}, grid);
    ASSERT_EQ(uncapped.path, TO_TOP_RIGHT);
    const int all = uncapped.visited;
    ASSERT_GE(all, static_cast<int>(TO_TOP_RIGHT.size()) + 1);  // at least the start and each step
    for (int cap = 1; cap <= all + 2; ++cap) {
        s = search(GHOST_CENTER, {26, 1}, grid, cap);
        EXPECT_EQ(s.visited, std::min(cap + 1, all)) << "max_nodes " << cap;
        if (cap >= all - 1) {
            EXPECT_EQ(s.path, TO_TOP_RIGHT) << "max_nodes " << cap;
        } else {
            EXPECT_TRUE(s.path.empty()) << "max_nodes " << cap;
        }
    }
    EXPECT_EQ(search(GHOST_CENTER, {26, 1}, grid, NO_CAP).visited, all);
}

TEST_F(AstarOnMaze, EveryPairGivesAShortestWalkWithinTheFixedBuffers) {
    // Walls included on both ends: a wall goal makes the search run dry,
    // which is where its queue grows longest. On the standard maze the search
    // keeps to its fixed buffers, so none of these searches allocates.
    long allocations = 0;
    for (int sy = 0; sy < ROWS; ++sy) {
        for (int sx = 0; sx < COLS; ++sx) {
            const Tile start{sx, sy};
            const std::vector<int> steps = steps_from(grid, start);
            for (int gy = 0; gy < ROWS; ++gy) {
                for (int gx = 0; gx < COLS; ++gx) {
                    const Tile goal{gx, gy};
                    Path found;
                    allocations += allocations_in([&] { found = astar(start, goal, grid); });
                    const Search s{tiles_of(found), 0};
                    ASSERT_TRUE(is_walk(s.path, start, grid));
                    const int shortest = grid.is_open(goal) ? steps[static_cast<std::size_t>(gy * COLS + gx)] : -1;
                    ASSERT_EQ(static_cast<int>(s.path.size()), std::max(shortest, 0))
                        << "(" << sx << ", " << sy << ") to (" << gx << ", " << gy << ")";
                    if (!s.path.empty()) {
                        ASSERT_EQ(s.path.back(), goal);
                    }
                }
            }
        }
    }
    EXPECT_EQ(allocations, 0);
}

TEST(Astar, GridsLargerThanTheMazeWork) {
    // Past the maze's size the maps, and here the queue too, outgrow their
    // fixed buffers.
    Grid split(120, 120, '.');
    for (int y = 0; y < 119; ++y) split.set({60, y}, '#');
    Search s = search({0, 0}, {119, 0}, split, 1 << 20);
    EXPECT_EQ(s.path.size(), 119U + 2 * 119U);
    EXPECT_TRUE(is_walk(s.path, {0, 0}, split));

    split.set({60, 119}, '#');
    s = search({0, 0}, {119, 0}, split, 1 << 20);
    EXPECT_TRUE(s.path.empty());
    EXPECT_GE(s.visited, 60 * 120);

    Grid wide(400, 400, '.');
    wide.set({399, 399}, '#');
    s = search({200, 200}, {399, 399}, wide, 1 << 20);
    EXPECT_TRUE(s.path.empty());
    EXPECT_GE(s.visited, 400 * 400 - 1);
    s = search({200, 200}, {398, 399}, wide, 1 << 20);
    EXPECT_EQ(s.path.size(), 198U + 199U);
    EXPECT_TRUE(is_walk(s.path, {200, 200}, wide));
}

TEST(Astar, OverlongPathKeepsItsFirstSteps) {
    const Grid corridor(Path::CAPACITY + 100, 1, '.');
    const Path p = astar({0, 0}, {Path::CAPACITY + 99, 0}, corridor);
    ASSERT_EQ(p.size(), static_cast<std::size_t>(Path::CAPACITY));
    EXPECT_EQ(p.front(), (Tile{1, 0}));
    EXPECT_EQ(p.back(), (Tile{Path::CAPACITY, 0}));
}

TEST(Astar, EmptyGridGivesNothing) {
    int visited = -1;
    EXPECT_TRUE(astar_counted({0, 0}, {1, 1}, Grid{}, NO_CAP, visited).empty());
    EXPECT_EQ(visited, 0);
}

TEST(Path, StopsGrowingAtItsCapacity) {
    Path p;
    for (int x = 0; x < Path::CAPACITY + 5; ++x) p.push_back({x, 0});
    EXPECT_EQ(p.size(), static_cast<std::size_t>(Path::CAPACITY));
    EXPECT_EQ(p.back(), (Tile{Path::CAPACITY - 1, 0}));
}

TEST(Path, ReverseTurnsTheOrderAround) {
    Path p;
    for (int x = 0; x < 5; ++x) p.push_back({x, 0});
    p.reverse();
    EXPECT_EQ(tiles_of(p), (std::vector<Tile>{{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}));
    Path empty;
    empty.reverse();
    EXPECT_TRUE(empty.empty());
}
