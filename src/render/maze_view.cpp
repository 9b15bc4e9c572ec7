#include "render/maze_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "pixels/pixel_span.h"
#include "render/layout.h"
#include "vocab/palette.h"

namespace render {

using pixels::Canvas;
using pixels::copy_span;
using pixels::fill_circle;
using pixels::fill_ellipse;
using pixels::fill_rect;
using pixels::fill_span;
using pixels::outline_rect;
using pixels::pixel_of;
using pixels::PixelRect;
using platform::Image;
using world::Grid;
using world::Random;
using world::TileSet;

namespace {
// Drawn straight onto the screen, whose missing alpha channel makes it opaque.
constexpr Rgba SHADOW{0, 0, 0, 60};

constexpr std::array<Rgb, 5> SPRINKLE_COLORS{palette::WHITE, palette::HOT_PINK, palette::LILAC, palette::ORANGE,
                                             palette::YELLOW};

constexpr int SMALL_SPRINKLES = 6;
constexpr int MEGA_SPRINKLES = 14;
// The widest grid the row-by-row sweep of the squares takes.
constexpr int MAX_SWEEP_COLS = 64;

// Truncation toward zero of a scaled radius.
int trunc_of(double v) { return static_cast<int>(std::trunc(v)); }

// A cheesecake's radius for its size.
int radius_of(double size) { return static_cast<int>(std::floor(size / 2)); }
double size_of(const Layout& layout, bool mega) { return layout.tile_size * (mega ? 0.6 : 0.28); }
int sprinkle_count(int r, bool mega) { return r > 6 ? (mega ? MEGA_SPRINKLES : SMALL_SPRINKLES) : 0; }

constexpr int SPRINKLE_W = 2, SPRINKLE_H = 4;

// Where the sprinkles of a cheesecake of radius r centered on (cx, cy) land.
PixelRect sprinkle_area(int cx, int cy, int r) { return {cx - r + 4, cy - r + 2, 2 * r - 6, 2 * r - 2}; }

// Three draws per sprinkle, in this order: x, y, color; each sprinkle
// inside sprinkle_area.
void roll_sprinkles(Random& rng, int cx, int cy, int r, int count, Sprinkle* out) {
    const PixelRect area = sprinkle_area(cx, cy, r);
    for (int i = 0; i < count; ++i) {
        // Separate statements: the order of the three draws is part of the look.
        const int sx = rng.integer(area.x, area.x + area.w - SPRINKLE_W);
        const int sy = rng.integer(area.y, area.y + area.h - SPRINKLE_H);
        const Rgb color =
            SPRINKLE_COLORS[static_cast<std::size_t>(rng.index(static_cast<int>(SPRINKLE_COLORS.size())))];
        out[i] = {sx, sy, color};
    }
}

// The tile's top-left pixel.
std::pair<int, int> origin(Tile t, const Layout& layout) {
    return {layout.offset_x + t.x * layout.tile_size, layout.offset_y + t.y * layout.tile_size};
}

// The background everywhere the maze's squares do not cover: they paint
// every pixel of their own rectangle, so filling under them is wasted.
void fill_around_maze(Canvas& canvas, const Grid& grid, const Layout& layout) {
    const int x0 = canvas.left(), y0 = canvas.top(), x1 = canvas.right(), y1 = canvas.bottom();
    const int mx0 = std::clamp(layout.offset_x, x0, x1), my0 = std::clamp(layout.offset_y, y0, y1);
    const int mx1 = std::clamp(layout.offset_x + grid.width() * layout.tile_size, mx0, x1);
    const int my1 = std::clamp(layout.offset_y + grid.height() * layout.tile_size, my0, y1);
    fill_rect(canvas, palette::BG, x0, y0, x1 - x0, my0 - y0);
    fill_rect(canvas, palette::BG, x0, my1, x1 - x0, y1 - my1);
    fill_rect(canvas, palette::BG, x0, my0, mx0 - x0, my1 - my0);
    fill_rect(canvas, palette::BG, mx1, my0, x1 - mx1, my1 - my0);
}

// The shapes of a cheesecake below its sprinkles.
void draw_body(Canvas& canvas, int cx, int cy, int r) {
    fill_ellipse(canvas, SHADOW, cx - r, cy + 0.4 * r, 2 * r, 0.6 * r);
    fill_circle(canvas, palette::ORANGE, cx, cy, r);
    fill_circle(canvas, palette::YELLOW, cx, cy - trunc_of(0.12 * r), trunc_of(0.85 * r));
    fill_ellipse(canvas, palette::PINK, cx - r + 3, cy - trunc_of(0.5 * r), 2 * r - 6, trunc_of(0.9 * r));
}

// The sprinkles and the cherry over a cheesecake's body.
void draw_topping(Canvas& canvas, int cx, int cy, int r, std::span<const Sprinkle> sprinkles) {
    for (const Sprinkle& s : sprinkles) fill_rect(canvas, s.color, s.x, s.y, SPRINKLE_W, SPRINKLE_H);
    fill_circle(canvas, palette::RED, cx, cy - trunc_of(0.5 * r), std::max(2, floor_div(r, 6)));
}

// One tile's square and its cheesecakes, drawn from their shapes.
// topping(cx, cy, r, mega) draws the sprinkles and cherry of one cheesecake.
template <typename Topping>
void draw_tile(Canvas& canvas, const Grid& grid, const TileSet& pellets, const TileSet& power_pellets,
               const Layout& layout, Tile tile, Topping&& topping) {
    const int ts = layout.tile_size;
    const int half = floor_div(ts, 2);
    const auto [tx, ty] = origin(tile, layout);
    const bool small = pellets.contains(tile), mega = power_pellets.contains(tile);
    auto cheesecake = [&](int cx, int cy, double size, bool is_mega) {
        const int r = radius_of(size);
        draw_body(canvas, cx, cy, r);
        topping(cx, cy, r, is_mega);
    };
    if (grid.is_wall(tile)) {
        fill_rect(canvas, palette::WALL, tx, ty, ts, ts);
        outline_rect(canvas, palette::WALL_HIGHLIGHT, tx + 2, ty + 2, ts - 4, ts - 4);
    } else {
        fill_rect(canvas, palette::FLOOR, tx, ty, ts, ts);
    }
    // The sets, not the grid's characters, say what is still uneaten.
    if (small) cheesecake(tx + half, ty + half, ts * 0.28, false);
    if (mega) cheesecake(tx + half, ty + half, ts * 0.6, true);
}
}  // namespace

namespace {
// The tiles of the grid that meet the canvas's clip.
struct TileRange {
    int first_x, last_x, first_y, last_y;
};

TileRange tiles_in_clip(const Canvas& canvas, const Grid& grid, const Layout& layout) {
    const int ts = layout.tile_size;
    // Every shape of a tile lies inside its square, so the tiles that meet
    // the clip are all that can paint inside it.
    return {std::max(floor_div(canvas.left() - layout.offset_x, ts), 0),
            std::min(floor_div(canvas.right() - 1 - layout.offset_x, ts), grid.width() - 1),
            std::max(floor_div(canvas.top() - layout.offset_y, ts), 0),
            std::min(floor_div(canvas.bottom() - 1 - layout.offset_y, ts), grid.height() - 1)};
}

// Whether a cheesecake's body comes with its square's picture.
bool body_in_picture(bool wall, bool small, bool mega) { return !wall && small != mega; }

// The squares of the board inside the clip and the background around them,
// one screen row at a time from left to right, as memory lies: each square
// row a run of its picture's row or of the floor color. The bodies of
// cheesecakes without a picture, and all sprinkles and cherries, are left
// for after.
void sweep_squares(Canvas& canvas, const Grid& grid, const TileSet& pellets, const TileSet& power_pellets,
                   const Layout& layout, const TilePictures& pictures) {
    const int x0 = canvas.left(), x1 = canvas.right(), y0 = canvas.top(), y1 = canvas.bottom();
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t bg = pixel_of(canvas, palette::BG), floor = pixel_of(canvas, palette::FLOOR);
    const int ts = layout.tile_size;
    const int mx0 = layout.offset_x, my0 = layout.offset_y;
    const int mx1 = mx0 + grid.width() * ts, my1 = my0 + grid.height() * ts;
    const TileRange range = tiles_in_clip(canvas, grid, layout);
    std::array<const std::uint32_t*, MAX_SWEEP_COLS> sources{};  // a picture's top row, or null for the floor
    int sources_row = -1;
    for (int py = y0; py < y1; ++py) {
        std::uint32_t* row = canvas.row(py);
        if (py < my0 || py >= my1) {
            fill_span(row + x0, x1 - x0, bg);
            continue;
        }
        if (x0 < std::min(x1, mx0)) fill_span(row + x0, std::min(x1, mx0) - x0, bg);
        if (std::max(x0, mx1) < x1) fill_span(row + std::max(x0, mx1), x1 - std::max(x0, mx1), bg);
        const int ty = (py - my0) / ts, r = (py - my0) % ts;
        if (ty != sources_row) {
            sources_row = ty;
            for (int tx = range.first_x; tx <= range.last_x; ++tx) {
                const Tile t{tx, ty};
                sources[static_cast<std::size_t>(tx)] =
                    pictures.square(grid.is_wall(t), pellets.contains(t), power_pellets.contains(t));
            }
        }
        for (int tx = range.first_x; tx <= range.last_x; ++tx) {
            const int sx = mx0 + tx * ts;
            const int a = std::max(sx, x0), b = std::min(sx + ts, x1);
            if (a >= b) continue;
            const std::uint32_t* source = sources[static_cast<std::size_t>(tx)];
            if (source) {
                copy_span(row + a, source + static_cast<std::ptrdiff_t>(r) * ts + (a - sx), b - a);
            } else {
                fill_span(row + a, b - a, floor);
            }
        }
    }
}

// After the sweep: the cheesecakes of the tiles inside the clip, in the
// maze's order; topping(tile, cx, cy, r, mega) draws sprinkles and cherry.
template <typename Topping>
void draw_cheesecakes_over_squares(Canvas& canvas, const Grid& grid, const TileSet& pellets,
                                   const TileSet& power_pellets, const Layout& layout, Topping&& topping) {
    const int ts = layout.tile_size;
    const int half = floor_div(ts, 2);
    const TileRange range = tiles_in_clip(canvas, grid, layout);
    for (int y = range.first_y; y <= range.last_y; ++y) {
        for (int x = range.first_x; x <= range.last_x; ++x) {
            const Tile tile{x, y};
            const bool small = pellets.contains(tile), mega = power_pellets.contains(tile);
            if (!small && !mega) continue;
            const bool pictured = body_in_picture(grid.is_wall(tile), small, mega);
            const auto [tx, ty] = origin(tile, layout);
            for (const bool is_mega : {false, true}) {
                if (!(is_mega ? mega : small)) continue;
                const int r = radius_of(ts * (is_mega ? 0.6 : 0.28));
                if (!pictured) draw_body(canvas, tx + half, ty + half, r);
                topping(tile, tx + half, ty + half, r, is_mega);
            }
        }
    }
}

// The sweep keeps one source per column of tiles, and copies pictures
// whose alpha byte is a screen's.
bool sweepable(const Canvas& canvas, const Grid& grid, const Layout& layout, const TilePictures* pictures) {
    return !canvas.alpha && pictures && pictures->ready_for(layout, canvas.shade) && grid.width() <= MAX_SWEEP_COLS;
}

void draw_whole_maze(Canvas& canvas, const Grid& grid, const TileSet& pellets, const TileSet& power_pellets,
                     const Layout& layout, Random& rng, const TilePictures* pictures) {
    std::array<Sprinkle, MEGA_SPRINKLES> rolled{};
    auto topping = [&](int cx, int cy, int r, bool mega) {
        const int count = sprinkle_count(r, mega);
        roll_sprinkles(rng, cx, cy, r, count, rolled.data());
        draw_topping(canvas, cx, cy, r, std::span<const Sprinkle>(rolled.data(), static_cast<std::size_t>(count)));
    };
    if (sweepable(canvas, grid, layout, pictures)) {
        sweep_squares(canvas, grid, pellets, power_pellets, layout, *pictures);
        draw_cheesecakes_over_squares(canvas, grid, pellets, power_pellets, layout,
                                      [&](Tile, int cx, int cy, int r, bool mega) { topping(cx, cy, r, mega); });
        return;
    }
    fill_around_maze(canvas, grid, layout);
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            draw_tile(canvas, grid, pellets, power_pellets, layout, Tile{x, y}, topping);
        }
    }
}
}  // namespace

