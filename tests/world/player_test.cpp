/*
 * Drives a player through the maze with repeated updates and checks her position, direction and
 * timers. Movement cases are scenarios: play() places her, then each stretch may set a wanted
 * direction, runs its updates and compares the result, on the same player throughout. The expected
 * values rest on two rules: a turn needs the point 0.6 ahead in the wanted direction to be open,
 * and a step is refused when it ends in a wall. Tiles above and below the grid are neither, so a
 * long step can carry her out there, where no turn is accepted.
 */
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

constexpr double FRAME = 1.0 / 60;
constexpr double STEP = PLAYER_SPEED_TPS * FRAME;  // 7/60 of a tile
// Positions are sums of many steps, so rounding adds up; they are compared within this margin.
constexpr double EPS = 1e-9;

constexpr Vec NONE{0, 0};
constexpr Vec LEFT{-1, 0};
constexpr Vec RIGHT{1, 0};
// y grows downward, so up is negative.
constexpr Vec UP{0, -1};
constexpr Vec DOWN{0, 1};

const Grid& maze() {
    // Built once and shared by the tests; being const, it stays the same whatever order they run
    // in.
    static const Grid grid = make_maze(COLS, ROWS);
    return grid;
}

// A stretch of play: optionally a new wanted direction, then `updates`
// frames of `dt`, after which she must be at `pos` going `dir`.
struct Stretch {
    // Without a value, the direction wanted earlier stays in force.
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
    // Derived from pos so that the two agree before the first update, even when a scenario starts
    // off a tile's center. next_dir keeps the constructor's zero vector until a stretch sets it.
    p.tile = tile_of(pos);
    p.dir = dir;
    return p;
}

void play(const Scenario& run) {
    SCOPED_TRACE(run.name);
    Player p = placed(run.start, run.start_dir);
    int frame = 0;
    for (const Stretch& s : run.stretches) {
        // Set before the frames, so the first update of the stretch can already turn.
        if (s.want) p.set_next_dir(s.want->x, s.want->y);
        for (int i = 0; i < s.updates; ++i) p.update(s.dt, maze());
        frame += s.updates;
        SCOPED_TRACE("after update " + std::to_string(frame));
        EXPECT_NEAR(p.pos.x, s.pos.x, EPS);
        EXPECT_NEAR(p.pos.y, s.pos.y, EPS);
        EXPECT_EQ(p.dir, s.dir);
        EXPECT_EQ(p.tile, tile_of(p.pos));
    }
}

}  // namespace

TEST(Player, StartsStandingOnTheCenterOfHerTile) {
    const Player p(14, 18);
    EXPECT_EQ(p.tile, (Tile{14, 18}));
    EXPECT_EQ(p.pos, (Vec{14.5, 18.5}));
    EXPECT_EQ(p.dir, NONE);
    EXPECT_EQ(p.next_dir, NONE);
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
    // The later call wins, and she does not turn until update runs.
    p.set_next_dir(0, 1);
    EXPECT_EQ(p.next_dir, DOWN);
    EXPECT_EQ(p.dir, NONE);
    EXPECT_EQ(p.pos, (Vec{14.5, 18.5}));
}

TEST(Player, StopsShortOfWallsWithoutSnapping) {
    // Twelve steps are 12 * 7 / 60 = 1.4 tiles, from 14.5 to 13.1. The thirteenth would end at
    // 12.983, in wall column 12, so she keeps her position and her direction becomes zero. The
    // upward run stops the same way below wall row 16.
    const Scenario runs[] = {
        {"left from the start tile",
         {14.5, 18.5},
         NONE,
         {{LEFT, 12, FRAME, {13.1, 18.5}, LEFT},
          {std::nullopt, 1, FRAME, {13.1, 18.5}, NONE},
          {std::nullopt, 30, FRAME, {13.1, 18.5}, NONE}}},
        {"up from the start tile",
         {14.5, 18.5},
         NONE,
         {{UP, 12, FRAME, {14.5, 17.1}, UP},
          {std::nullopt, 1, FRAME, {14.5, 17.1}, NONE},
          {std::nullopt, 30, FRAME, {14.5, 17.1}, NONE}}},
    };
    for (const Scenario& run : runs) play(run);
}

