#include "world/player.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "world/grid.h"
#include "world/world_constants.h"

using namespace world;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kStep = PLAYER_SPEED_TPS * kFrame;  // 7/60 of a tile
constexpr double kEps = 1e-9;

constexpr Vec kNone{0, 0};
constexpr Vec kLeft{-1, 0};
constexpr Vec kRight{1, 0};
constexpr Vec kUp{0, -1};
constexpr Vec kDown{0, 1};

const Grid& maze() {
    static const Grid grid = make_maze(COLS, ROWS);
    return grid;
}

// A stretch of play: optionally a new wanted direction, then `updates`
// frames of `dt`, after which she must be at `pos` going `dir`.
struct Stretch {
    std::optional<Vec> want;
    int updates;
    double dt;
    Vec pos;
    Vec dir;
};

struct Scenario {
    std::string name;
    Vec start;
    Vec start_dir;
    std::vector<Stretch> stretches;
};

Player placed(Vec pos, Vec dir) {
    Player p(START_TILE.x, START_TILE.y);
    p.pos = pos;
    p.tile = tile_of(pos);
    p.dir = dir;
    return p;
}

void play(const Scenario& run) {
    SCOPED_TRACE(run.name);
    Player p = placed(run.start, run.start_dir);
    int frame = 0;
    for (const Stretch& s : run.stretches) {
        if (s.want) p.set_next_dir(s.want->x, s.want->y);
        for (int i = 0; i < s.updates; ++i) p.update(s.dt, maze());
        frame += s.updates;
        SCOPED_TRACE("after update " + std::to_string(frame));
        EXPECT_NEAR(p.pos.x, s.pos.x, kEps);
        EXPECT_NEAR(p.pos.y, s.pos.y, kEps);
        EXPECT_EQ(p.dir, s.dir);
        EXPECT_EQ(p.tile, tile_of(p.pos));
    }
}

}  // namespace

TEST(Player, StartsStandingOnTheCenterOfHerTile) {
    const Player p(14, 18);
    EXPECT_EQ(p.tile, (Tile{14, 18}));
    EXPECT_EQ(p.pos, (Vec{14.5, 18.5}));
    EXPECT_EQ(p.dir, kNone);
    EXPECT_EQ(p.next_dir, kNone);
    EXPECT_EQ(p.speed_tps, PLAYER_SPEED_TPS);
    EXPECT_EQ(p.lives, LIVES);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.anim_timer, 0);
    EXPECT_FALSE(p.powered);
    EXPECT_EQ(p.power_timer, 0);
}

TEST(Player, SetNextDirReplacesOnlyTheWantedDirection) {
    Player p(14, 18);
    p.set_next_dir(-1, 0);
    p.set_next_dir(0, 1);
    EXPECT_EQ(p.next_dir, kDown);
    EXPECT_EQ(p.dir, kNone);
    EXPECT_EQ(p.pos, (Vec{14.5, 18.5}));
}

TEST(Player, StopsShortOfWallsWithoutSnapping) {
    const Scenario runs[] = {
        {"left from the start tile",
         {14.5, 18.5},
         kNone,
         {{kLeft, 12, kFrame, {13.1, 18.5}, kLeft},
          {std::nullopt, 1, kFrame, {13.1, 18.5}, kNone},
          {std::nullopt, 30, kFrame, {13.1, 18.5}, kNone}}},
        {"up from the start tile",
         {14.5, 18.5},
         kNone,
         {{kUp, 12, kFrame, {14.5, 17.1}, kUp},
          {std::nullopt, 1, kFrame, {14.5, 17.1}, kNone},
          {std::nullopt, 30, kFrame, {14.5, 17.1}, kNone}}},
    };
    for (const Scenario& run : runs) play(run);
}

