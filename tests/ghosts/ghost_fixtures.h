#pragma once

#include <cmath>
#include <ostream>
#include <vector>

#include "ghosts/ghost.h"
#include "ghosts/ghost_constants.h"
#include "vocab/palette.h"
#include "world/grid.h"
#include "world/player.h"
#include "world/world_constants.h"

inline void PrintTo(Tile t, std::ostream* os) { *os << "(" << t.x << ", " << t.y << ")"; }
inline void PrintTo(Vec v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
// Beside the types, where the printer looks for them.
namespace ghosts {
inline void PrintTo(ghosts::GhostMode m, std::ostream* os) { *os << name(m); }

inline void PrintTo(ghosts::GhostName n, std::ostream* os) { *os << name(n); }
inline void PrintTo(ghosts::Personality p, std::ostream* os) { *os << name(p); }
}  // namespace ghosts

// Puts every ghost back on the ghost center as a level reset does.
inline void reset_like_level(std::vector<ghosts::Ghost>& ghosts) {
    for (ghosts::Ghost& g : ghosts) g.reset();
}

// Stands a ghost on the center of a tile, facing dir, in a mode.
inline void place(ghosts::Ghost& g, Vec pos, Vec dir, ghosts::GhostMode state) {
    g.pos = pos;
    g.tile = tile_of(pos);
    g.dir = dir;
    g.state = state;
}

// A heroine on a tile moving in dir; her own update is never run here.
inline world::Player heroine(Tile t, Vec dir = {0, 0}) {
    world::Player p(14, 18);
    p.tile = t;
    p.pos = center_of(t);
    p.dir = dir;
    return p;
}

// How far a position moved in one update along the one axis it moves on.
inline double traveled(Vec before, Vec after) { return std::abs(after.x - before.x) + std::abs(after.y - before.y); }
