// The per-frame rules of play: eating, the two mode timers, contacts with the
// ghosts, the end of a game, and update standing still outside play.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <span>
#include <string>

#include "flow/game_fixture.h"
#include "ghosts/ghost_constants.h"
#include "world/path.h"
#include "world/world_constants.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

constexpr double FRAME = 0.016;
constexpr Vec GHOST_CENTER_POS{14.5, 10.5};
constexpr Vec START_POS{14.5, 18.5};
// A corridor tile with a small cheesecake, far from the ghost center and the start.
constexpr Tile HER_TILE{8, 15};

// The pockets: open cells of the maze that no walk from her start tile
// reaches, so only a step longer than a tile, through a wall, gets there.
std::vector<Tile> pocket_cells() {
    // A flood fill from her start tile over the neighbors that can be walked to; the open cells it
    // does not mark are the pockets.
    const Grid grid = make_maze(COLS, ROWS);
    // One flag for each cell, row after row: cell {x, y} is at y * COLS + x.
    std::vector<bool> reached(static_cast<std::size_t>(COLS * ROWS), false);
    auto seen = [&](Tile t) { return reached[static_cast<std::size_t>(t.y * COLS + t.x)]; };
    std::vector<Tile> todo{START_TILE};
    reached[static_cast<std::size_t>(START_TILE.y * COLS + START_TILE.x)] = true;
    while (!todo.empty()) {
        const Tile t = todo.back();
        todo.pop_back();
        for (Tile n : neighbors(t, grid)) {
            if (seen(n)) continue;
            // Marked when pushed, not when popped, so a cell reachable from several sides goes on
            // the stack once and the loop ends.
            reached[static_cast<std::size_t>(n.y * COLS + n.x)] = true;
            todo.push_back(n);
        }
    }
    std::vector<Tile> cells;
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLS; ++x) {
            // Walls are unreached too, so the cell must also be open to count as a pocket.
            if (grid.is_open({x, y}) && !seen({x, y})) cells.push_back({x, y});
        }
    }
    return cells;
}

using RulesTest = GameTest;

// She starts at from going dir and ends this update on tile.
struct EatCase {
    const char* what;
    // In the cases that step into a tile she starts 0.05 short of it: from x = 9.05 going left,
    // she is in column 8 once she has moved more than 0.05 tiles.
    Vec from;
    Vec dir;
    Tile tile;
    bool mega;
    double dt;
};

const EatCase EATS[] = {
    {"small", {8.5, 15.5}, {0, 0}, HER_TILE, false, FRAME},
    {"small stepped into", {9.05, 15.5}, {-1, 0}, HER_TILE, false, FRAME},
    {"small in a corner", {1.5, 1.5}, {0, 0}, {1, 1}, false, FRAME},
    {"mega", {2.5, 2.5}, {0, 0}, {2, 2}, true, FRAME},
    {"mega stepped into", {3.05, 2.5}, {-1, 0}, {2, 2}, true, FRAME},
    {"mega without time passing", {25.5, 18.5}, {0, 0}, {25, 18}, true, 0.0},
};