void draw_maze(Canvas& canvas, const Grid& grid, const TileSet& pellets, const TileSet& power_pellets,
               const Layout& layout, Random& rng) {
    draw_whole_maze(canvas, grid, pellets, power_pellets, layout, rng, nullptr);
}

void draw_maze(Canvas& canvas, const Grid& grid, const TileSet& pellets, const TileSet& power_pellets,
               const Layout& layout, Random& rng, const TilePictures& pictures) {
    draw_whole_maze(canvas, grid, pellets, power_pellets, layout, rng, &pictures);
}

void TilePictures::prepare(const Layout& layout, std::uint8_t shade) {
    const int ts = layout.tile_size;
    if ((ts == tile_size_ && shade == shade_) || ts <= 0) return;
    tile_size_ = ts;
    shade_ = shade;
    // Each picture is its square drawn at the origin: whole-pixel moves
    // leave every shape's pixels as they are.
    const Layout at_origin{ts, ts, ts, 0, 0};
    auto picture = [&](bool wall, bool small, bool mega) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(ts) * ts);
        Canvas c{pixels.data(), ts, ts, ts, false};
        c.shade = shade;
        const Grid one(1, 1, wall ? '#' : '.');
        TileSet s, m;
        if (small) s.insert({0, 0});
        if (mega) m.insert({0, 0});
        draw_tile(c, one, s, m, at_origin, Tile{0, 0}, [](int, int, int, bool) {});
        return Image::from_pixels(ts, ts, std::move(pixels));
    };
    wall_ = picture(true, false, false);
    small_ = picture(false, true, false);
    mega_ = picture(false, false, true);
}

