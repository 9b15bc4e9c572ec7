#pragma once

#include "vocab/geometry.h"

namespace world {

// The maze, in tiles.
constexpr int COLS = 28;
constexpr int ROWS = 21;
// A little faster than the ghosts, so she can outrun one on a straight.
constexpr double PLAYER_SPEED_TPS = 7.0;
constexpr int LIVES = 3;
// How far ahead of her center a wanted turn is tested, in tiles: from most
// of her tile that point still lies in it, so she turns wherever she stands.
constexpr double TURN_LOOK_AHEAD = 0.6;

// Where the heroine starts and returns, and where ghosts are put back.
constexpr Tile START_TILE{COLS / 2, ROWS - 3};
constexpr Tile GHOST_CENTER{COLS / 2, ROWS / 2};

}  // namespace world
