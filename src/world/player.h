#pragma once

#include "vocab/geometry.h"
#include "world/grid.h"

namespace world {

// The heroine: position, direction, wanted direction and the counters the
// rules keep on her.
class Player {
public:
    // Stands still at the center of the start tile (tile_x, tile_y),
    // with LIVES lives, no score and no power.
    Player(int tile_x, int tile_y);

    // Sets the wanted direction; nothing else changes.
    void set_next_dir(double dx, double dy);
    // One frame of play: power countdown, turn test, move, wrap, wall test,
    // tile and animation clock.
    void update(double dt, const Grid& grid);

    Tile tile;           // the tile under pos, as of the last update
    Vec pos;             // her center, in tiles
    Vec dir{0, 0};       // (0, 0) while she stands
    Vec next_dir{0, 0};  // taken as dir once the way is open
    double speed_tps;    // tiles per second
    int lives;
    int score = 0;
    double anim_timer = 0;  // seconds of updates, for the sprite's animation
    bool powered = false;
    double power_timer = 0;  // seconds of power left; stays at 0 or below once it ran out
};

}  // namespace world