TEST(Player, TurnsWhenThePointAheadIsOpen) {
    const double off_line = 12.5 - 5 * kStep;  // about 11.917
    const Scenario runs[] = {
        // In column 12 the tile above is wall; the update that begins at
        // x ~ 12.033 still refuses and carries her into column 11.
        {"off the center line",
         {12.5, 19.5},
         kLeft,
         {{kUp, 4, kFrame, {12.5 - 4 * kStep, 19.5}, kLeft},
          {std::nullopt, 1, kFrame, {off_line, 19.5}, kLeft},
          {std::nullopt, 1, kFrame, {off_line, 19.5 - kStep}, kUp},
          {std::nullopt, 20, kFrame, {off_line, 17.05}, kUp},
          {std::nullopt, 1, kFrame, {off_line, 17.05}, kNone}}},
        // 0.6 ahead of x = 14.05 is still her own tile, so the turn is taken
        // although (15, 14) is wall.
        {"toward a wall from near the tile edge",
         {14.05, 14.5},
         kUp,
         {{kRight, 8, kFrame, {14.05 + 8 * kStep, 14.5}, kRight},
          {std::nullopt, 1, kFrame, {14.05 + 8 * kStep, 14.5}, kNone},
          {std::nullopt, 10, kFrame, {14.05 + 8 * kStep, 14.5}, kNone}}},
        {"toward a wall from the tile center",
         {14.5, 14.5},
         kUp,
         {{kRight, 1, kFrame, {14.5, 14.5 - kStep}, kUp},
          {std::nullopt, 11, kFrame, {14.5, 13.1}, kUp},
          {std::nullopt, 1, kFrame, {14.5, 13.1}, kNone}}},
        // Up is wanted once and never again; she turns in column 18, the
        // first one whose tile in row 18 is open.
        {"the wanted direction persists",
         {19.5, 19.5},
         kLeft,
         {{kUp, 5, kFrame, {19.5 - 5 * kStep, 19.5}, kLeft},
          {std::nullopt, 1, kFrame, {19.5 - 5 * kStep, 19.5 - kStep}, kUp}}},
        {"her own column counts", {18.5, 19.5}, kRight, {{kUp, 1, kFrame, {18.5, 19.5 - kStep}, kUp}}},
    };
    for (const Scenario& run : runs) play(run);
}

TEST(Player, ReversalWaitsUntilThePointBehindLeavesTheWall) {
    // Standing 0.4 short of a tile center after running into a wall, as left
    // and up from the start tile leave her.
    const double stand = 14.5 - 12 * kStep;    // 13.1
    const double stand_y = 18.5 - 12 * kStep;  // 17.1
    const Scenario runs[] = {
        {"left again after starting right",
         {stand, 18.5},
         kNone,
         {{kRight, 1, kFrame, {stand + kStep, 18.5}, kRight},
          // Refused at 13.217, 13.333, 13.45 and 13.567: 0.6 behind is (12, 18).
          {kLeft, 4, kFrame, {stand + 5 * kStep, 18.5}, kRight},
          // Accepted at 13.683.
          {std::nullopt, 1, kFrame, {stand + 4 * kStep, 18.5}, kLeft}}},
        {"up again after starting down",
         {14.5, stand_y},
         kNone,
         {{kDown, 1, kFrame, {14.5, stand_y + kStep}, kDown},
          {kUp, 4, kFrame, {14.5, stand_y + 5 * kStep}, kDown},
          {std::nullopt, 1, kFrame, {14.5, stand_y + 4 * kStep}, kUp}}},
    };
    for (const Scenario& run : runs) play(run);
}

TEST(Player, ZeroFrameTimeMovesNothingButMayTurn) {
    const Scenario runs[] = {
        {"standing, left wanted", {14.5, 18.5}, kNone, {{kLeft, 3, 0.0, {14.5, 18.5}, kLeft}}},
        {"moving up, wall to the right", {14.5, 14.5}, kUp, {{kRight, 3, 0.0, {14.5, 14.5}, kUp}}},
        {"moving, nothing wanted", {14.5, 14.5}, kUp, {{std::nullopt, 3, 0.0, {14.5, 14.5}, kUp}}},
    };
    for (const Scenario& run : runs) play(run);
}

TEST(Player, LongStepsTestOnlyTheTileTheyEndIn) {
    const Scenario runs[] = {
        {"crossing a wall", {13.5, 18.5}, kLeft, {{std::nullopt, 1, 0.25, {11.75, 18.5}, kLeft}}},
        // Wrapped to the right border, then taken back past the grid's edge;
        // the next wrap puts her inside the left border for good.
        {"leaving on the left",
         {1.65, 19.5},
         kLeft,
         {{std::nullopt, 1, 0.25, {28.75, 19.5}, kNone},
          {std::nullopt, 1, 0.25, {0, 19.5}, kNone},
          {kLeft, 2, 0.25, {0, 19.5}, kNone},
          {kRight, 2, 0.25, {0, 19.5}, kNone},
          {kUp, 2, 0.25, {0, 19.5}, kNone},
          {kDown, 2, 0.25, {0, 19.5}, kNone}}},
        {"leaving on the right",
         {26.35, 19.5},
         kRight,
         {{std::nullopt, 1, 0.25, {-1.75, 19.5}, kNone},
          {std::nullopt, 1, 0.25, {27, 19.5}, kNone},
          {kLeft, 1, kFrame, {27 - kStep, 19.5}, kLeft}}},
        {"leaving at the bottom",
         {5.5, 19.5},
         kDown,
         {{std::nullopt, 1, 0.25, {5.5, 21.25}, kDown},
          {kLeft, 1, 0.25, {5.5, 23.0}, kDown},
          {kUp, 1, 0.25, {5.5, 24.75}, kDown}}},
        {"leaving at the top",
         {5.5, 1.5},
         kUp,
         {{std::nullopt, 1, 0.4, {5.5, -1.3}, kUp},
          {kRight, 1, 0.4, {5.5, -4.1}, kUp},
          {kDown, 1, 0.4, {5.5, -6.9}, kUp}}},
        // Ending between -1 and 0 is row 0, the border wall.
        {"too short to leave at the top", {5.5, 1.5}, kUp, {{std::nullopt, 1, 0.25, {5.5, 1.5}, kNone}}},
    };
    for (const Scenario& run : runs) play(run);
}

