#pragma once

#include <vector>

#include "platform/canvas.h"
#include "render/layout.h"
#include "world/random.h"

namespace render {

using platform::PixelRect;

using platform::Canvas;
using world::Random;

struct ConfettiParticle {
    double x = 0;   // left edge, pixels
    double y = 0;   // top edge, pixels
    double vx = 0;  // pixels per step
    double vy = 0;  // pixels per step, down is positive
    double life = 0;
    Rgb color;
};

// Replaces the burst with 200 pieces over the maze's upper half.
void spawn_confetti(std::vector<ConfettiParticle>& parts, const Layout& layout, Random& rng);
// One step: moves are per step, gravity and ageing scale with dt; the dead are dropped.
void update_confetti(std::vector<ConfettiParticle>& parts, double dt);
// Each piece as a 6 × 8 rectangle at its truncated position, in list order.
void draw_confetti(Canvas& canvas, const std::vector<ConfettiParticle>& parts);
// The smallest rectangle holding every piece that shows inside bounds, each
// as drawn; empty when none does.
PixelRect confetti_bounds(const std::vector<ConfettiParticle>& parts, PixelRect bounds);

}  // namespace render
