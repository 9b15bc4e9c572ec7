#pragma once

#include "platform/canvas.h"
#include "render/layout.h"
#include "world/grid.h"
#include "world/random.h"
#include "world/tile_set.h"

namespace render {

using world::Grid;
using world::Random;
using world::TileSet;
using platform::Canvas;

// Fills the screen with the background and draws every tile and every
// cheesecake still in the two sets.
void draw_maze(Canvas& screen, const Grid& grid, const TileSet& pellets, const TileSet& power_pellets,
               const Layout& layout, Random& rng);

// One cheesecake centered on (cx, cy); its sprinkles come from rng.
void draw_cheesecake(Canvas& screen, int cx, int cy, double size, bool mega, Random& rng);

}  // namespace render