TEST(Player, TurnsWhenThePointAheadIsOpen) {
    const double off_line = 12.5 - 5 * STEP;  // about 11.917
    // A turn leaves the other coordinate alone: in the first run she climbs at x = 11.917, not in
    // the middle of column 11. That climb ends at 19.5 - 21 * 7 / 60 = 17.05, since one more step
    // would reach 16.933, in wall row 16.
    const Scenario runs[] = {
        // In column 12 the tile above is wall; the update that begins at
        // x ~ 12.033 still refuses and carries her into column 11.
        {"off the center line",
         {12.5, 19.5},
         LEFT,
         {{UP, 4, FRAME, {12.5 - 4 * STEP, 19.5}, LEFT},
          {std::nullopt, 1, FRAME, {off_line, 19.5}, LEFT},
          {std::nullopt, 1, FRAME, {off_line, 19.5 - STEP}, UP},
          {std::nullopt, 20, FRAME, {off_line, 17.05}, UP},
          {std::nullopt, 1, FRAME, {off_line, 17.05}, NONE}}},
        // 0.6 ahead of x = 14.05 is still her own tile, so the turn is taken
        // although (15, 14) is wall.
        {"toward a wall from near the tile edge",
         {14.05, 14.5},
         UP,
         {{RIGHT, 8, FRAME, {14.05 + 8 * STEP, 14.5}, RIGHT},
          {std::nullopt, 1, FRAME, {14.05 + 8 * STEP, 14.5}, NONE},
          {std::nullopt, 10, FRAME, {14.05 + 8 * STEP, 14.5}, NONE}}},
        {"toward a wall from the tile center",
         {14.5, 14.5},
         UP,
         {{RIGHT, 1, FRAME, {14.5, 14.5 - STEP}, UP},
          {std::nullopt, 11, FRAME, {14.5, 13.1}, UP},
          {std::nullopt, 1, FRAME, {14.5, 13.1}, NONE}}},
        // Up is wanted once and never again; she turns in column 18, the
        // first one whose tile in row 18 is open.
        {"the wanted direction persists",
         {19.5, 19.5},
         LEFT,
         {{UP, 5, FRAME, {19.5 - 5 * STEP, 19.5}, LEFT}, {std::nullopt, 1, FRAME, {19.5 - 5 * STEP, 19.5 - STEP}, UP}}},
        {"her own column counts", {18.5, 19.5}, RIGHT, {{UP, 1, FRAME, {18.5, 19.5 - STEP}, UP}}},
    };
    for (const Scenario& run : runs) play(run);
}

TEST(Player, ReversalWaitsUntilThePointBehindLeavesTheWall) {
    // Standing 0.4 short of a tile center after running into a wall, as left
    // and up from the start tile leave her.
    const double stand = 14.5 - 12 * STEP;    // 13.1
    const double stand_y = 18.5 - 12 * STEP;  // 17.1
    // A reversal must pass the same 0.6 test as any other turn. From 13.567 the point behind is
    // 12.967, still wall; from 13.683 it is 13.083, in open column 13.
    const Scenario runs[] = {
        {"left again after starting right",
         {stand, 18.5},
         NONE,
         {{RIGHT, 1, FRAME, {stand + STEP, 18.5}, RIGHT},
          // Refused at 13.217, 13.333, 13.45 and 13.567: 0.6 behind is (12, 18).
          {LEFT, 4, FRAME, {stand + 5 * STEP, 18.5}, RIGHT},
          // Accepted at 13.683.
          {std::nullopt, 1, FRAME, {stand + 4 * STEP, 18.5}, LEFT}}},
        {"up again after starting down",
         {14.5, stand_y},
         NONE,
         {{DOWN, 1, FRAME, {14.5, stand_y + STEP}, DOWN},
          {UP, 4, FRAME, {14.5, stand_y + 5 * STEP}, DOWN},
          {std::nullopt, 1, FRAME, {14.5, stand_y + 4 * STEP}, UP}}},
    };
    for (const Scenario& run : runs) play(run);
}

