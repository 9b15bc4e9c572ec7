#pragma once

#include <cmath>
#include <ostream>
#include <vector>

#include "ghosts/ghost.h"
#include "vocab/palette.h"
#include "world/grid.h"
#include "world/player.h"
#include "world/world_constants.h"

inline void PrintTo(Tile t, std::ostream* os) { *os << "(" << t.x << ", " << t.y << ")"; }
inline void PrintTo(Vec v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(GhostMode m, std::ostream* os) { *os << name(m); }

// The four ghosts as the game makes them, in list order.
inline std::vector<Ghost> make_ghosts() {
    std::vector<Ghost> ghosts;
    ghosts.emplace_back("red", palette::RED, Tile{14, 9}, Tile{26, 1}, "red");
    ghosts.emplace_back("pink", palette::PINK, Tile{13, 9}, Tile{1, 1}, "pink");
    ghosts.emplace_back("cyan", palette::CYAN, Tile{15, 9}, Tile{26, 19}, "cyan");
    ghosts.emplace_back("orange", palette::ORANGE, Tile{14, 11}, Tile{1, 19}, "orange");
    return ghosts;
}

// Puts every ghost back on the ghost centre as a level reset does.
inline void reset_like_level(std::vector<Ghost>& ghosts) {
    for (Ghost& g : ghosts) {
        g.pos = {14.5, 10.5};
        g.tile = {14, 10};
        g.dir = {0, -1};
        g.state = GhostMode::Scatter;
        g.frightened_timer = 0;
        g.state_timer = 7;
    }
}

// Stands a ghost on the centre of a tile, facing dir, in a mode.
inline void place(Ghost& g, Vec pos, Vec dir, GhostMode state) {
    g.pos = pos;
    g.tile = tile_of(pos);
    g.dir = dir;
    g.state = state;
}

// A heroine on a tile moving in dir; her own update is never run here.
inline Player heroine(Tile t, Vec dir = {0, 0}) {
    Player p(14, 18);
    p.tile = t;
    p.pos = centre_of(t);
    p.dir = dir;
    return p;
}

// How far a position moved in one update along the one axis it moves on.
inline double travelled(Vec before, Vec after) { return std::abs(after.x - before.x) + std::abs(after.y - before.y); }
