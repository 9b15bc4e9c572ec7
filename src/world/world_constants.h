#pragma once

#include "vocab/geometry.h"

constexpr int COLS = 28;
constexpr int ROWS = 21;
constexpr double PLAYER_SPEED_TPS = 7.0;
constexpr int LIVES = 3;

// Where the heroine starts and returns, and where ghosts are put back.
constexpr Tile START_TILE{COLS / 2, ROWS - 3};
constexpr Tile GHOST_CENTRE{COLS / 2, ROWS / 2};
