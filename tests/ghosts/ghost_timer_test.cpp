/*
 * Checks how a global mode timer, a timer carried by each ghost and a fright spell together decide
 * the mode a ghost is in. ModeDriver replays the order of the game, global timer first and then
 * the ghosts, and counts updates so that the schedule tests can name the exact update of each
 * change. The other tests set the timers of a lone ghost by hand and call its update directly to
 * pin down single steps. Where timer arithmetic is compared exactly, the step is 0.25 s, which
 * binary floating point holds without error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ghost_fixtures.h"
#include "ghosts/ghost.h"
#include "ghosts/ghost_constants.h"
#include "world/random.h"

using namespace ghosts;
using namespace world;

namespace {

constexpr double FRAME_16MS = 0.016;

// The ghost side of the two mode timers, without the rest of the rules: the
// game's global timer runs first, then each ghost updates in list order, as
// the game's update does (its own tests run the same schedules on the real
// thing).
struct ModeDriver {
    Grid grid = make_maze(COLS, ROWS);
    std::vector<Ghost> ghosts = make_ghosts();
    Player her = heroine({14, 18});
    Random rng{7};
    double mode_timer = 0;
    GhostMode ghost_mode = GhostMode::Scatter;
    int updates = 0;

    ModeDriver() { reset_like_level(ghosts); }

    // The order matters on a step where both timers run out: the global flip is applied first and
    // each ghost's own flip then turns it back. Counting last makes updates the number of the
    // update just finished, so a check made after the call can report it as it stands.
    void update(double dt) {
        advance_mode_timer(mode_timer, ghost_mode, ghosts, dt);
        for (Ghost& g : ghosts) g.update(dt, her, grid, ghosts, rng);
        ++updates;
    }

    // The heroine reaching a mega cheesecake, before the timer runs.
    void frighten_all() {
        // Called between updates, so the spell's first countdown step falls in the update that
        // follows.
        for (Ghost& g : ghosts) g.set_frightened(FRIGHTENED_TIME);
    }
};

}  // namespace

TEST(GhostTimers, ScheduleFromALevelResetAtSixteenMilliseconds) {
    struct Block {
        int first;
        int last;
        GhostMode global;
        GhostMode ghost;
    };
    // The 7 s period is no multiple of 0.016 s: 437 updates make 6.992 s and 438 make 7.008 s.
    // Flips therefore come 438 updates apart, and the overshoot is dropped rather than carried,
    // which gives 438, 876, 1314 and 1752. From the second block on, the ghosts hold the opposite
    // of the global mode.
    const Block blocks[] = {
        {1, 437, GhostMode::Scatter, GhostMode::Scatter},
        // The global flip in update 438 is canceled by each ghost's own.
        {438, 875, GhostMode::Chase, GhostMode::Scatter},
        {876, 1313, GhostMode::Scatter, GhostMode::Chase},
        {1314, 1751, GhostMode::Chase, GhostMode::Scatter},
        {1752, 2189, GhostMode::Scatter, GhostMode::Chase},
    };
    ModeDriver game;
    for (const Block& b : blocks) {
        while (game.updates < b.last) {
            game.update(FRAME_16MS);
            ASSERT_EQ(game.ghost_mode, b.global) << "update " << game.updates;
            for (const Ghost& g : game.ghosts) {
                ASSERT_EQ(g.state, b.ghost) << name(g.name) << " in update " << game.updates;
            }
        }
    }
}

TEST(GhostTimers, OwnTimerRunsDuringASpellAndFlipsRightAfterIt) {
    // The heroine reaches a mega cheesecake in update P; update P + 500
    // has no global flip (those fall on 438, 876, 1314).
    constexpr int P = 100;
    ModeDriver game;
    while (game.updates < P - 1) game.update(FRAME_16MS);
    game.frighten_all();
    struct Span {
        int first;
        int last;
        GhostMode mode;
    };
    // The spell lasts 500 updates, 8 s in all, with P as its first, so it ends in P + 499. The
    // ghosts' own timers ran out during it, in update 438, without a flip. That overdue flip comes
    // in P + 500 and starts a full period, hence the next one 438 updates later in P + 938.
    const Span spans[] = {
        {P, P + 498, GhostMode::Frightened},
        {P + 499, P + 499, GhostMode::Chase},
        {P + 500, P + 937, GhostMode::Scatter},
        {P + 938, P + 938, GhostMode::Chase},
    };
    for (const Span& s : spans) {
        while (game.updates < s.last) {
            std::vector<Vec> before;
            for (const Ghost& g : game.ghosts) before.push_back(g.pos);
            game.update(FRAME_16MS);
            // Speed follows the mode held after the update, so the update that ends the spell
            // already covers 0.08 instead of 0.048.
            const double speed = s.mode == GhostMode::Frightened ? 3.0 : 5.0;
            for (std::size_t i = 0; i < game.ghosts.size(); ++i) {
                const Ghost& g = game.ghosts[i];
                ASSERT_EQ(g.state, s.mode) << name(g.name) << " in update " << game.updates;
                ASSERT_NEAR(traveled(before[i], g.pos), speed * FRAME_16MS, 1e-9)
                    << name(g.name) << " in update " << game.updates;
            }
        }
    }
}

TEST(GhostTimers, OwnTimerCountsDownInEveryModeButFlipsOnlyScatterAndChase) {
    const Grid grid = make_maze(COLS, ROWS);
    const Player her = heroine({14, 18});
    struct Case {
        GhostMode state;
        double state_timer;
        GhostMode expected_state;
        double expected_timer;
    };
    // Reaching zero is enough to flip, as 0.25 - 0.25 shows. A flip sets the timer to the full 7.0
    // and does not add to what was left: -3.0 would otherwise end at 3.75.
    const Case cases[] = {
        {GhostMode::Scatter, 1.0, GhostMode::Scatter, 0.75},
        {GhostMode::Chase, 1.0, GhostMode::Chase, 0.75},
        {GhostMode::Frightened, 1.0, GhostMode::Frightened, 0.75},
        {GhostMode::Scatter, 0.25, GhostMode::Chase, 7.0},
        {GhostMode::Chase, 0.25, GhostMode::Scatter, 7.0},
        {GhostMode::Chase, -3.0, GhostMode::Scatter, 7.0},
        {GhostMode::Frightened, 0.25, GhostMode::Frightened, 0.0},
        {GhostMode::Frightened, -2.0, GhostMode::Frightened, -2.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << name(c.state) << " with " << c.state_timer << " s left");
        Ghost g = make_ghosts()[0];
        place(g, {10.5, 15.5}, {1, 0}, c.state);
        g.state_timer = c.state_timer;
        g.frightened_timer = 5.0;
        Random rng(1);
        g.update(0.25, her, grid, std::span<const Ghost>(&g, 1), rng);
        EXPECT_EQ(g.state, c.expected_state);
        EXPECT_EQ(g.state_timer, c.expected_timer);
        // The spell's own countdown moves only while the ghost is Frightened.
        EXPECT_EQ(g.frightened_timer, c.state == GhostMode::Frightened ? 4.75 : 5.0);
    }
}

TEST(GhostTimers, SpellEndsInChaseAndAnOverdueOwnTimerFlipsInTheNextUpdate) {
    const Grid grid = make_maze(COLS, ROWS);
    // Red chasing her on (14, 9) from (14, 10): its path is the step up.
    const Player her = heroine({14, 9});
    // Many seeds are tried so that a random turn in place of the chase step would show up. The
    // ghost starts out facing down, so the expected step is a reversal.
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Random rng(seed);
        Ghost g = make_ghosts()[0];
        place(g, {14.5, 10.5}, {0, 1}, GhostMode::Frightened);
        g.frightened_timer = 0.01;
        g.state_timer = -1.0;
        g.update(FRAME_16MS, her, grid, std::span<const Ghost>(&g, 1), rng);
        // Chasing already: the path's step, at full speed.
        EXPECT_EQ(g.state, GhostMode::Chase);
        EXPECT_EQ(g.dir, (Vec{0, -1}));
        EXPECT_NEAR(g.pos.y, 10.5 - 5.0 * FRAME_16MS, 1e-12);
        // Both timers are below zero now, at -0.006 and -1.016, but only the end of the spell took
        // effect in this update.
        EXPECT_NEAR(g.frightened_timer, 0.01 - FRAME_16MS, 1e-12);
        EXPECT_NEAR(g.state_timer, -1.0 - FRAME_16MS, 1e-12);

        g.update(FRAME_16MS, her, grid, std::span<const Ghost>(&g, 1), rng);
        EXPECT_EQ(g.state, GhostMode::Scatter);
        EXPECT_EQ(g.state_timer, MODE_PERIOD);
    }
}

// Two steps of 0.25 s use up the 0.5 s exactly. What is left after the first keeps the spell
// going, and a remainder of 0 already counts as over.
TEST(GhostTimers, FrightenedTimerAtExactlyZeroEndsTheSpell) {
    const Grid grid = make_maze(COLS, ROWS);
    const Player her = heroine({14, 18});
    Ghost g = make_ghosts()[1];
    place(g, {10.3, 15.5}, {1, 0}, GhostMode::Frightened);
    g.frightened_timer = 0.5;
    Random rng(1);
    g.update(0.25, her, grid, std::span<const Ghost>(&g, 1), rng);
    EXPECT_EQ(g.state, GhostMode::Frightened);
    g.update(0.25, her, grid, std::span<const Ghost>(&g, 1), rng);
    EXPECT_EQ(g.state, GhostMode::Chase);
    EXPECT_EQ(g.frightened_timer, 0.0);
}
