/*
 * Moves the ghosts: each update counts down the timers, picks a direction near a tile center, then
 * moves the position. In scatter and chase the direction comes from a path search towards the tile
 * that target returns; in fright it is a random open neighbor. Two clocks write a ghost's mode,
 * its own state_timer and the global one in advance_mode_timer, and neither restarts the other.
 */
#include "ghosts/ghost.h"

#include <cmath>
#include <cstdlib>

#include "ghosts/ghost_constants.h"
#include "world/path.h"

namespace ghosts {

using world::astar;
using world::GHOST_CENTER;
using world::Grid;
using world::Neighbors;
using world::neighbors;
using world::Path;
using world::Player;
using world::Random;
using world::tile_distance;

const char* name(GhostMode mode) {
    switch (mode) {
        case GhostMode::Scatter: return "scatter";
        case GhostMode::Chase: return "chase";
        case GhostMode::Frightened: return "frightened";
    }
    return "scatter";
}

namespace {
// Both enums must keep the order of WORDS, since their values index it; anything out of range
// reads as red.
const char* color_word(int index) {
    static constexpr const char* WORDS[] = {"red", "pink", "cyan", "orange"};
    return index >= 0 && index < 4 ? WORDS[index] : "red";
}
}  // namespace

const char* name(GhostName ghost) { return color_word(static_cast<int>(ghost)); }

const char* name(Personality personality) { return color_word(static_cast<int>(personality)); }

Ghost::Ghost(GhostName name, Rgb color, Tile start_tile, Tile scatter_target, Personality personality)
    : name(name),
      color(color),
      tile(start_tile),
      pos(center_of(start_tile)),
      dir{0, -1},
      speed_tps(GHOST_BASE_SPEED_TPS),
      scatter_target(scatter_target),
      personality(personality),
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

// Leaves dir and both timers alone. A ghost caught in fright with its own timer already run out
// therefore turns to chase in its next update.
void Ghost::send_to_center() {
    pos = center_of(GHOST_CENTER);
    tile = GHOST_CENTER;
    state = GhostMode::Scatter;
}

// The tile given at construction is not kept, so a reset ghost stands on GHOST_CENTER wherever it
// started.
void Ghost::reset() {
    send_to_center();
    dir = {0, -1};
    frightened_timer = 0;
    state_timer = MODE_PERIOD;
}

Tile Ghost::target(const Player& player, std::span<const Ghost> other_ghosts) const {
    const Tile her = player.tile;
    if (state == GhostMode::Scatter) return scatter_target;
    switch (personality) {
        case Personality::Pink: {
            // Ahead of her; her own tile while she stands still.
            const Tile ahead{static_cast<int>(std::trunc(PINK_LOOK_AHEAD * player.dir.x)),
                             static_cast<int>(std::trunc(PINK_LOOK_AHEAD * player.dir.y))};
            return her + ahead;
        }
        case Personality::Cyan:
            // The red ghost's tile mirrored through hers.
            for (const Ghost& g : other_ghosts) {
                // With her on (10, 8) and red on (7, 6) the target is (13, 10). It may fall
                // outside the grid.
                if (g.name == GhostName::Red) return her + (her - g.tile);
            }
            return her;
        case Personality::Orange: return tile_distance(tile, her) > ORANGE_SHY_DISTANCE ? her : scatter_target;
        case Personality::Red: break;
    }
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
        // Comes after the toggle test, so a ghost whose own timer ran out during the fright chases
        // for this update and flips to scatter in the next.
        if (frightened_timer <= 0) state = GhostMode::Chase;
    }

    const Tile cur = tile_of(pos);
    const Vec c = center_of(cur);
    // A step longer than the window is wide can jump over the center, and the ghost then keeps its
    // direction without a decision.
    const bool at_center = std::abs(pos.x - c.x) < CENTER_WINDOW && std::abs(pos.y - c.y) < CENTER_WINDOW;
    if (at_center) {
        // neighbors and astar check the grid's bounds themselves, so a
        // current tile in a wall or outside the grid is safe here.
        if (state == GhostMode::Frightened) {
            const Neighbors open = neighbors(cur, grid);
            // With no open neighbor there is nothing to choose from: dir stays and rng is not
            // drawn from.
            if (!open.empty()) {
                const Tile step = open[static_cast<std::size_t>(rng.index(open.count))] - cur;
                dir = {static_cast<double>(step.x), static_cast<double>(step.y)};
            }
        } else {
            const Path path = astar(cur, target(player, other_ghosts), grid);
            // Without a path the ghost keeps its direction. From (3, 4), a path starting at (3, 3)
            // gives (0, -1), up.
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

void advance_mode_timer(double& timer, GhostMode& mode, std::span<Ghost> ghosts, double dt) {
    timer += dt;
    if (timer < MODE_PERIOD) return;
    timer = 0;  // the excess is dropped
    mode = mode == GhostMode::Scatter ? GhostMode::Chase : GhostMode::Scatter;
    // Overrides whatever a ghost's own timer last chose. A frightened ghost misses this flip and
    // comes out of its fright in chase, whatever mode says.
    for (Ghost& g : ghosts) {
        if (g.state != GhostMode::Frightened) g.state = mode;
    }
}

std::vector<Ghost> make_ghosts() {
    std::vector<Ghost> ghosts;
    ghosts.reserve(ROSTER.size());
    for (const GhostSpec& s : ROSTER) ghosts.emplace_back(s.name, s.color, s.start, s.scatter_target, s.personality);
    return ghosts;
}

}  // namespace ghosts
