// What the level reset, restart, a lost life and a catch each put back, and
// the pellet snapshot that the level reset restores.

#include <gtest/gtest.h>

#include "flow/game_fixture.h"
#include "world/world_constants.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

// Tile centers lie half a tile past the tile's index, so {14.5, 10.5} is the middle of tile {14,
// 10} and START_POS the middle of {14, 18}.
constexpr Vec GHOST_CENTER_POS{14.5, 10.5};
constexpr Vec START_POS{14.5, 18.5};
constexpr double FRAME = 0.016;

struct FullBoard {
    TileSet small, mega;
};

// Fills both sets from a newly made maze, apart from any game, so the tests have a full board to
// compare with that no eating has touched: 330 small and 4 mega cheesecakes.
FullBoard full_board() {
    FullBoard b;
    fill_pellets(make_maze(COLS, ROWS), b.small, b.mega);
    return b;
}

// A game in the middle of things, with every field the resets may touch set
// to a value of its own. The red ghost touches the heroine; nothing stands on
// a tile center, so an update without time passing moves and turns nothing.
void dirty(Game& g, GhostMode red_mode, ScreenState state) {
    // Comes first because it sets the state to PLAY and puts the board, heroine and ghosts back;
    // anything written before it would be lost.
    g.start_game();
    const FullBoard full = full_board();
    // The snapshot lacks one small and one mega tile, while the board below loses others. Full
    // board, snapshot and current board are then three different sets, so a reset that fills the
    // board from the wrong one is noticed.
    TileSet snapshot_small = full.small;
    TileSet snapshot_mega = full.mega;
    snapshot_small.erase({26, 19});
    snapshot_mega.erase({25, 18});
    rules_of(g).initial_pellets = snapshot_small;
    rules_of(g).initial_power_pellets = snapshot_mega;
    // {8, 15} is the tile she is put on. With its cheesecake gone, the cases that run an update
    // score nothing for eating, and a changed score can come only from a catch.
    for (Tile t : {Tile{8, 15}, Tile{1, 1}, Tile{3, 3}}) rules_of(g).pellets.erase(t);
    rules_of(g).power_pellets.erase({2, 2});
    // A rebuilt grid shows as this cell coming back.
    rules_of(g).grid.set({1, 1}, ' ');

    Player& p = rules_of(g).player;
    p.pos = {8.5, 15.5};
    p.tile = {8, 15};
    p.dir = {1, 0};
    p.next_dir = {0, 1};  // into the wall below, so her update keeps dir
    p.score = 1234;
    p.lives = 2;
    p.powered = true;
    p.power_timer = 5.5;
    p.anim_timer = 42.25;

    // One row for each ghost in list order. The red one is 0.3 tiles from the heroine (8.8 against
    // 8.5), within the half tile that counts as contact; the other three are far from her. The
    // timers all differ, two of them negative, so a timer that a reset sets, swaps or clamps shows
    // up.
    const struct {
        Vec pos, dir;
        GhostMode state;
        double frightened_timer, state_timer;
    } ghosts[] = {
        {{8.8, 15.5}, {-1, 0}, red_mode, 4.5, 6.5},
        {{20.8, 1.5}, {0, 1}, GhostMode::Chase, 3.0, 1.25},
        {{9.5, 3.2}, {1, 0}, GhostMode::Frightened, 2.25, -2.0},
        {{24.5, 13.75}, {0, -1}, GhostMode::Scatter, -0.5, 3.75},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        park_ghost(rules_of(g).ghosts[i], ghosts[i].pos, ghosts[i].dir, ghosts[i].state);
        // The timers are written after park_ghost, so the table's numbers are the ones that stand.
        rules_of(g).ghosts[i].frightened_timer = ghosts[i].frightened_timer;
        rules_of(g).ghosts[i].state_timer = ghosts[i].state_timer;
    }
    rules_of(g).mode_timer = 3.25;
    rules_of(g).ghost_mode = GhostMode::Chase;
    view_of(g).confetti_parts.assign(3, ConfettiParticle{100, 200, 1, 2, 0.5, {}});
    rules_of(g).cheat_buffer = U"we_ado";
    // Written last, since start_game above left the game in PLAY.
    rules_of(g).state = state;
}

// Moves her and nothing else. A lost life keeps her direction, score and power; the restart case
// adds its further changes itself.
void heroine_to_start(Scene& e) {
    e.heroine.pos = START_POS;
    e.heroine.tile = START_TILE;
}

// Leaves the direction and both timers as they were, because restart, a lost life and a catch are
// expected to keep them. The level reset does not use this: it takes the ghosts whole from a fresh
// start.
void ghost_to_center(GhostView& g) {
    g.pos = GHOST_CENTER_POS;
    g.tile = GHOST_CENTER;
    g.state = GhostMode::Scatter;
}

