#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pixels/canvas.h"
#include "render/damage.h"
#include "render/layout.h"
#include "world/random.h"

namespace render {

struct ConfettiParticle {
    double x = 0;   // left edge, pixels
    double y = 0;   // top edge, pixels
    double vx = 0;  // pixels per step
    double vy = 0;  // pixels per step, down is positive
    double life = 0;
    Rgb color;
};

// Pieces in one burst.
constexpr int CONFETTI_BURST = 200;

// Each piece's square as drawn, cut to the screen, in list order; room for
// a whole burst, so listing them allocates nothing.
struct ConfettiSquares {
    std::array<pixels::PixelRect, CONFETTI_BURST> rects{};
    std::size_t count = 0;
    // More pieces than room: the squares are not all listed.
    bool overflow = false;

    std::span<const pixels::PixelRect> view() const { return {rects.data(), count}; }
};

// The pieces as drawn in this frame, with each band of rows's own list of
// the pieces that reach it, so a part of the screen that lies within one
// band draws only those. Fixed room, so building it allocates nothing.
class ConfettiIndex {
public:
    // Most bands of rows; taller bands on a screen with more rows than that.
    // One per row of the damage tracker's cells, so a region it hands on
    // lies within one band.
    static constexpr int MAX_BANDS = Damage::GRID_ROWS;
    // A clip over more bands than this draws from the whole list.
    static constexpr int MAX_MERGED = 8;

    // Places every piece that shows on a screen of that size, in bands of
    // band_height rows (at least the screen's height over MAX_BANDS).
    void build(const std::vector<ConfettiParticle>& parts, int width, int height, int band_height);
    // Each piece inside canvas's clip, in list order, as draw_confetti draws it.
    void draw(pixels::Canvas& canvas) const;
    // False when the burst had more pieces than the index has room for.
    bool complete() const { return !squares_.overflow; }
    // Each piece that shows, its square cut to the screen, in list order:
    // what confetti_squares lists for the whole screen.
    const ConfettiSquares& squares() const { return squares_; }

private:
    ConfettiSquares squares_;
    std::array<Rgb, CONFETTI_BURST> colors_{};
    int band_h_ = 1, bands_ = 0;
    // Per band, the pieces that reach it by their place in squares_.
    std::array<std::array<std::uint8_t, CONFETTI_BURST>, MAX_BANDS> members_{};
    std::array<int, MAX_BANDS> counts_{};
};

// Replaces the burst with 200 pieces over the maze's upper half.
void spawn_confetti(std::vector<ConfettiParticle>& parts, const Layout& layout, world::Random& rng);
// One step: moves are per step, gravity and ageing scale with dt; the dead are dropped.
void update_confetti(std::vector<ConfettiParticle>& parts, double dt);
// A piece's footprint: its 6 × 8 square at its truncated position, uncut;
// drawing, listing and bounding the pieces all place them by it.
pixels::PixelRect confetti_square(const ConfettiParticle& p);
// Each piece as a 6 × 8 rectangle at its truncated position, in list order.
void draw_confetti(pixels::Canvas& canvas, const std::vector<ConfettiParticle>& parts);
// The smallest rectangle holding every piece that shows inside bounds, each
// as drawn; empty when none does.
pixels::PixelRect confetti_bounds(const std::vector<ConfettiParticle>& parts, pixels::PixelRect bounds);
// Each piece that shows inside bounds, its square as drawn and cut to bounds.
void confetti_squares(const std::vector<ConfettiParticle>& parts, pixels::PixelRect bounds, ConfettiSquares& out);

}  // namespace render
