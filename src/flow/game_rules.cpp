// The rules of play and the three kinds of reset.

#include <cmath>

#include "flow/flow_constants.h"
#include "flow/game.h"
#include "ghosts/ghost_constants.h"
#include "world/world_constants.h"

namespace flow {

using ghosts::advance_mode_timer;
using ghosts::FRIGHTENED_TIME;
using ghosts::Ghost;
using ghosts::GhostMode;
using world::fill_pellets;
using world::LIVES;
using world::make_maze;
using world::Player;
using world::START_TILE;

namespace {
// Advances play by one frame on the game's own fields and puts them back for a new start. update
// works in a fixed order: she moves and eats, the ghosts change mode and move, contacts are
// settled, and an empty board wins. reset_level restores the remembered board, restart builds a
// new maze, and resume_game changes nothing but the state. pos and tile are set together here
// because both describe where she stands.
void send_to_start(Player& p) {
    p.pos = center_of(START_TILE);
    p.tile = START_TILE;
}
}  // namespace

void Game::update(double dt) {
    if (state != ScreenState::Play) return;

    player.update(dt, grid);
    Tile t = player.tile;

    // erase reports whether the tile held a cheesecake, so each one scores and sounds once however
    // long she stays there.
    if (pellets.erase(t)) {
        player.score += SMALL_CHEESECAKE_POINTS;
        cue(s_eat);
    }
    if (power_pellets.erase(t)) {
        player.score += MEGA_CHEESECAKE_POINTS;
        cue(s_power);
        for (Ghost& g : ghosts) g.set_frightened(FRIGHTENED_TIME);
        player.powered = true;
        player.power_timer = FRIGHTENED_TIME;
    }

    advance_mode_timer(mode_timer, ghost_mode, ghosts, dt);

    // All ghosts move before any contact is measured, so the pass below sees one finished set of
    // positions.
    for (Ghost& g : ghosts) g.update(dt, player, grid, ghosts, rng);

    // Distances are taken as they stand now: an earlier ghost of this pass
    // may already have sent her or the ghosts back.
    for (Ghost& g : ghosts) {
        // Written as a negated less-than, so a distance that is not a number counts as no contact.
        if (!(std::hypot(g.pos.x - player.pos.x, g.pos.y - player.pos.y) < CONTACT_DISTANCE)) continue;
        if (g.state == GhostMode::Frightened) {
            g.send_to_center();
            player.score += GHOST_POINTS;
            cue(s_ghost);
            continue;
        }
        player.lives -= 1;
        cue(s_hit);
        if (player.lives <= 0) {
            state = ScreenState::GameOver;
            continue;
        }
        send_to_start(player);
        for (Ghost& other : ghosts) other.send_to_center();
    }

    if (pellets.empty() && power_pellets.empty()) {
        state = ScreenState::Victory;
        spawn_confetti();
        cue(s_win);
    }
}

void Game::reset_level(bool to_menu, bool full_reset) {
    send_to_start(player);
    player.dir = {0, 0};
    player.next_dir = {0, 0};
    // Without full_reset the score and lives carry over while the board and positions start again.
    if (full_reset) {
        player.score = 0;
        player.lives = LIVES;
    }
    for (Ghost& g : ghosts) g.reset();
    // The first level reset fixes the board that every later one restores.
    if (!initial_pellets) {
        initial_pellets = pellets;
        initial_power_pellets = power_pellets;
    }
    pellets = *initial_pellets;
    power_pellets = *initial_power_pellets;
    mode_timer = 0;
    ghost_mode = GhostMode::Scatter;
    state = to_menu ? ScreenState::Menu : ScreenState::Play;
}

void Game::start_game() { reset_level(false, true); }

void Game::go_to_menu() { reset_level(true, true); }

void Game::restart() {
    grid = make_maze(cols, rows);
    // Needs the new grid from the line above, since the cheesecakes are laid out from it.
    fill_pellets(grid, pellets, power_pellets);  // empties both sets first
    player = Player(START_TILE.x, START_TILE.y);
    // Moves the ghosts without the reset that reset_level gives them; mode_timer and ghost_mode
    // also keep their values.
    for (Ghost& g : ghosts) g.send_to_center();
    state = ScreenState::Play;
}

void Game::resume_game() {
    if (state == ScreenState::Pause) state = ScreenState::Play;
}

void Game::spawn_confetti() { render::spawn_confetti(confetti_parts, layout, rng); }

void Game::update_confetti(double dt) { render::update_confetti(confetti_parts, dt); }

}  // namespace flow