const std::uint32_t* TilePictures::square(bool wall, bool small, bool mega) const {
    // A cheesecake on a wall has its body drawn over the wall's picture; a
    // floor with both kinds, or none, is the plain floor color.
    if (wall) return wall_.data();
    if (small != mega) return small ? small_.data() : mega_.data();
    return nullptr;
}

void draw_maze_part(Canvas& canvas, const Grid& grid, const TileSet& pellets, const TileSet& power_pellets,
                    const Layout& layout, const MazeSprinkles& sprinkles, const TilePictures* pictures) {
    if (canvas.left() >= canvas.right() || canvas.top() >= canvas.bottom()) return;
    if (sweepable(canvas, grid, layout, pictures)) {
        sweep_squares(canvas, grid, pellets, power_pellets, layout, *pictures);
        draw_cheesecakes_over_squares(canvas, grid, pellets, power_pellets, layout,
                                      [&](Tile tile, int cx, int cy, int r, bool mega) {
                                          draw_topping(canvas, cx, cy, r, sprinkles.of(tile, mega));
                                      });
        return;
    }
    fill_around_maze(canvas, grid, layout);
    const TileRange range = tiles_in_clip(canvas, grid, layout);
    for (int y = range.first_y; y <= range.last_y; ++y) {
        for (int x = range.first_x; x <= range.last_x; ++x) {
            const Tile tile{x, y};
            draw_tile(canvas, grid, pellets, power_pellets, layout, tile, [&](int cx, int cy, int r, bool mega) {
                draw_topping(canvas, cx, cy, r, sprinkles.of(tile, mega));
            });
        }
    }
}