TEST_F(RulesTest, EatingScoresOnceRemovesTheTileKeepsTheCellAndPlaysItsCue) {
    for (const EatCase& c : EATS) {
        SCOPED_TRACE(c.what);
        game.start_game();
        // start_game leaves her power and its timer as they were, so a new Player clears what an
        // earlier mega case set.
        rules_of(game).player = Player(14, 18);
        park_heroine(game, c.from, c.dir);
        // The tile she starts on, {9, 15} when she starts at 9.05. Its cheesecake must stay, since
        // she eats where the update ends. When she stands still it is the eaten tile itself, and
        // the check is skipped.
        const Tile left_behind = tile_of(c.from);
        const bool behind_had_small = rules_of(game).pellets.contains(left_behind);
        const int small_before = rules_of(game).pellets.size();
        const int mega_before = rules_of(game).power_pellets.size();
        // Eating takes the tile out of its set but leaves the grid's character, so the cell must
        // read the same after the update.
        const char cell = rules_of(game).grid.cell(c.tile);
        const Cues before = played();
        const Cues once{.eat = c.mega ? 0 : 1, .power = c.mega ? 1 : 0};

        update(c.dt);

        ASSERT_EQ(show(rules_of(game).player.tile), show(c.tile));
        EXPECT_EQ(rules_of(game).player.score, c.mega ? 50 : 10);
        if (!(left_behind == c.tile)) {
            EXPECT_EQ(rules_of(game).pellets.contains(left_behind), behind_had_small);
        }
        EXPECT_FALSE((c.mega ? rules_of(game).power_pellets : rules_of(game).pellets).contains(c.tile));
        EXPECT_EQ(rules_of(game).pellets.size(), small_before - (c.mega ? 0 : 1));
        EXPECT_EQ(rules_of(game).power_pellets.size(), mega_before - (c.mega ? 1 : 0));
        EXPECT_EQ(rules_of(game).grid.cell(c.tile), cell);
        EXPECT_EQ(cell, c.mega ? 'O' : '.');
        // The counts run on over all cases, so each case looks at the difference from its own
        // start.
        EXPECT_EQ(played() - before, once);
        for (const Ghost& g : rules_of(game).ghosts) {
            SCOPED_TRACE(name(g.name));
            EXPECT_STREQ(name(g.state), c.mega ? "frightened" : "scatter");
            // Frightened before the ghosts' own update, which already counts this frame.
            EXPECT_EQ(g.frightened_timer, c.mega ? FRIGHTENED_TIME - c.dt : 0.0);
        }
        EXPECT_EQ(rules_of(game).player.powered, c.mega);
        // Her timer still holds the full time while the ghosts' have lost this frame: her
        // countdown runs before she eats, theirs after.
        EXPECT_EQ(rules_of(game).player.power_timer, c.mega ? FRIGHTENED_TIME : 0.0);

        // Standing on the eaten tile scores nothing more.
        park_heroine(game, center_of(c.tile));
        update(c.dt);
        EXPECT_EQ(rules_of(game).player.score, c.mega ? 50 : 10);
        EXPECT_EQ(played() - before, once);
    }
}

TEST_F(RulesTest, SecondMegaRestartsEverySpellAndThePowerAtEight) {
    game.start_game();
    // A fixed seed makes the ghosts' random turns the same in every run.
    rules_of(game).rng = Random(7);
    park_heroine(game, center_of({2, 2}));
    update(FRAME);
    // 120 updates of 0.016 take 1.92 seconds off the spells and her power, leaving about 6 of 8,
    // clearly below the 7 that the checks before the second mega ask for.
    for (int i = 0; i < 120; ++i) update(FRAME);

    // The red ghost is caught and back in scatter, the pink one's spell has ended.
    park_ghost(rules_of(game).ghosts[0], rules_of(game).player.pos, {1, 0}, GhostMode::Frightened);
    update(FRAME);
    ASSERT_STREQ(name(rules_of(game).ghosts[0].state), "scatter");
    ASSERT_EQ(show(rules_of(game).ghosts[0].pos), show(GHOST_CENTER_POS));
    // Set by hand, so the second mega meets a ghost in scatter, one in chase and two still
    // frightened.
    rules_of(game).ghosts[1].state = GhostMode::Chase;
    for (std::size_t i = 2; i < 4; ++i) ASSERT_LT(rules_of(game).ghosts[i].frightened_timer, FRIGHTENED_TIME - 1.0);
    ASSERT_LT(rules_of(game).player.power_timer, FRIGHTENED_TIME - 1.0);

    park_heroine(game, center_of({25, 2}));
    update(FRAME);

    // Two mega cheesecakes and one catch make 300. She is parked right on the mega tiles and
    // passes no small ones.
    EXPECT_EQ(rules_of(game).player.score, 50 + 200 + 50);
    EXPECT_EQ(played().power, 2);
    for (const Ghost& g : rules_of(game).ghosts) {
        SCOPED_TRACE(name(g.name));
        EXPECT_STREQ(name(g.state), "frightened");
        // The spell starts over and is not added to what was left: each ghost has 8 seconds less
        // this one frame.
        EXPECT_EQ(g.frightened_timer, FRIGHTENED_TIME - FRAME);
    }
    EXPECT_TRUE(rules_of(game).player.powered);
    EXPECT_EQ(rules_of(game).player.power_timer, FRIGHTENED_TIME);
}

