#include "ghosts/ghost.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "ghosts/ghost_constants.h"
#include "world/path.h"

const char* name(GhostMode mode) {
    switch (mode) {
        case GhostMode::Scatter: return "scatter";
        case GhostMode::Chase: return "chase";
        case GhostMode::Frightened: return "frightened";
    }
    return "scatter";
}

Ghost::Ghost(std::string name, Rgb color, Tile start_tile, Tile scatter_target, std::string personality)
    : name(std::move(name)),
      color(color),
      tile(start_tile),
      pos(centre_of(start_tile)),
      dir{0, -1},
      speed_tps(GHOST_BASE_SPEED_TPS),
      scatter_target(scatter_target),
      personality(std::move(personality)),
      state(GhostMode::Scatter),
      frightened_timer(0),
      state_timer(MODE_PERIOD) {}

void Ghost::toggle_state() {
    state = state == GhostMode::Scatter ? GhostMode::Chase : GhostMode::Scatter;
    state_timer = MODE_PERIOD;
}

void Ghost::set_frightened(double time) {
    state = GhostMode::Frightened;
    frightened_timer = time;
}

Tile Ghost::target(const Player& player, std::span<const Ghost> other_ghosts) const {
    const Tile her = player.tile;
    if (state == GhostMode::Scatter) return scatter_target;
    if (personality == "pink") {
        // Four tiles ahead of her; her own tile while she stands still.
        const Tile ahead{static_cast<int>(std::trunc(4 * player.dir.x)),
                         static_cast<int>(std::trunc(4 * player.dir.y))};
        return her + ahead;
    }
    if (personality == "cyan") {
        // The red ghost's tile mirrored through hers.
        for (const Ghost& g : other_ghosts) {
            if (g.name == "red") return her + (her - g.tile);
        }
        return her;
    }
    if (personality == "orange") return tile_distance(tile, her) > 8 ? her : scatter_target;
    return her;
}

void Ghost::update(double dt, const Player& player, const Grid& grid, std::span<const Ghost> other_ghosts,
                   Random& rng) {
    // The own timer runs in every mode, so after a fright it is overdue and
    // flips the ghost in its first update back in scatter or chase.
    state_timer -= dt;
    if (state_timer <= 0 && state != GhostMode::Frightened) toggle_state();

    if (state == GhostMode::Frightened) {
        frightened_timer -= dt;
        if (frightened_timer <= 0) state = GhostMode::Chase;
    }

    const Tile cur = tile_of(pos);
    const bool at_centre = std::abs(pos.x - (cur.x + 0.5)) < 0.1 && std::abs(pos.y - (cur.y + 0.5)) < 0.1;
    if (at_centre) {
        // neighbors and astar check the grid's bounds themselves, so a
        // current tile in a wall or outside the grid is safe here.
        if (state == GhostMode::Frightened) {
            const Neighbours open = neighbors(cur, grid);
            if (!open.empty()) {
                const Tile step = open[static_cast<std::size_t>(rng.index(open.count))] - cur;
                dir = {static_cast<double>(step.x), static_cast<double>(step.y)};
            }
        } else {
            const Path path = astar(cur, target(player, other_ghosts), grid);
            if (!path.empty()) {
                const Tile step = path.front() - cur;
                dir = {static_cast<double>(step.x), static_cast<double>(step.y)};
            }
        }
    }

    // No wall, bounds or wrap test: only the decision looks at the grid.
    const double speed = state == GhostMode::Frightened ? speed_tps * FRIGHTENED_SPEED_FACTOR : speed_tps;
    const double step = speed * dt;
    pos.x += dir.x * step;
    pos.y += dir.y * step;
    tile = tile_of(pos);
}
