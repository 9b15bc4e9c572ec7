// The rules of play and the three kinds of reset.

#include <cmath>

#include "flow/game.h"
#include "ghosts/ghost_constants.h"
#include "world/world_constants.h"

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
            g.pos = centre_of(GHOST_CENTRE);
            g.tile = GHOST_CENTRE;
            g.state = GhostMode::Scatter;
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
        player.pos = centre_of(START_TILE);
        player.tile = START_TILE;
        for (Ghost& other : ghosts) {
            other.pos = centre_of(GHOST_CENTRE);
            other.tile = GHOST_CENTRE;
            other.state = GhostMode::Scatter;
        }
    }

    if (pellets.empty() && power_pellets.empty()) {
        state = ScreenState::Victory;
        spawn_confetti();
        cue(s_win);
    }
}

void Game::reset_level(bool to_menu, bool full_reset) {
    player.pos = centre_of(START_TILE);
    player.tile = START_TILE;
    player.dir = {0, 0};
    player.next_dir = {0, 0};
    if (full_reset) {
        player.score = 0;
        player.lives = LIVES;
    }
    for (Ghost& g : ghosts) {
        g.pos = centre_of(GHOST_CENTRE);
        g.tile = GHOST_CENTRE;
        g.dir = {0, -1};
        g.state = GhostMode::Scatter;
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

void Game::start_game() {
    reset_level(false, true);
    state = ScreenState::Play;
}

void Game::go_to_menu() { reset_level(true, true); }

void Game::restart() {
    grid = make_maze(cols, rows);
    pellets.clear();
    power_pellets.clear();
    fill_pellets(grid, pellets, power_pellets);
    player = Player(START_TILE.x, START_TILE.y);
    for (Ghost& g : ghosts) {
        g.pos = centre_of(GHOST_CENTRE);
        g.tile = GHOST_CENTRE;
        g.state = GhostMode::Scatter;
    }
    state = ScreenState::Play;
}

void Game::resume_game() {
    if (state == ScreenState::Pause) state = ScreenState::Play;
}

void Game::spawn_confetti() { ::spawn_confetti(confetti_parts, layout, rng); }

void Game::update_confetti(double dt) { ::update_confetti(confetti_parts, dt); }