// The heroine stands in the middle of a closed pocket: no path leads to her,
// the ghosts' corridors stay at least three tiles away, and she eats no mega
// cheesecake unless the test puts one under her.
void park_in_pocket(Game& game) {
    // start_game puts her on the start tile, so it has to run before she is parked.
    game.start_game();
    rules_of(game).rng = Random(11);
    park_heroine(game, center_of({6, 6}));
}

void park_in_pocket(Rules& rules) {
    rules.start_game();
    // The same scene for rules without a game; the probe's fields refer to the rules passed in, so
    // the assignment reaches them.
    GameProbe::rules(rules).rng = Random(11);
    park_heroine(rules, center_of({6, 6}));
}

TEST_F(RulesTest, SpellFromUpdatePEndsInP499AndTheOwnTimerFlipsInP500AndP938) {
    // No global flip falls on P + 500: they come at 438, 876 and 1314.
    constexpr int P = 100;
    park_in_pocket(game);
    for (int u = 1; u < P; ++u) update(FRAME);
    // Put under her after 99 updates, so update P is the one that eats it. The small cheesecake of
    // this tile went in the first update, which makes the 10 in the final score.
    rules_of(game).power_pellets.insert(rules_of(game).player.tile);

    for (int u = P; u <= P + 938; ++u) {
        update(FRAME);
        const int k = u - P;
        // The spell loses its first frame in update P, so 500 frames of 0.016 use up its 8 seconds
        // at P + 499. The ghost then takes the global mode, chase since update 438. Its own timer
        // ran on during the spell and flips it one update later, and again 438 updates after that.
        const char* want = k <= 498 ? "frightened" : k == 499 ? "chase" : k < 938 ? "scatter" : "chase";
        for (const Ghost& g : rules_of(game).ghosts) {
            ASSERT_STREQ(name(g.state), want) << name(g.name) << ", P + " << k;
            // A flip sets the ghost's own timer back to the full period; in the updates between it
            // must read less.
            if (k == 500 || k == 938) {
                ASSERT_EQ(g.state_timer, MODE_PERIOD) << name(g.name) << ", P + " << k;
            } else if (k > 500) {
                ASSERT_LT(g.state_timer, MODE_PERIOD) << name(g.name) << ", P + " << k;
            }
        }
        // Her power is first counted down in the frame after the mega one.
        ASSERT_EQ(rules_of(game).player.powered, k <= 499) << "P + " << k;
    }
    EXPECT_EQ(rules_of(game).player.score, 10 + 50);
    EXPECT_EQ(played().power, 1);
    EXPECT_EQ(rules_of(game).player.lives, LIVES);
    EXPECT_STREQ(name(rules_of(game).state), "PLAY");
}

// One update with some ghosts placed on the heroine.
struct ContactCase {
    const char* what;
    int lives;
    // By ghost in list order; an empty entry leaves that ghost where start_game put it.
    std::array<std::optional<GhostMode>, 4> on_her;
    double frightened_left;  // for the frightened ones among them
    char under_her;          // ' ' nothing, '.' small, 'O' mega
    // Can be negative. The last life brings no reset, so further ghosts still touch her and each
    // takes one more: two ghosts on one life leave -1.
    int lives_after;
    int points;
    const char* state;
    Cues cues;
    bool sent_back;  // the life-loss reset ran
};

constexpr auto F = GhostMode::Frightened;
constexpr auto S = GhostMode::Scatter;
constexpr auto C = GhostMode::Chase;
constexpr std::nullopt_t none = std::nullopt;

