#include "render/sprites.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vocab/palette.h"

namespace render {

using pixels::PixelRect;

using ghosts::Ghost;
using pixels::add;
using pixels::blend;
using pixels::Canvas;
using pixels::fill_circle;
using pixels::fill_ellipse;
using pixels::fill_polygon;
using pixels::fill_rect;
using pixels::Layer;
using pixels::Point;
using world::Player;

namespace {

constexpr Rgba SHADOW{0, 0, 0, 80};
constexpr Rgba GLOW{255, 215, 0, 120};

struct Look {
    Rgba head, ears, pupils, nose;
    int eye_radius = 1, pupil_radius = 1, nose_radius = 1;
};

// The glow's disc is drawn round this pixel of its layer, the one laid over
// hers. For odd r the 3r-wide layer has a middle pixel, 1.5r - 0.5, and the
// pixels within 1.5r of it fill the layer exactly. For even r the disc round
// pixel 1.5r, of radius 1.5r by fill_circle's rule, is one pixel wider than
// the layer, which cuts its last column and row.
int glow_center(int r) { return 3 * r / 2; }

// Where her sprite sits: the pixel under her position and her head's radius.
struct HeroineShape {
    int px = 0, py = 0, r = 0;
};
HeroineShape heroine_shape(const Player& player, const Layout& layout) {
    const auto [px, py] = layout.tile_to_pix(player.pos.x, player.pos.y);
    return {px, py, static_cast<int>(layout.tile_size * 0.42)};
}

// Where a ghost's sprite sits: its tile's center and its head's radius;
// placed by tile, not position, as the sprite moves a whole tile at a time.
struct GhostShape {
    int cx = 0, cy = 0, radius = 0;
};
GhostShape ghost_shape(const Ghost& ghost, const Layout& layout) {
    const auto [x, y] = layout.tile_to_pix(ghost.tile.x, ghost.tile.y);
    const int ts = layout.tile_size;
    return {x + ts / 2, y + ts / 2, ts / 2 - 2};
}

// Whether a footprint reaches the canvas's clip: a sprite that cannot
// reach it draws nothing.
bool reaches(const Canvas& canvas, const PixelRect& r) { return r.overlaps(canvas.clip()); }

void prepare(SpriteLayers& scratch, int r) {
    if (scratch.radius != r) {
        scratch.radius = r;
        scratch.shadow = Layer(2 * r, r);
        Canvas s = scratch.shadow.canvas();
        fill_ellipse(s, SHADOW, 0, 0, 2 * r, r);
        scratch.glow = Layer(3 * r, 3 * r);
        Canvas g = scratch.glow.canvas();
        const int c = glow_center(r);
        fill_circle(g, GLOW, c, c, c);
    }
}

// The first 0.3 s of every 6 s of the clock, from 0 on.
bool blinking(double anim_timer) {
    double rem = std::fmod(anim_timer, 6.0);
    if (rem < 0) rem += 6.0;
    return std::fmod(std::floor(anim_timer), 6.0) == 0 && rem < 0.3;
}

// Each ear runs from the head's edge out to a tip above and beside the head
// and back to the eye center; the wiggle raises one tip as it lowers the other.
void draw_ears(Canvas& canvas, Rgba color, int px, int py, int r, int wiggle) {
    const std::array<Point, 3> left{{{double(px - r), double(py - r / 3)},
                                     {px - 1.6 * r, py - 1.2 * r - wiggle},
                                     {double(px - r / 3), double(py - r / 6)}}};
    const std::array<Point, 3> right{{{double(px + r), double(py - r / 3)},
                                      {px + 1.6 * r, py - 1.2 * r + wiggle},
                                      {double(px + r / 3), double(py - r / 6)}}};
    fill_polygon(canvas, color, left);
    fill_polygon(canvas, color, right);
}

void draw_face(Canvas& canvas, const Look& look, int px, int py, int r, int wiggle, bool eyes) {
    fill_circle(canvas, look.head, px, py, r);
    draw_ears(canvas, look.ears, px, py, r, wiggle);
    if (eyes) {
        const int ex = r / 3, ey = py - r / 6;
        fill_circle(canvas, palette::WHITE, px - ex, ey, look.eye_radius);
        fill_circle(canvas, palette::WHITE, px + ex, ey, look.eye_radius);
        fill_circle(canvas, look.pupils, px - ex, ey, look.pupil_radius);
        fill_circle(canvas, look.pupils, px + ex, ey, look.pupil_radius);
    }
    fill_circle(canvas, look.nose, px, py + r / 3, look.nose_radius);
}

}  // namespace

void draw_player(Canvas& canvas, const Player& player, const Layout& layout, SpriteLayers& layers) {
    if (!reaches(canvas, player_bounds(player, layout))) return;
    const auto [px, py, r] = heroine_shape(player, layout);
    prepare(layers, r);

    blend(canvas, layers.shadow, px - r, py + 0.3 * r);

    if (player.powered) {
        draw_glow(canvas, px, py, r, layers);
        const Look look{palette::POWERED_HEAD, palette::POWERED_EARS, palette::POWERED_PUPILS, palette::POWERED_NOSE,
                        std::max(1, r / 4),    std::max(1, r / 8),    std::max(2, r / 5)};
        const int wiggle = static_cast<int>(std::sin(player.anim_timer * 10) * 3);
        draw_face(canvas, look, px, py, r, wiggle, true);
        return;
    }

    const Look look{palette::LILAC,     palette::HOT_PINK,   palette::BLACK,    palette::PINK,
                    std::max(1, r / 5), std::max(1, r / 10), std::max(1, r / 6)};
    const int wiggle = static_cast<int>(std::sin(player.anim_timer * 5) * 2);
    draw_face(canvas, look, px, py, r, wiggle, !blinking(player.anim_timer));
    fill_circle(canvas, palette::WHITE, px, py - r / 2, std::max(1, r / 8));
}

void draw_glow(Canvas& canvas, int px, int py, int r, SpriteLayers& layers) {
    prepare(layers, r);
    const int c = glow_center(r);
    add(canvas, layers.glow, px - c, py - c);
}

void draw_ghost(Canvas& canvas, const Ghost& ghost, const Layout& layout) {
    constexpr Rgba EYE{255, 255, 255, 255};
    constexpr Rgba PUPIL{0, 0, 255, 255};

    if (!reaches(canvas, ghost_bounds(ghost, layout))) return;
    const auto [cx, cy, radius] = ghost_shape(ghost, layout);

    fill_circle(canvas, ghost.color, cx, cy - radius / 2, radius);
    // The body hangs from the tile's center row into the tile below.
    fill_rect(canvas, ghost.color, cx - radius, cy, 2 * radius, 2 * radius);

    const int eye_radius = radius / 3;
    const int pupil_radius = eye_radius / 2;
    const int ey = cy - radius / 3;
    for (const int ex : {cx - radius / 2, cx + radius / 2}) {
        fill_circle(canvas, EYE, ex, ey, eye_radius);
        fill_circle(canvas, PUPIL, ex, ey, pupil_radius);
    }
}

PixelRect player_bounds(const Player& player, const Layout& layout) {
    const auto [px, py, r] = heroine_shape(player, layout);
    // The ear tips reach 1.6 r across and 1.2 r + 3 up, the shadow 1.3 r
    // down, the glow 1.5 r all round; two pixels more for rounding.
    constexpr int MARGIN = 2;
    const int across = static_cast<int>(std::ceil(1.6 * r)) + MARGIN;
    int up = static_cast<int>(std::ceil(1.2 * r)) + 3 + MARGIN;
    int down = static_cast<int>(std::ceil(1.3 * r)) + MARGIN;
    if (player.powered) {
        const int glow = static_cast<int>(std::ceil(1.5 * r)) + MARGIN;
        up = std::max(up, glow);
        down = std::max(down, glow);
    }
    return {px - across, py - up, 2 * across + 1, up + down + 1};
}

PixelRect ghost_bounds(const Ghost& ghost, const Layout& layout) {
    const auto [cx, cy, radius] = ghost_shape(ghost, layout);
    // From the top of the head to the bottom of the hanging body.
    constexpr int MARGIN = 2;
    const int top = cy - radius / 2 - radius - MARGIN;
    return {cx - radius - MARGIN, top, 2 * radius + 2 * MARGIN + 1, cy + 2 * radius + MARGIN - top};
}

}  // namespace render
