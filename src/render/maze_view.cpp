#include "render/maze_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/layout.h"
#include "render/palette.h"

namespace {
// Drawn straight onto the screen, whose missing alpha channel makes it opaque.
constexpr Rgba SHADOW{0, 0, 0, 60};

constexpr std::array<Rgb, 5> SPRINKLE_COLOURS{palette::WHITE, palette::HOT_PINK, palette::LILAC, palette::ORANGE,
                                              palette::YELLOW};

constexpr int SMALL_SPRINKLES = 6;
constexpr int MEGA_SPRINKLES = 14;

// Truncation toward zero of a scaled radius.
int trunc_of(double v) { return static_cast<int>(std::trunc(v)); }
}  // namespace

void draw_maze(Canvas& screen, const Grid& grid, const TileSet& pellets, const TileSet& power_pellets,
               const Layout& layout, Random& rng) {
    fill(screen, palette::BG);
    const int ts = layout.tile_size;
    const int half = floor_div(ts, 2);
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            const Tile tile{x, y};
            const int tx = layout.offset_x + x * ts;
            const int ty = layout.offset_y + y * ts;
            if (grid.is_wall(tile)) {
                fill_rect(screen, palette::WALL, tx, ty, ts, ts);
                outline_rect(screen, palette::WALL_HIGHLIGHT, tx + 2, ty + 2, ts - 4, ts - 4);
            } else {
                fill_rect(screen, palette::FLOOR, tx, ty, ts, ts);
            }
            // The sets, not the grid's characters, say what is still uneaten.
            if (pellets.contains(tile)) draw_cheesecake(screen, tx + half, ty + half, ts * 0.28, false, rng);
            if (power_pellets.contains(tile)) draw_cheesecake(screen, tx + half, ty + half, ts * 0.6, true, rng);
        }
    }
}

void draw_cheesecake(Canvas& screen, int cx, int cy, double size, bool mega, Random& rng) {
    const int r = static_cast<int>(std::floor(size / 2));

    fill_ellipse(screen, SHADOW, cx - r, cy + 0.4 * r, 2 * r, 0.6 * r);
    fill_circle(screen, palette::ORANGE, cx, cy, r);
    fill_circle(screen, palette::YELLOW, cx, cy - trunc_of(0.12 * r), trunc_of(0.85 * r));
    fill_ellipse(screen, palette::PINK, cx - r + 3, cy - trunc_of(0.5 * r), 2 * r - 6, trunc_of(0.9 * r));

    if (r > 6) {
        const int count = mega ? MEGA_SPRINKLES : SMALL_SPRINKLES;
        for (int i = 0; i < count; ++i) {
            // Separate statements: the order of the three draws is part of the look.
            const int sx = rng.integer(cx - r + 4, cx + r - 4);
            const int sy = rng.integer(cy - r + 2, cy + r - 4);
            const Rgb colour =
                SPRINKLE_COLOURS[static_cast<std::size_t>(rng.index(static_cast<int>(SPRINKLE_COLOURS.size())))];
            fill_rect(screen, colour, sx, sy, 2, 4);
        }
    }

    fill_circle(screen, palette::RED, cx, cy - trunc_of(0.5 * r), std::max(2, floor_div(r, 6)));
}