// With lives left, the first hit sends everyone back, so a second ghost on her no longer touches.
// A spell of 0.01 runs out within the 0.016 frame before contact is checked and costs a life,
// while 0.02 leaves 0.004 and the ghost is caught. A mega under a chasing ghost frightens it
// first, giving 50 + 200 points.
const ContactCase CONTACTS[] = {
    {"two ghosts on the last life", 1, {S, C, none, none}, 5, ' ', -1, 0, "GAMEOVER", {.hit = 2}, false},
    {"three ghosts on the last life", 1, {C, S, C, none}, 5, ' ', -2, 0, "GAMEOVER", {.hit = 3}, false},
    {"four ghosts on the last life", 1, {C, C, S, S}, 5, ' ', -3, 0, "GAMEOVER", {.hit = 4}, false},
    {"caught after game over", 1, {C, none, F, none}, 5, ' ', 0, 200, "GAMEOVER", {.ghost = 1, .hit = 1}, false},
    {"spell ending in the ghost's own update", 3, {F, none, none, none}, 0.01, ' ', 2, 0, "PLAY", {.hit = 1}, true},
    {"spell with a frame left", 3, {F, none, none, none}, 0.02, ' ', 3, 200, "PLAY", {.ghost = 1}, false},
    {"cheesecake eaten and a life lost", 3, {S, none, none, none}, 5, '.', 2, 10, "PLAY", {.eat = 1, .hit = 1}, true},
    {"mega under a chasing ghost", 3, {none, C, none, none}, 5, 'O', 3, 250, "PLAY", {.power = 1, .ghost = 1}, false},
    {"second ghost on two lives", 2, {S, C, none, none}, 5, ' ', 1, 0, "PLAY", {.hit = 1}, true},
    {"second ghost on three lives", 3, {C, none, none, S}, 5, ' ', 2, 0, "PLAY", {.hit = 1}, true},
    {"life lost puts a later frightened ghost back", 3, {C, none, F, none}, 5, ' ', 2, 0, "PLAY", {.hit = 1}, true},
    {"caught first, then a life lost", 3, {F, S, none, none}, 5, ' ', 2, 200, "PLAY", {.ghost = 1, .hit = 1}, true},
};

TEST_F(RulesTest, ContactPassSettlesEveryGhostInListOrder) {
    for (const ContactCase& c : CONTACTS) {
        SCOPED_TRACE(c.what);
        game.start_game();
        // start_game puts a small cheesecake back here, so it is taken away first and returned
        // only for the case that eats it.
        rules_of(game).pellets.erase(HER_TILE);
        if (c.under_her == '.') rules_of(game).pellets.insert(HER_TILE);
        if (c.under_her == 'O') rules_of(game).power_pellets.insert(HER_TILE);
        park_heroine(game, center_of(HER_TILE));
        // After start_game, which would set the lives back.
        rules_of(game).player.lives = c.lives;
        for (std::size_t i = 0; i < 4; ++i) {
            if (!c.on_her[i]) continue;
            park_ghost(rules_of(game).ghosts[i], rules_of(game).player.pos, {1, 0}, *c.on_her[i]);
            // Set on every ghost parked here, but it matters just for the frightened ones.
            rules_of(game).ghosts[i].frightened_timer = c.frightened_left;
        }
        const Cues before = played();
        const Vec her_before = rules_of(game).player.pos;

        update(FRAME);

        EXPECT_EQ(played() - before, c.cues);
        EXPECT_EQ(rules_of(game).player.lives, c.lives_after);
        EXPECT_EQ(rules_of(game).player.score, c.points);
        EXPECT_STREQ(name(rules_of(game).state), c.state);
        EXPECT_EQ(show(rules_of(game).player.pos), show(c.sent_back ? START_POS : her_before));
        for (std::size_t i = 0; i < 4; ++i) {
            const Ghost& g = rules_of(game).ghosts[i];
            SCOPED_TRACE(name(g.name));
            // Only a reset leaves a ghost on the exact center after its move.
            const bool caught = c.on_her[i] == F && c.frightened_left > FRAME && !c.sent_back;
            // Three ways to the center: the reset after a lost life takes all four, a frightened
            // ghost is caught, or a chasing one is frightened by the mega under her and caught in
            // the same update.
            const bool at_center = c.sent_back || caught || (c.on_her[i] == C && c.under_her == 'O');
            EXPECT_EQ(show(g.pos) == show(GHOST_CENTER_POS), at_center) << show(g.pos);
            if (at_center) {
                EXPECT_EQ(show(g.tile), show(GHOST_CENTER));
                EXPECT_STREQ(name(g.state), "scatter");
            }
        }
    }
}