// A game that has just been made and started, untouched since: what a level
// reset brings the heroine, the ghosts and the mode timer back to.
const Scene& fresh_start() {
    // Built on the first call and kept for the rest of the run. It comes from a game of its own,
    // so nothing done to the fixture's game can leak into the expected values.
    static const Scene scene = [] {
        Game fresh{Size{1920, 1080}};
        fresh.start_game();
        return scene_of(fresh);
    }();
    return scene;
}

// The level reset's column: heroine, ghosts and mode timer as a fresh start
// has them, her counters and her powers apart; the board from the snapshot.
void level_reset(Scene& e, ScreenState to) {
    const Scene& f = fresh_start();
    // Her fields are copied one by one, not as a whole: powered, power_timer and anim_timer are
    // left out, so the values from dirty (true, 5.5 and 42.25) must survive a level reset.
    const HeroineView& h = f.heroine;
    e.heroine.pos = h.pos;
    e.heroine.tile = h.tile;
    e.heroine.dir = h.dir;
    e.heroine.next_dir = h.next_dir;
    e.heroine.score = h.score;
    e.heroine.lives = h.lives;
    e.ghosts = f.ghosts;
    // Needs a snapshot in the scene, which dirty provides. The expected board has {8, 15}, {1, 1}
    // and {3, 3} back but still lacks {26, 19}, which the snapshot does not hold.
    e.pellets = *e.initial_pellets;
    e.power_pellets = *e.initial_power_pellets;
    e.mode_timer = f.mode_timer;
    e.ghost_mode = f.ghost_mode;
    e.state = to;
}

// run acts on the game, while expect edits a scene taken before run. A field that expect does not
// touch is thereby expected to stay as it was.
struct ResetCase {
    const char* what;
    GhostMode red_mode;
    ScreenState from;
    void (*run)(Game&);
    void (*expect)(Scene&);
};

const ResetCase RESETS[] = {
    {"start_game", GhostMode::Chase, ScreenState::GameOver, [](Game& g) { g.start_game(); },
     [](Scene& e) { level_reset(e, ScreenState::Play); }},
    {"go_to_menu", GhostMode::Chase, ScreenState::Pause, [](Game& g) { g.go_to_menu(); },
     [](Scene& e) { level_reset(e, ScreenState::Menu); }},
    {"restart", GhostMode::Chase, ScreenState::Victory, [](Game& g) { g.restart(); },
     [](Scene& e) {
         // Unlike a level reset, restart also clears her power and animation timer. It leaves
         // mode_timer, ghost_mode and the snapshot alone, so none of them is named here.
         heroine_to_start(e);
         e.heroine.dir = {0, 0};
         e.heroine.next_dir = {0, 0};
         e.heroine.score = 0;
         e.heroine.lives = LIVES;
         e.heroine.powered = false;
         e.heroine.power_timer = 0;
         e.heroine.anim_timer = 0;
         for (GhostView& g : e.ghosts) ghost_to_center(g);
         // The grid is made anew, which brings back the cell {1, 1} that dirty blanked. A level
         // reset keeps the blank.
         e.grid = make_maze(COLS, ROWS);
         const FullBoard full = full_board();
         // The full board, not the snapshot: {26, 19} and {25, 18} must be there again.
         e.pellets = full.small;
         e.power_pellets = full.mega;
         e.state = ScreenState::Play;
     }},
    {"life lost, lives left", GhostMode::Chase, ScreenState::Play, [](Game& g) { g.update(0.0); },
     [](Scene& e) {
         // Her direction {1, 0} is expected to stay, and the lives go from 2 to 1. With no time
         // passing, no timer moves either.
         heroine_to_start(e);
         e.heroine.lives -= 1;
         // All four ghosts go back, not just the one that touched her.
         for (GhostView& g : e.ghosts) ghost_to_center(g);
     }},
    {"frightened ghost caught", GhostMode::Frightened, ScreenState::Play, [](Game& g) { g.update(0.0); },
     [](Scene& e) {
         // The score goes from 1234 to 1434. Only the red ghost is sent to the center; she and the
         // other three stay where they are.
         e.heroine.score += 200;
         ghost_to_center(e.ghosts[0]);
     }},
};

using ResetTest = GameTest;

TEST_F(ResetTest, EachResetSetsItsColumnAndLeavesTheRest) {
    for (const ResetCase& c : RESETS) {
        SCOPED_TRACE(c.what);
        dirty(game, c.red_mode, c.from);
        // Taken after dirty and before the run, so the comparison covers the fields a reset must
        // leave alone as well as those it sets.
        Scene expected = scene_of(game);
        c.expect(expected);
        c.run(game);
        expect_scene(scene_of(game), expected);
    }
}

