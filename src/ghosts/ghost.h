#pragma once

#include <span>
#include <string>

#include "vocab/color.h"
#include "vocab/geometry.h"
#include "world/grid.h"
#include "world/player.h"
#include "world/random.h"

// Scatter heads for the scatter target, chase for the personality's target;
// frightened wanders at random, slower.
enum class GhostMode { Scatter, Chase, Frightened };

// "scatter", "chase" or "frightened".
const char* name(GhostMode mode);

// One of the four chasers.
class Ghost {
public:
    // Stands at the centre of start_tile facing up, scattering, with a full
    // own timer. personality picks the chase target: "red" her tile, "pink"
    // four tiles ahead of her, "cyan" the red ghost's tile mirrored through
    // hers, "orange" her tile while farther than 8 tiles and its scatter
    // target when nearer; any other text chases like "red".
    Ghost(std::string name, Rgb color, Tile start_tile, Tile scatter_target, std::string personality = "red");

    // Flips scatter and chase (anything else becomes scatter) and restarts the own timer.
    void toggle_state();
    // Frightens the ghost for time seconds; nothing else changes.
    void set_frightened(double time);
    // The tile this ghost heads for when not frightened, given the heroine
    // after her move this frame and all four ghosts in list order.
    Tile target(const Player& player, std::span<const Ghost> other_ghosts) const;
    // One frame: own timer, frightened timer, decision at a tile centre, move.
    // rng serves the frightened choice.
    void update(double dt, const Player& player, const Grid& grid, std::span<const Ghost> other_ghosts, Random& rng);

    std::string name;  // a "cyan" ghost finds the red one by the name "red"
    Rgb color;
    Tile tile;  // the tile under pos; may lie outside the grid
    Vec pos;    // its centre, in tiles
    Vec dir{0, -1};
    double speed_tps;  // tiles per second when not frightened
    Tile scatter_target;
    std::string personality;
    GhostMode state = GhostMode::Scatter;
    double frightened_timer = 0;  // seconds of fright left while frightened
    double state_timer;           // seconds left on the own scatter/chase timer; runs in every mode
};