struct VictoryCase {
    const char* what;
    char last;  // the one cheesecake left: '.' or 'O' under her, 'x' elsewhere, ' ' none
    int lives;
    bool ghost_on_her;
    const char* state;
    int lives_after;
    Cues cues;
};

// The board is checked after the contacts, and victory outranks game over: with the last life lost
// on the last cheesecake the lives are 0, yet the state is VICTORY. An already empty board wins on
// the next update without anything being eaten.
const VictoryCase ENDINGS[] = {
    {"last small cheesecake", '.', 3, false, "VICTORY", 3, {.eat = 1, .win = 1}},
    {"last mega cheesecake", 'O', 3, false, "VICTORY", 3, {.power = 1, .win = 1}},
    {"board already empty", ' ', 3, false, "VICTORY", 3, {.win = 1}},
    {"last life lost and board emptied together", '.', 1, true, "VICTORY", 0, {.eat = 1, .hit = 1, .win = 1}},
    {"one cheesecake left elsewhere", 'x', 3, false, "PLAY", 3, {}},
};

TEST_F(RulesTest, EmptyBoardEndsInVictoryWithAFreshBurstAndTheWinCue) {
    for (const VictoryCase& c : ENDINGS) {
        SCOPED_TRACE(c.what);
        game.start_game();
        park_heroine(game, center_of(HER_TILE));
        rules_of(game).player.lives = c.lives;
        rules_of(game).pellets.clear();
        rules_of(game).power_pellets.clear();
        if (c.last == '.') rules_of(game).pellets.insert(HER_TILE);
        if (c.last == 'O') rules_of(game).power_pellets.insert(HER_TILE);
        if (c.last == 'x') rules_of(game).pellets.insert({1, 1});
        if (c.ghost_on_her) park_ghost(rules_of(game).ghosts[0], rules_of(game).player.pos, {1, 0}, GhostMode::Chase);
        // Three marker pieces stand in for an old burst. Victory must replace them with 200 new
        // ones, while an update that stays in play must leave them there.
        view_of(game).confetti_parts.assign(3, ConfettiParticle{-50, -50, 0, 0, 9, {}});
        const Cues before = played();

        update(FRAME);

        EXPECT_EQ(played() - before, c.cues);
        EXPECT_STREQ(name(rules_of(game).state), c.state);
        EXPECT_EQ(rules_of(game).player.lives, c.lives_after);
        // Wrapped in a string so that the text is compared and not two pointers.
        if (std::string(c.state) != "VICTORY") {
            EXPECT_EQ(view_of(game).confetti_parts.size(), 3u);
            continue;
        }
        ASSERT_EQ(view_of(game).confetti_parts.size(), 200u);
        expect_fresh_burst_place(game);
    }
}

TEST_F(RulesTest, UpdateChangesNothingOutsidePlay) {
    for (ScreenState s : {ScreenState::Menu, ScreenState::Pause, ScreenState::GameOver, ScreenState::Victory}) {
        SCOPED_TRACE(name(s));
        game.start_game();
        // A scene in which a PLAY update would change almost everything.
        park_heroine(game, center_of(HER_TILE), {-1, 0});
        rules_of(game).player.powered = true;
        // The values are picked so that one update of 0.1 would set them off: the 0.05 timers
        // would run out, and mode_timer would pass seven at 7.05.
        rules_of(game).player.power_timer = 0.05;
        park_ghost(rules_of(game).ghosts[0], rules_of(game).player.pos, {1, 0}, GhostMode::Frightened);
        rules_of(game).ghosts[0].frightened_timer = 0.05;
        park_ghost(rules_of(game).ghosts[1], {8.5, 15.7}, {0, -1}, GhostMode::Chase);
        for (Ghost& g : rules_of(game).ghosts) g.state_timer = 0.05;
        rules_of(game).mode_timer = 6.95;
        rules_of(game).power_pellets.clear();
        // Set after the scene is built, since start_game switches to PLAY.
        rules_of(game).state = s;
        const Scene before = scene_of(game);
        const Cues cues_before = played();

        update(0.1);

        expect_scene(scene_of(game), before);
        EXPECT_EQ(played(), cues_before);
    }
}

