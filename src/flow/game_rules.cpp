// The rules of play and the three kinds of reset.

#include <cmath>

#include "flow/game.h"
#include "ghosts/ghost_constants.h"
#include "world/world_constants.h"

namespace {
// Every reset and every catch puts a ghost back on the centre tile in scatter.
void send_to_centre(Ghost& g) {
    g.pos = centre_of(GHOST_CENTRE);
    g.tile = GHOST_CENTRE;
    g.state = GhostMode::Scatter;
}

void send_to_start(Player& p) {
    p.pos = centre_of(START_TILE);
    p.tile = START_TILE;
}
}  // namespace

void Game::update(double dt) {
    if (state != ScreenState::Play) return;

    player.update(dt, grid);
    Tile t = player.tile;

    if (pellets.erase(t)) {
        player.score += 10;
        cue(s_eat);
    }
    if (power_pellets.erase(t)) {
        player.score += 50;
        cue(s_power);
        for (Ghost& g : ghosts) g.set_frightened(FRIGHTENED_TIME);
        player.powered = true;
        player.power_timer = FRIGHTENED_TIME;
    }

    mode_timer += dt;
    if (mode_timer >= MODE_PERIOD) {
        mode_timer = 0;  // the excess is dropped
        ghost_mode = ghost_mode == GhostMode::Scatter ? GhostMode::Chase : GhostMode::Scatter;
        for (Ghost& g : ghosts) {
            if (g.state != GhostMode::Frightened) g.state = ghost_mode;
        }
    }

    for (Ghost& g : ghosts) g.update(dt, player, grid, ghosts, rng);

    // Distances are taken as they stand now: an earlier ghost of this pass
    // may already have sent her or the ghosts back.
    for (Ghost& g : ghosts) {
        if (!(std::hypot(g.pos.x - player.pos.x, g.pos.y - player.pos.y) < 0.5)) continue;
        if (g.state == GhostMode::Frightened) {
            send_to_centre(g);
            player.score += 200;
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
        for (Ghost& other : ghosts) send_to_centre(other);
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
    if (full_reset) {
        player.score = 0;
        player.lives = LIVES;
    }
    for (Ghost& g : ghosts) {
        send_to_centre(g);
        g.dir = {0, -1};
        g.frightened_timer = 0;
        g.state_timer = MODE_PERIOD;
    }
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
    fill_pellets(grid, pellets, power_pellets);  // empties both sets first
    player = Player(START_TILE.x, START_TILE.y);
    for (Ghost& g : ghosts) send_to_centre(g);
    state = ScreenState::Play;
}

void Game::resume_game() {
    if (state == ScreenState::Pause) state = ScreenState::Play;
}

void Game::spawn_confetti() { ::spawn_confetti(confetti_parts, layout, rng); }

void Game::update_confetti(double dt) { ::update_confetti(confetti_parts, dt); }