void draw_cheesecake(Canvas& canvas, int cx, int cy, double size, bool mega, Random& rng) {
    const int r = radius_of(size);
    std::array<Sprinkle, MEGA_SPRINKLES> rolled{};
    const int count = sprinkle_count(r, mega);
    roll_sprinkles(rng, cx, cy, r, count, rolled.data());
    draw_cheesecake(canvas, cx, cy, size, mega,
                    std::span<const Sprinkle>(rolled.data(), static_cast<std::size_t>(count)));
}

void draw_cheesecake(Canvas& canvas, int cx, int cy, double size, bool /*mega*/, std::span<const Sprinkle> sprinkles) {
    const int r = radius_of(size);
    draw_body(canvas, cx, cy, r);
    draw_topping(canvas, cx, cy, r, sprinkles);
}

MazeSprinkles::MazeSprinkles(const Grid& grid)
    : cols_(grid.width()),
      rows_(grid.height()),
      small_(static_cast<std::size_t>(cols_) * rows_ * SMALL_SPRINKLES),
      mega_(static_cast<std::size_t>(cols_) * rows_ * MEGA_SPRINKLES),
      small_count_(static_cast<std::size_t>(cols_) * rows_, 0),
      mega_count_(static_cast<std::size_t>(cols_) * rows_, 0),
      order_(static_cast<std::size_t>(cols_) * rows_ * 2) {}