TEST_F(RulesTest, RulesRunWithoutSoundsWhenTheEffectsAreEmpty) {
    // Empties each effect the game holds, as if none had been loaded; the rest of the test then
    // runs every kind of event without them.
    for (std::optional<Sound>& effect : GameProbe::effects(game)) effect.reset();
    game.start_game();
    park_heroine(game, center_of(HER_TILE));
    update(FRAME);
    EXPECT_EQ(rules_of(game).player.score, 10);

    park_heroine(game, center_of({2, 2}));
    update(FRAME);
    // 10 for the small cheesecake and 50 for the mega; the catch below adds 200 and makes 260.
    EXPECT_EQ(rules_of(game).player.score, 60);
    EXPECT_STREQ(name(rules_of(game).ghosts[3].state), "frightened");

    park_ghost(rules_of(game).ghosts[0], rules_of(game).player.pos, {1, 0}, GhostMode::Frightened);
    update(FRAME);
    EXPECT_EQ(rules_of(game).player.score, 260);

    // The chase mode overrides the spell this ghost still had from the mega, so the contact costs
    // a life instead of scoring.
    park_ghost(rules_of(game).ghosts[1], rules_of(game).player.pos, {1, 0}, GhostMode::Chase);
    update(FRAME);
    EXPECT_EQ(rules_of(game).player.lives, LIVES - 1);
    EXPECT_EQ(show(rules_of(game).player.pos), show(START_POS));

    rules_of(game).pellets.clear();
    rules_of(game).power_pellets.clear();
    update(FRAME);
    EXPECT_STREQ(name(rules_of(game).state), "VICTORY");
    EXPECT_EQ(view_of(game).confetti_parts.size(), 200u);
    // The fixture's count reads -1 for an effect that is not there, so nothing was counted for any
    // of the six.
    EXPECT_EQ(played(), (Cues{-1, -1, -1, -1, -1, -1}));
}

// The rules alone, with no platform, window or sound: what an update sets
// off comes back in the order it happened, for the loop to play.
std::string happened(std::span<const Happening> list) {
    // Every word ends in a space, the last one too, so the expected strings need that trailing
    // space.
    std::string out;
    for (Happening h : list) {
        switch (h) {
            case Happening::AteSmall: out += "small "; break;
            case Happening::AteMega: out += "mega "; break;
            case Happening::CaughtGhost: out += "ghost "; break;
            case Happening::LostLife: out += "hit "; break;
            case Happening::Won: out += "won "; break;
        }
    }
    return out;
}

// The rules alone, no game around them, for what only the rules decide.
class RulesAloneTest : public ::testing::Test {
protected:
    // rules must stay declared before r: members are initialized in order, and the fields of r
    // refer to it.
    Rules rules;
    GameProbe::RulesFields r = GameProbe::rules(rules);
};

