#pragma once

#include "world/geometry.h"
#include "world/grid.h"

// The heroine: position, direction, wanted direction and the counters the
// rules keep on her.
class Player {
public:
    Player(int tile_x, int tile_y);

    // Sets the wanted direction; nothing else changes.
    void set_next_dir(double dx, double dy);
    // One frame of play: power countdown, turn test, move, wrap, wall test,
    // tile and animation clock.
    void update(double dt, const Grid& grid);

    Tile tile;
    Vec pos;
    Vec dir{0, 0};
    Vec next_dir{0, 0};
    double speed_tps;
    int lives;
    int score = 0;
    double anim_timer = 0;
    bool powered = false;
    double power_timer = 0;
};
