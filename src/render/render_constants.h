#pragma once

#include <cstdint>

namespace render {

// How dark the pause and the game-over screens make the play view: the
// alpha of the black layer laid over it. Pause lets more through than game
// over, which is meant to read as an ending.
constexpr std::uint8_t PAUSE_DIM_ALPHA = 150;
constexpr std::uint8_t GAME_OVER_DIM_ALPHA = 170;

// The maze keeps 80 pixels free on every side, for the status line above it.
constexpr int MAZE_MARGIN = 160;
// Below this a tile is too small to tell the sprites apart; the maze then
// runs off the screen rather than shrink further.
constexpr int MIN_TILE_SIZE = 16;
// The maze sits this far below the middle of the screen, leaving the status
// line room above it.
constexpr int MAZE_DROP = 20;

}  // namespace render