TEST_F(RulesAloneTest, GlobalModeTimerFiresAtSevenOrMoreAndSparesFrightenedGhosts) {
    // 6.75 + 0.25 is exactly 7 in binary, so the first case tests the limit itself; 6.9 + 0.25
    // passes it by 0.15, and 6.75 + 0.125 stays at 6.875.
    const struct {
        const char* what;
        GhostMode before;
        double timer, dt;
        bool flips;
    } cases[] = {
        {"reaches exactly seven", GhostMode::Scatter, 6.75, 0.25, true},
        {"passes seven, the excess is dropped", GhostMode::Chase, 6.9, 0.25, true},
        {"short of seven", GhostMode::Scatter, 6.75, 0.125, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rules.start_game();
        park_heroine(rules, center_of(HER_TILE));
        r.ghost_mode = c.before;
        r.mode_timer = c.timer;
        for (Ghost& g : r.ghosts) {
            g.state = c.before;
            // Far enough from zero that the ghosts' own timers do not flip here, so a change of
            // state comes from the global one.
            g.state_timer = 5.0;
        }
        r.ghosts[3].set_frightened(5.0);

        rules.update(c.dt);

        const GhostMode after =
            c.flips ? (c.before == GhostMode::Scatter ? GhostMode::Chase : GhostMode::Scatter) : c.before;
        // After a flip the timer starts from zero and not from the excess: 7.15 becomes 0, not
        // 0.15.
        EXPECT_EQ(r.mode_timer, c.flips ? 0.0 : c.timer + c.dt);
        EXPECT_STREQ(name(r.ghost_mode), name(after));
        for (const Ghost& g : r.ghosts) {
            SCOPED_TRACE(name(g.name));
            EXPECT_STREQ(name(g.state), &g == &r.ghosts[3] ? "frightened" : name(after));
            // The own timer counts down for the frightened ghost as well, and a global flip does
            // not restart it.
            EXPECT_EQ(g.state_timer, 5.0 - c.dt);
        }
    }
}

TEST_F(RulesAloneTest, FromALevelResetGhostsScatterThroughUpdate875AndChaseFrom876) {
    park_in_pocket(rules);
    // Seven seconds take 438 updates: 437 * 0.016 is 6.992 and 438 * 0.016 is 7.008. The run ends
    // at the third flip, 3 * 438 = 1314.
    for (int u = 1; u <= 1314; ++u) {
        rules.update(FRAME);
        const char* global = (u < 438 || (u >= 876 && u < 1314)) ? "scatter" : "chase";
        // Both timers fire in the same update. At 438 the global one sets chase and the ghost's
        // own flips it back to scatter; at 876 scatter is set and flipped to chase. The ghosts
        // therefore hold the opposite of the global mode from 438 on.
        const char* own = (u <= 875 || u == 1314) ? "scatter" : "chase";
        ASSERT_STREQ(name(r.ghost_mode), global) << "update " << u;
        for (const Ghost& g : r.ghosts) ASSERT_STREQ(name(g.state), own) << name(g.name) << ", update " << u;
    }
    EXPECT_EQ(r.player.lives, LIVES);
    EXPECT_STREQ(name(r.state), "PLAY");
}

TEST_F(RulesAloneTest, ContactNeedsAStraightLineDistanceBelowHalfATile) {
    // The limit is strict, so exactly 0.5 does not touch. The diagonal pairs tell a distance from
    // a box: {0.3, 0.3} is about 0.42 away and touches, {0.36, 0.36} is about 0.51 away and does
    // not, though each part is below 0.5.
    const struct {
        Vec offset;
        bool touches;
    } cases[] = {
        {{0.5, 0}, false},  {{0, -0.5}, false},  {{0.49, 0}, true},     {{0, 0.49}, true},
        {{0.3, 0.3}, true}, {{-0.3, 0.3}, true}, {{0.36, 0.36}, false}, {{-0.36, -0.36}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.offset));
        rules.start_game();
        park_heroine(rules, {8.5, 15.5});
        r.pellets.erase(HER_TILE);
        // Off every tile center and with no time passing, nothing moves.
        park_ghost(r.ghosts[0], {8.5 + c.offset.x, 15.5 + c.offset.y}, {1, 0}, GhostMode::Chase);
        rules.update(0.0);
        EXPECT_EQ(r.player.lives, c.touches ? LIVES - 1 : LIVES);
    }
}

