#pragma once

#include <span>
#include <vector>

#include "vocab/color.h"
#include "vocab/geometry.h"
#include "world/grid.h"
#include "world/player.h"
#include "world/random.h"

namespace ghosts {

// Scatter heads for the scatter target, chase for the personality's target;
// frightened wanders at random, slower.
enum class GhostMode { Scatter, Chase, Frightened };

// "scatter", "chase" or "frightened".
const char* name(GhostMode mode);

// Who a ghost is; a cyan ghost looks for the one named Red.
enum class GhostName { Red, Pink, Cyan, Orange };

// "red", "pink", "cyan" or "orange".
const char* name(GhostName ghost);

// How a ghost picks its chase target: Red her tile, Pink four tiles ahead of
// her, Cyan the red ghost's tile mirrored through hers, Orange her tile while
// farther than eight tiles and its scatter target when nearer.
enum class Personality { Red, Pink, Cyan, Orange };

// "red", "pink", "cyan" or "orange".
const char* name(Personality personality);

// One of the four chasers.
class Ghost {
public:
    // Stands at the center of start_tile facing up, scattering, with a full
    // own timer.
    Ghost(GhostName name, Rgb color, Tile start_tile, Tile scatter_target, Personality personality = Personality::Red);

    // Flips scatter and chase (anything else becomes scatter) and restarts the own timer.
    void toggle_state();
    // Frightens the ghost for time seconds; nothing else changes.
    void set_frightened(double time);
    // Back on the center tile in scatter, as after a reset or a catch.
    void send_to_center();
    // As at the start of a level: on the center tile, scattering and facing
    // up, unfrightened, with a full own timer.
    void reset();
    // The tile this ghost heads for when not frightened, given the heroine
    // after her move this frame and all four ghosts in list order.
    Tile target(const world::Player& player, std::span<const Ghost> other_ghosts) const;
    // One frame: own timer, frightened timer, decision at a tile center, move.
    // rng serves the frightened choice.
    void update(double dt, const world::Player& player, const world::Grid& grid, std::span<const Ghost> other_ghosts,
                world::Random& rng);

    GhostName name;
    Rgb color;
    Tile tile;  // the tile under pos; may lie outside the grid
    Vec pos;    // its center, in tiles
    Vec dir{0, -1};
    double speed_tps;  // tiles per second when not frightened
    Tile scatter_target;
    Personality personality;
    GhostMode state = GhostMode::Scatter;
    double frightened_timer = 0;  // seconds of fright left while frightened
    double state_timer;           // seconds left on the own scatter/chase timer; runs in every mode
};

// The global scatter/chase timer, which runs beside each ghost's own: adds
// dt to timer, and once it reaches MODE_PERIOD restarts it from 0 (the
// excess dropped), flips mode and writes it into every ghost not frightened.
void advance_mode_timer(double& timer, GhostMode& mode, std::span<Ghost> ghosts, double dt);

// The four ghosts of the roster, in list order.
std::vector<Ghost> make_ghosts();

}  // namespace ghosts