std::size_t MazeSprinkles::index(Tile t) const {
    return static_cast<std::size_t>(t.y) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(t.x);
}

bool MazeSprinkles::sprinkled(const Layout& layout, bool mega) {
    return sprinkle_count(radius_of(size_of(layout, mega)), mega) > 0;
}

PixelRect MazeSprinkles::area(Tile tile, const Layout& layout, bool mega) {
    const int r = radius_of(size_of(layout, mega));
    const int half = floor_div(layout.tile_size, 2);
    const auto [tx, ty] = origin(tile, layout);
    return sprinkle_area(tx + half, ty + half, r);
}

void MazeSprinkles::roll(const TileSet& pellets, const TileSet& power_pellets, const Layout& layout, Random& rng) {
    const bool small_ones = sprinkled(layout, false), mega_ones = sprinkled(layout, true);
    const int half = floor_div(layout.tile_size, 2);
    std::fill(small_count_.begin(), small_count_.end(), 0);
    std::fill(mega_count_.begin(), mega_count_.end(), 0);
    order_count_ = 0;
    if (!small_ones && !mega_ones) return;
    for (int y = 0; y < rows_; ++y) {
        for (int x = 0; x < cols_; ++x) {
            const Tile tile{x, y};
            const std::size_t i = index(tile);
            const auto [tx, ty] = origin(tile, layout);
            if (small_ones && pellets.contains(tile)) {
                order_[order_count_++] = {tile, false};
                small_count_[i] = SMALL_SPRINKLES;
                roll_sprinkles(rng, tx + half, ty + half, radius_of(size_of(layout, false)), SMALL_SPRINKLES,
                               &small_[i * SMALL_SPRINKLES]);
            }
            if (mega_ones && power_pellets.contains(tile)) {
                order_[order_count_++] = {tile, true};
                mega_count_[i] = MEGA_SPRINKLES;
                roll_sprinkles(rng, tx + half, ty + half, radius_of(size_of(layout, true)), MEGA_SPRINKLES,
                               &mega_[i * MEGA_SPRINKLES]);
            }
        }
    }
}

std::span<const Sprinkle> MazeSprinkles::of(Tile tile, bool mega) const {
    if (tile.x < 0 || tile.x >= cols_ || tile.y < 0 || tile.y >= rows_) return {};
    const std::size_t i = index(tile);
    if (mega) return {&mega_[i * MEGA_SPRINKLES], static_cast<std::size_t>(mega_count_[i])};
    return {&small_[i * SMALL_SPRINKLES], static_cast<std::size_t>(small_count_[i])};
}

}  // namespace render