TEST_F(ResetTest, ResetsPlayNoCue) {
    for (const ResetCase& c : RESETS) {
        // The two cases that start in PLAY go through update, where the hit or the catch itself
        // plays a cue.
        if (c.from == ScreenState::Play) continue;
        SCOPED_TRACE(c.what);
        dirty(game, c.red_mode, c.from);
        const Cues before = played();
        c.run(game);
        EXPECT_EQ(played(), before);
    }
}

TEST_F(ResetTest, AfterALostLifeSheWalksOnFromTheStartInHerDirection) {
    const Vec dirs[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (Vec d : dirs) {
        SCOPED_TRACE(show(d));
        game.start_game();
        // She and the ghost share one point, so the first update takes a life whichever way she is
        // heading.
        park_heroine(game, center_of({8, 15}), d);
        park_ghost(rules_of(game).ghosts[0], rules_of(game).player.pos, {1, 0}, GhostMode::Scatter);
        const int lives = rules_of(game).player.lives;
        update(FRAME);
        ASSERT_EQ(rules_of(game).player.lives, lives - 1);
        // Exactly the start position: she does not walk any further in the update that sent her
        // back.
        EXPECT_EQ(show(rules_of(game).player.pos), show(START_POS));
        EXPECT_EQ(show(rules_of(game).player.tile), show(START_TILE));
        EXPECT_EQ(show(rules_of(game).player.dir), show(d));
        EXPECT_EQ(show(rules_of(game).player.next_dir), show(d));
        update(FRAME);
        // The second update moves her one frame's walk from the start in the kept direction,
        // without a new key press.
        const double step = PLAYER_SPEED_TPS * FRAME;
        EXPECT_EQ(show(rules_of(game).player.pos), show(Vec{START_POS.x + d.x * step, START_POS.y + d.y * step}));
        EXPECT_EQ(show(rules_of(game).player.dir), show(d));
    }
}

TEST(ResetSnapshot, FirstLevelResetTakesTheFullBoardAndLaterOnesRestoreIt) {
    const FullBoard full = full_board();
    const struct {
        const char* what;
        void (*run)(Game&);
    } firsts[] = {{"start_game", [](Game& g) { g.start_game(); }}, {"go_to_menu", [](Game& g) { g.go_to_menu(); }}};
    for (const auto& first : firsts) {
        SCOPED_TRACE(first.what);
        // Each way of resetting gets a new game, because the snapshot is taken once, by the first
        // level reset.
        HeadlessGame headless;
        Game& fresh = headless.game;
        ASSERT_FALSE(rules_of(fresh).initial_pellets);
        ASSERT_FALSE(rules_of(fresh).initial_power_pellets);
        first.run(fresh);
        ASSERT_TRUE(rules_of(fresh).initial_pellets && rules_of(fresh).initial_power_pellets);
        EXPECT_TRUE(*rules_of(fresh).initial_pellets == full.small);
        EXPECT_TRUE(*rules_of(fresh).initial_power_pellets == full.mega);
        EXPECT_TRUE(rules_of(fresh).pellets == full.small);
        EXPECT_TRUE(rules_of(fresh).power_pellets == full.mega);

        // Eating from the board leaves the snapshot as it was.
        fresh.start_game();
        // One small and one mega cheesecake, each eaten by one update with her standing on it: 334
        // on the full board less 2 gives the 332 below.
        for (Tile t : {Tile{1, 1}, Tile{2, 2}}) {
            park_heroine(fresh, center_of(t));
            fresh.update(0.016);
        }
        ASSERT_EQ(rules_of(fresh).pellets.size() + rules_of(fresh).power_pellets.size(), 332);
        EXPECT_TRUE(*rules_of(fresh).initial_pellets == full.small);
        EXPECT_TRUE(*rules_of(fresh).initial_power_pellets == full.mega);
        fresh.go_to_menu();
        EXPECT_TRUE(rules_of(fresh).pellets == full.small);
        EXPECT_TRUE(rules_of(fresh).power_pellets == full.mega);
    }
}

// The cheat on the menu, R on the victory screen, some eating, and only then
// the first level reset: that partly eaten board is the one every later level
// reset brings back, while R still gives a full board.
TEST(ResetSnapshot, RestartBeforeAnyLevelResetFixesAPartlyEatenSnapshot) {
    const FullBoard full = full_board();
    const struct {
        const char* what;
        void (*run)(Game&);
    } firsts[] = {{"Retry", [](Game& g) { g.start_game(); }}, {"Quit to Menu", [](Game& g) { g.go_to_menu(); }}};
    for (const auto& first : firsts) {
        SCOPED_TRACE(first.what);
        HeadlessGame headless;
        Game& g = headless.game;
        // The phrase typed on the menu jumps to victory without a level reset, and R then restarts
        // without one, so play goes on with no snapshot taken.
        type(g, "we_adore_moth");
        ASSERT_STREQ(name(rules_of(g).state), "VICTORY");
        type(g, "r");
        ASSERT_STREQ(name(rules_of(g).state), "PLAY");
        ASSERT_FALSE(rules_of(g).initial_pellets);
        for (Tile t : {Tile{1, 1}, Tile{2, 2}, Tile{1, 2}}) {
            park_heroine(g, center_of(t));
            g.update(0.016);
        }
        // Copies, so the eating further down does not change what the later boards are compared
        // with. Two small ones and one mega are gone: 330 - 2 = 328 and 4 - 1 = 3.
        const TileSet eaten_small = rules_of(g).pellets;
        const TileSet eaten_mega = rules_of(g).power_pellets;
        ASSERT_EQ(eaten_small.size(), 328);
        ASSERT_EQ(eaten_mega.size(), 3);

        first.run(g);
        ASSERT_TRUE(rules_of(g).initial_pellets && rules_of(g).initial_power_pellets);
        EXPECT_TRUE(*rules_of(g).initial_pellets == eaten_small);
        EXPECT_TRUE(*rules_of(g).initial_power_pellets == eaten_mega);
        EXPECT_TRUE(rules_of(g).pellets == eaten_small);
        EXPECT_TRUE(rules_of(g).power_pellets == eaten_mega);

        // More eating, then level resets: back to the partly eaten board.
        g.start_game();
        park_heroine(g, center_of({3, 3}));
        g.update(0.016);
        // One more small one eaten, 328 - 1 = 327, so the board differs from the snapshot before
        // the next reset has to restore it.
        ASSERT_EQ(rules_of(g).pellets.size(), 327);
        g.go_to_menu();
        EXPECT_TRUE(rules_of(g).pellets == eaten_small);
        g.start_game();
        EXPECT_TRUE(rules_of(g).pellets == eaten_small);
        EXPECT_TRUE(rules_of(g).power_pellets == eaten_mega);

        // R gives a full board and leaves the snapshot alone.
        rules_of(g).state = ScreenState::GameOver;
        type(g, "r");
        EXPECT_TRUE(rules_of(g).pellets == full.small);
        EXPECT_TRUE(rules_of(g).power_pellets == full.mega);
        EXPECT_TRUE(*rules_of(g).initial_pellets == eaten_small);
        EXPECT_TRUE(*rules_of(g).initial_power_pellets == eaten_mega);
        // Restart filled the board but not the snapshot, so this level reset takes the board back
        // to the partly eaten one.
        g.go_to_menu();
        EXPECT_TRUE(rules_of(g).pellets == eaten_small);
        EXPECT_TRUE(rules_of(g).power_pellets == eaten_mega);
    }
}

TEST(ResetSnapshot, CheatThenAVictoryButtonTakesTheFullBoard) {
    const FullBoard full = full_board();
    for (std::size_t button = 0; button < 2; ++button) {
        HeadlessGame headless;
        Game& g = headless.game;
        // at() throws when the victory screen has fewer than two buttons, so a missing button
        // fails the test instead of reading past the end.
        SCOPED_TRACE(buttons_of(g, ScreenState::Victory).at(button).text);
        type(g, "we_adore_moth");
        ASSERT_STREQ(name(rules_of(g).state), "VICTORY");
        // The ghosts still stand on their start tiles: no reset has run yet.
        ASSERT_EQ(show(rules_of(g).ghosts[0].tile), show(Tile{14, 9}));
        const Button& chosen = buttons_of(g, ScreenState::Victory).at(button);
        // Button 0 starts a game and button 1 leads to the menu. Both run the first level reset,
        // and as nothing was eaten before the phrase was typed, the snapshot is the full board.
        g.handle_event(Event::mouse_down(1, chosen.rect.x + chosen.rect.w / 2, chosen.rect.y + chosen.rect.h / 2));
        EXPECT_STREQ(name(rules_of(g).state), button == 0 ? "PLAY" : "MENU");
        ASSERT_TRUE(rules_of(g).initial_pellets && rules_of(g).initial_power_pellets);
        EXPECT_TRUE(*rules_of(g).initial_pellets == full.small);
        EXPECT_TRUE(*rules_of(g).initial_power_pellets == full.mega);
        EXPECT_TRUE(rules_of(g).pellets == full.small);
        // The reset puts the ghosts on the center and not on their start tiles: the red one goes
        // from {14, 9} to {14, 10}.
        for (const Ghost& gh : rules_of(g).ghosts) EXPECT_EQ(show(gh.pos), show(GHOST_CENTER_POS)) << name(gh.name);
    }
}

}  // namespace
