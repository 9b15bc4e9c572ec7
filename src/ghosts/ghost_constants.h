#pragma once

#include <array>

#include "ghosts/ghost.h"
#include "vocab/palette.h"
#include "world/world_constants.h"

namespace ghosts {

// A little slower than the heroine, so she can outrun a ghost on a straight.
constexpr double GHOST_BASE_SPEED_TPS = 5.0;
// Frightened ghosts are slow enough to be caught.
constexpr double FRIGHTENED_SPEED_FACTOR = 0.6;
// How long a mega cheesecake frightens the ghosts and powers her.
constexpr double FRIGHTENED_TIME = 8.0;
// Period of each ghost's own scatter/chase timer and of the global one.
constexpr double MODE_PERIOD = 7.0;
// A ghost decides its next step only while this close to its tile's center
// along each axis, in tiles, so it turns on the grid's lines.
constexpr double CENTER_WINDOW = 0.1;
// How far ahead of the heroine the pink ghost aims, in tiles.
constexpr int PINK_LOOK_AHEAD = 4;
// The orange ghost chases only while farther from her than this, in tiles.
constexpr int ORANGE_SHY_DISTANCE = 8;

// One ghost as the game makes it.
struct GhostSpec {
    GhostName name = GhostName::Red;
    Rgb color;
    Tile start;
    Tile scatter_target;
    Personality personality = Personality::Red;
};

// The four, in list order: around the center box, each heading for its own
// corner of the outer corridor.
constexpr std::array<GhostSpec, 4> ROSTER{{
    {GhostName::Red,
     palette::RED,
     {world::GHOST_CENTER.x, world::GHOST_CENTER.y - 1},
     {world::COLS - 2, 1},
     Personality::Red},
    {GhostName::Pink, palette::PINK, {world::GHOST_CENTER.x - 1, world::GHOST_CENTER.y - 1}, {1, 1}, Personality::Pink},
    {GhostName::Cyan,
     palette::CYAN,
     {world::GHOST_CENTER.x + 1, world::GHOST_CENTER.y - 1},
     {world::COLS - 2, world::ROWS - 2},
     Personality::Cyan},
    {GhostName::Orange,
     palette::ORANGE,
     {world::GHOST_CENTER.x, world::GHOST_CENTER.y + 1},
     {1, world::ROWS - 2},
     Personality::Orange},
}};

}  // namespace ghosts