TEST(Player, LongStepsLandInTheExpectedTiles) {
    struct Case {
        Vec start;
        Vec dir;
        double dt;
        Tile tile;
    };
    const Case cases[] = {
        {{13.5, 18.5}, kLeft, 0.25, {11, 18}},   {{1.65, 19.5}, kLeft, 0.25, {28, 19}},
        {{26.35, 19.5}, kRight, 0.25, {-1, 19}}, {{5.5, 19.5}, kDown, 0.25, {5, 21}},
        {{5.5, 1.5}, kUp, 0.4, {5, -1}},
    };
    for (const Case& c : cases) {
        Player p = placed(c.start, c.dir);
        p.update(c.dt, maze());
        EXPECT_EQ(p.tile, c.tile) << "from (" << c.start.x << ", " << c.start.y << ")";
    }
}

TEST(Player, ShortStepsNeverEndInAWallOrLeaveTheGrid) {
    std::mt19937 gen(12345);
    const Vec dirs[] = {kLeft, kRight, kUp, kDown};
    const double dts[] = {0.001, 0.016, kFrame, 0.033, 0.1, 0.142};
    Player p(START_TILE.x, START_TILE.y);
    for (int i = 0; i < 20000; ++i) {
        if (i % 9 == 0) {
            const Vec d = dirs[gen() % 4];
            p.set_next_dir(d.x, d.y);
        }
        p.update(dts[gen() % 6], maze());
        ASSERT_TRUE(maze().is_open(p.tile)) << "update " << i << " at (" << p.pos.x << ", " << p.pos.y << ")";
        ASSERT_EQ(p.tile, tile_of(p.pos));
    }
}

TEST(Player, PowerRunsOutInTheUpdateThatReachesEightSeconds) {
    const double dts[] = {kFrame, 0.016, 0.033, 0.1, 0.25};
    for (double dt : dts) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Player p(14, 18);
        p.powered = true;
        p.power_timer = 8.0;
        double before = p.power_timer;
        int updates = 0;
        while (p.powered && updates < 10000) {
            before = p.power_timer;
            p.update(dt, maze());
            ++updates;
        }
        ASSERT_FALSE(p.powered);
        EXPECT_GT(before, 0);
        EXPECT_LE(p.power_timer, 0);
        EXPECT_GT(p.power_timer, -dt);
        EXPECT_NEAR(updates * dt, 8.0, dt);

        const double left = p.power_timer;
        for (int i = 0; i < 10; ++i) p.update(dt, maze());
        EXPECT_EQ(p.power_timer, left);
        EXPECT_FALSE(p.powered);
    }
}

TEST(Player, UnpoweredTimerStandsStill) {
    Player p(14, 18);
    for (int i = 0; i < 100; ++i) p.update(kFrame, maze());
    EXPECT_EQ(p.power_timer, 0);
    EXPECT_FALSE(p.powered);
}

TEST(Player, AnimationClockAddsEveryFrameTime) {
    const double dts[] = {kFrame, 0.0, 0.25, 0.016, 0.0, 0.4};
    Player p(14, 18);
    p.set_next_dir(-1, 0);
    double sum = 0;
    for (double dt : dts) {
        p.update(dt, maze());
        sum += dt;
        EXPECT_DOUBLE_EQ(p.anim_timer, sum);
    }
}

TEST(Player, UpdateLeavesTheWantedDirectionAndCounters) {
    Player p(14, 18);
    p.set_next_dir(0, -1);
    p.score = 120;
    p.lives = 2;
    for (int i = 0; i < 40; ++i) p.update(kFrame, maze());
    EXPECT_EQ(p.next_dir, kUp);
    EXPECT_EQ(p.score, 120);
    EXPECT_EQ(p.lives, 2);
}
