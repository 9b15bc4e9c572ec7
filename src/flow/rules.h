#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ghosts/ghost.h"
#include "world/grid.h"
#include "world/player.h"
#include "world/random.h"
#include "world/tile_set.h"
#include "world/world_constants.h"

namespace flow {

enum class ScreenState { Menu, Play, Pause, GameOver, Victory };

// "MENU", "PLAY", "PAUSE", "GAMEOVER" or "VICTORY".
const char* name(ScreenState state);

// What the rules play on: the board, the heroine with her score and lives,
// the ghosts and their mode timer, and the screen state. It holds no
// platform and no fonts, so the rules' state can be kept, copied and
// compared apart from the window and the pictures.
struct Rules {
    int cols = world::COLS;
    int rows = world::ROWS;
    world::Grid grid;
    world::TileSet pellets;
    world::TileSet power_pellets;
    // The board as the first level reset fixed it, for every later one.
    std::optional<world::TileSet> initial_pellets, initial_power_pellets;
    world::Player player{world::START_TILE.x, world::START_TILE.y};
    std::vector<ghosts::Ghost> ghosts;
    ScreenState state = ScreenState::Menu;
    double mode_timer = 0;
    ghosts::GhostMode ghost_mode = ghosts::GhostMode::Scatter;
    // Code points, so the cut to the last 20 never splits a character.
    std::u32string cheat_buffer;
    // The one random source: the ghosts' frightened steps and the sprinkles.
    world::Random rng;
};

}  // namespace flow
