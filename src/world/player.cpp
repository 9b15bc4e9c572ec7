#include "world/player.h"

#include "world/world_constants.h"

namespace world {

Player::Player(int tile_x, int tile_y)
    : tile{tile_x, tile_y},
      pos{tile_x + 0.5, tile_y + 0.5},
      dir{0, 0},
      next_dir{0, 0},
      speed_tps(PLAYER_SPEED_TPS),
      lives(LIVES),
      score(0),
      anim_timer(0),
      powered(false),
      power_timer(0) {}

void Player::set_next_dir(double dx, double dy) { next_dir = {dx, dy}; }

void Player::update(double dt, const Grid& grid) {
    const int width = grid.width();

    if (powered) {
        power_timer -= dt;
        if (power_timer <= 0) powered = false;
    }

    // Far from the tile edge the point ahead is still in her own tile, so the
    // turn is taken wherever she stands inside it.
    if (next_dir.x != 0 || next_dir.y != 0) {
        const Tile cand = tile_of({pos.x + next_dir.x * TURN_LOOK_AHEAD, pos.y + next_dir.y * TURN_LOOK_AHEAD});
        if (grid.is_open(cand)) dir = next_dir;
    }

    const double move_amount = speed_tps * dt;
    pos.x += dir.x * move_amount;
    pos.y += dir.y * move_amount;

    // Two separate tests: a step that lands on width - 1 is not wrapped again.
    if (pos.x < 0) pos.x = width - 1;
    if (pos.x >= width) pos.x = 0;

    // Only the tile under the new point counts, so a long step can pass a wall;
    // the step is taken back from where the wrap left her, without snapping.
    if (grid.is_wall(tile_of(pos))) {
        pos.x -= dir.x * move_amount;
        pos.y -= dir.y * move_amount;
        dir = {0, 0};
    }

    tile = tile_of(pos);
    anim_timer += dt;
}

}  // namespace world
