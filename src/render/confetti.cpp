#include "render/confetti.h"

#include <array>

#include "vocab/geometry.h"
#include "vocab/palette.h"

namespace render {

using world::Random;
using platform::Canvas;
using platform::fill_rect;

namespace {
constexpr int BURST_SIZE = 200;
// Pixels per second per second, so 4/3 of a pixel per step at 60 steps a second.
constexpr double GRAVITY = 80.0;
constexpr int PIECE_W = 6;
constexpr int PIECE_H = 8;

constexpr std::array<Rgb, 6> CONFETTI_COLORS{palette::PINK,   palette::LILAC,  palette::MINT,
                                              palette::YELLOW, palette::ORANGE, palette::WHITE};
}  // namespace

void spawn_confetti(std::vector<ConfettiParticle>& parts, const Layout& layout, Random& rng) {
    parts.clear();
    parts.reserve(BURST_SIZE);
    for (int i = 0; i < BURST_SIZE; ++i) {
        // One statement per draw: the order of the six draws is fixed.
        ConfettiParticle p;
        p.x = rng.real(layout.offset_x, layout.offset_x + layout.maze_w);
        p.y = rng.real(layout.offset_y, layout.offset_y + layout.maze_h / 2.0);
        p.vx = rng.real(-3, 3);
        p.vy = rng.real(-1, 4);
        p.life = rng.real(1.0, 3.0);
        p.color = CONFETTI_COLORS[static_cast<std::size_t>(rng.index(static_cast<int>(CONFETTI_COLORS.size())))];
        parts.push_back(p);
    }
}

void update_confetti(std::vector<ConfettiParticle>& parts, double dt) {
    for (ConfettiParticle& p : parts) {
        // Moves are per step; only gravity and ageing follow the clock.
        p.x += p.vx;
        p.y += p.vy;
        p.vy += GRAVITY * dt;
        p.life -= dt;
    }
    std::erase_if(parts, [](const ConfettiParticle& p) { return p.life <= 0; });
}

void draw_confetti(Canvas& screen, const std::vector<ConfettiParticle>& parts) {
    for (const ConfettiParticle& p : parts) {
        // Truncate toward zero, so a piece at x = -0.7 still starts in column 0;
        // whole numbers pass through the canvas's rounding unchanged.
        const int x = to_coord(p.x);
        const int y = to_coord(p.y);
        fill_rect(screen, p.color, x, y, PIECE_W, PIECE_H);
    }
}

}  // namespace render