TEST(Player, ZeroFrameTimeMovesNothingButMayTurn) {
    // The turn is decided before the move and does not depend on dt. From the start tile 14.5 -
    // 0.6 = 13.9 is open, so left is taken; from (14.5, 14.5) right looks at 15.1, which is wall.
    const Scenario runs[] = {
        {"standing, left wanted", {14.5, 18.5}, NONE, {{LEFT, 3, 0.0, {14.5, 18.5}, LEFT}}},
        {"moving up, wall to the right", {14.5, 14.5}, UP, {{RIGHT, 3, 0.0, {14.5, 14.5}, UP}}},
        {"moving, nothing wanted", {14.5, 14.5}, UP, {{std::nullopt, 3, 0.0, {14.5, 14.5}, UP}}},
    };
    for (const Scenario& run : runs) play(run);
}

TEST(Player, LongStepsTestOnlyTheTileTheyEndIn) {
    // A step of 0.25 covers 1.75 tiles, so 13.5 goes to 11.75 and wall column 12 in between is not
    // looked at. On the left, 1.65 - 1.75 is below 0 and wraps to 27; that is border wall, so the
    // step is taken back to 27 + 1.75 = 28.75. At 0 a wanted right looks at 0.6, still the border,
    // while at 27 a wanted left looks at 26.4, which is open.
    const Scenario runs[] = {
        {"crossing a wall", {13.5, 18.5}, LEFT, {{std::nullopt, 1, 0.25, {11.75, 18.5}, LEFT}}},
        // Wrapped to the right border, then taken back past the grid's edge;
        // the next wrap puts her inside the left border for good.
        {"leaving on the left",
         {1.65, 19.5},
         LEFT,
         {{std::nullopt, 1, 0.25, {28.75, 19.5}, NONE},
          {std::nullopt, 1, 0.25, {0, 19.5}, NONE},
          {LEFT, 2, 0.25, {0, 19.5}, NONE},
          {RIGHT, 2, 0.25, {0, 19.5}, NONE},
          {UP, 2, 0.25, {0, 19.5}, NONE},
          {DOWN, 2, 0.25, {0, 19.5}, NONE}}},
        {"leaving on the right",
         {26.35, 19.5},
         RIGHT,
         {{std::nullopt, 1, 0.25, {-1.75, 19.5}, NONE},
          {std::nullopt, 1, 0.25, {27, 19.5}, NONE},
          {LEFT, 1, FRAME, {27 - STEP, 19.5}, LEFT}}},
        {"leaving at the bottom",
         {5.5, 19.5},
         DOWN,
         {{std::nullopt, 1, 0.25, {5.5, 21.25}, DOWN},
          {LEFT, 1, 0.25, {5.5, 23.0}, DOWN},
          {UP, 1, 0.25, {5.5, 24.75}, DOWN}}},
        {"leaving at the top",
         {5.5, 1.5},
         UP,
         {{std::nullopt, 1, 0.4, {5.5, -1.3}, UP}, {RIGHT, 1, 0.4, {5.5, -4.1}, UP}, {DOWN, 1, 0.4, {5.5, -6.9}, UP}}},
        // Ending between -1 and 0 is row 0, the border wall.
        {"too short to leave at the top", {5.5, 1.5}, UP, {{std::nullopt, 1, 0.25, {5.5, 1.5}, NONE}}},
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
    // Fractions are dropped toward zero: x = -1.75 is column -1 and y = -1.3 is row -1.
    const Case cases[] = {
        {{13.5, 18.5}, LEFT, 0.25, {11, 18}},   {{1.65, 19.5}, LEFT, 0.25, {28, 19}},
        {{26.35, 19.5}, RIGHT, 0.25, {-1, 19}}, {{5.5, 19.5}, DOWN, 0.25, {5, 21}},
        {{5.5, 1.5}, UP, 0.4, {5, -1}},
    };
    for (const Case& c : cases) {
        Player p = placed(c.start, c.dir);
        p.update(c.dt, maze());
        EXPECT_EQ(p.tile, c.tile) << "from (" << c.start.x << ", " << c.start.y << ")";
    }
}

TEST(Player, ShortStepsNeverEndInAWallOrLeaveTheGrid) {
    // The fixed seed and the raw generator output give the same walk in every run.
    std::mt19937 gen(12345);
    const Vec dirs[] = {LEFT, RIGHT, UP, DOWN};
    // The longest step is 0.142 * 7 = 0.994 tiles, less than one tile, so no step can jump over a
    // wall.
    const double dts[] = {0.001, 0.016, FRAME, 0.033, 0.1, 0.142};
    Player p(START_TILE.x, START_TILE.y);
    for (int i = 0; i < 20000; ++i) {
        if (i % 9 == 0) {
            const Vec d = dirs[gen() % 4];
            p.set_next_dir(d.x, d.y);
        }
        p.update(dts[gen() % 6], maze());
        // ASSERT ends the test at the first bad update, since later positions build on it.
        ASSERT_TRUE(maze().is_open(p.tile)) << "update " << i << " at (" << p.pos.x << ", " << p.pos.y << ")";
        ASSERT_EQ(p.tile, tile_of(p.pos));
    }
}

TEST(Player, PowerRunsOutInTheUpdateThatReachesEightSeconds) {
    // With 0.25 the timer reaches exactly 0 after 32 updates; with 0.033 it overshoots to about 8
    // - 243 * 0.033 = -0.019.
    const double dts[] = {FRAME, 0.016, 0.033, 0.1, 0.25};
    for (double dt : dts) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Player p(14, 18);
        p.powered = true;
        p.power_timer = 8.0;
        double before = p.power_timer;
        int updates = 0;
        // The cap ends the loop if power does not run out; the smallest dt here, 0.016, needs
        // about 500 updates.
        while (p.powered && updates < 10000) {
            before = p.power_timer;
            p.update(dt, maze());
            ++updates;
        }
        ASSERT_FALSE(p.powered);
        // The timer is positive before the last update and less than one dt below zero after it,
        // so power ends in the very update that uses it up.
        EXPECT_GT(before, 0);
        EXPECT_LE(p.power_timer, 0);
        EXPECT_GT(p.power_timer, -dt);
        EXPECT_NEAR(updates * dt, 8.0, dt);

        // Once power is off, the remainder is neither reset to 0 nor counted down further.
        const double left = p.power_timer;
        for (int i = 0; i < 10; ++i) p.update(dt, maze());
        EXPECT_EQ(p.power_timer, left);
        EXPECT_FALSE(p.powered);
    }
}

TEST(Player, UnpoweredTimerStandsStill) {
    Player p(14, 18);
    for (int i = 0; i < 100; ++i) p.update(FRAME, maze());
    EXPECT_EQ(p.power_timer, 0);
    EXPECT_FALSE(p.powered);
}

TEST(Player, AnimationClockAddsEveryFrameTime) {
    // The 0.25 frame would take her from 14.383 to 12.633, in wall column 12, so she stays put,
    // yet the clock still gains the full 0.25.
    const double dts[] = {FRAME, 0.0, 0.25, 0.016, 0.0, 0.4};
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
    // She runs into wall row 16 after 12 of these updates, so the wanted direction also outlasts a
    // stop.
    for (int i = 0; i < 40; ++i) p.update(FRAME, maze());
    EXPECT_EQ(p.next_dir, UP);
    EXPECT_EQ(p.score, 120);
    EXPECT_EQ(p.lives, 2);
}