TEST_F(RulesAloneTest, FramesShorterThanASeventhOfASecondNeverReachThePockets) {
    rules.start_game();
    r.rng = Random(2024);
    // The standard fixes this generator's sequence for a seed, and the raw numbers are used
    // without a distribution, so the script of keys and frame lengths is the same on every
    // platform.
    std::mt19937 script(99);
    const Vec dirs[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const std::vector<Tile> pockets = pocket_cells();
    ASSERT_EQ(pockets.size(), 42u);
    int hold = 0;
    for (int frame = 0; frame < 20000; ++frame) {
        // A direction lasts hold + 1 frames, 1 to 8: with hold at 3, the next three frames count
        // it down and the fourth picks a new one.
        if (hold-- <= 0) {
            const Vec d = dirs[script() % 4];
            r.player.set_next_dir(d.x, d.y);
            hold = static_cast<int>(script() % 8);
        }
        // Topped up before each update so that hits do not end the run in GAMEOVER.
        if (r.player.lives < LIVES) r.player.lives = LIVES;
        // Whole milliseconds, as the clock gives them: 1 to 142 ms.
        rules.update(static_cast<double>(1 + script() % 142) / 1000.0);
        ASSERT_STREQ(name(r.state), "PLAY") << "frame " << frame;
        // The 42 pocket cheesecakes stay uneaten, so the board cannot become empty and no victory
        // stops the run early.
        ASSERT_GE(r.pellets.size() + r.power_pellets.size(), 42) << "frame " << frame;
        for (Tile t : pockets) ASSERT_TRUE(r.pellets.contains(t)) << show(t) << ", frame " << frame;
    }
    // The run went places: far more than the pockets were left to eat from.
    EXPECT_LT(r.pellets.size(), 330 - 100);
}

TEST(RulesAlone, UpdateReportsWhatHappenedInOrder) {
    struct Case {
        const char* scene;
        bool last_cake_mega;
        GhostMode ghost_on_her;
        int lives;
        const char* expected;
        ScreenState state_after;
    };
    const Case cases[] = {
        // The mega cheesecake frightens the ghost on her before it is checked.
        {"the last cake a mega one, a chasing ghost on it", true, GhostMode::Chase, 3, "mega ghost won ",
         ScreenState::Victory},
        {"the last cake a small one, a chasing ghost on it", false, GhostMode::Chase, 3, "small hit ",
         ScreenState::Play},
        {"the last life lost on a small cake", false, GhostMode::Chase, 1, "small hit ", ScreenState::GameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // New rules for each case, so that no score, power or mode carries over.
        Rules rules;
        rules.start_game();
        auto r = GameProbe::rules(rules);
        const Tile here{8, 15};
        r.pellets.clear();
        r.power_pellets.clear();
        r.pellets.insert({1, 1});  // so that a hit does not also win
        (c.last_cake_mega ? r.power_pellets : r.pellets).insert(here);
        // Takes away the spare cheesecake at {1, 1} again, so the mega one really is the last and
        // its case ends in a win.
        if (c.last_cake_mega) r.pellets.clear();
        r.player.pos = center_of(here);
        r.player.tile = here;
        r.player.lives = c.lives;
        park_ghost(r.ghosts[0], center_of(here), {0, 0}, c.ghost_on_her);
        // The order of the words is the order within one update: eating, then the contact, then
        // the check for an empty board.
        EXPECT_EQ(happened(rules.update(FRAME)), c.expected);
        EXPECT_STREQ(name(rules.state()), name(c.state_after));
    }
}

TEST(RulesAlone, NothingHappensOutsidePlayAndTheListStartsOverEachUpdate) {
    Rules rules;
    EXPECT_EQ(happened(rules.update(FRAME)), "") << "the menu";
    rules.start_game();
    auto r = GameProbe::rules(rules);
    r.player.pos = center_of(HER_TILE);
    r.player.tile = HER_TILE;
    EXPECT_EQ(happened(rules.update(FRAME)), "small ");
    // An empty list here shows that the earlier "small" is not reported a second time.
    EXPECT_EQ(happened(rules.update(FRAME)), "") << "the cake is gone";
    rules.toggle_pause();
    EXPECT_EQ(happened(rules.update(FRAME)), "") << "paused";
}

TEST(RulesAlone, ThePhraseWinsOnceAndStartsOver) {
    Rules rules;
    rules.start_game();
    // One letter short of the phrase, so nothing is won yet; the part typed is kept, and the
    // single letter in the next call completes it.
    EXPECT_FALSE(rules.type("we_adore_mot"));
    EXPECT_TRUE(rules.type("h"));
    EXPECT_STREQ(name(rules.state()), "VICTORY");
    EXPECT_TRUE(GameProbe::rules(rules).cheat_buffer.empty());
    // The buffer was emptied by the win, so the last letter alone does not win again.
    EXPECT_FALSE(rules.type("h"));
}

}  // namespace
