/*
 * Fills a burst of coloured pieces, moves them one step at a time and paints them on a canvas. The
 * caller owns the vector, and its order is the paint order, so later pieces cover earlier ones.
 * Drawing, bounding and listing share one conversion to whole pixels, which keeps the regions to
 * repaint in line with what is painted. ConfettiIndex is a snapshot: build copies the visible
 * squares and colours into bands of rows and draw reads only that copy, so build must run again
 * after update_confetti for the moves to show.
 */
#include "render/confetti.h"

#include <algorithm>
#include <array>

#include "vocab/geometry.h"
#include "vocab/palette.h"

namespace render {

using pixels::PixelRect;

using pixels::Canvas;
using pixels::fill_rect;
using world::Random;

namespace {
// Equal to the room in ConfettiSquares and ConfettiIndex, so a fresh burst cannot overflow them.
// The index keeps places in a uint8_t, which caps this number at 256.
constexpr int BURST_SIZE = CONFETTI_BURST;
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
        // This is the left edge, so a piece near the maze's right side can stick out past it by up
        // to its width.
        p.x = rng.real(layout.offset_x, layout.offset_x + layout.maze_w);
        p.y = rng.real(layout.offset_y, layout.offset_y + layout.maze_h / 2.0);
        p.vx = rng.real(-3, 3);
        // Negative is upward: some pieces rise a little before gravity turns them.
        p.vy = rng.real(-1, 4);
        p.life = rng.real(1.0, 3.0);
        p.color = CONFETTI_COLORS[static_cast<std::size_t>(rng.index(static_cast<int>(CONFETTI_COLORS.size())))];
        parts.push_back(p);
    }
}

// The position takes the velocity from before this step's gravity: at vy = 2 and dt = 1/60 a piece
// falls 2 pixels, and vy becomes about 3.33 for the next step.
void update_confetti(std::vector<ConfettiParticle>& parts, double dt) {
    for (ConfettiParticle& p : parts) {
        // Moves are per step; only gravity and ageing follow the clock.
        p.x += p.vx;
        p.y += p.vy;
        p.vy += GRAVITY * dt;
        p.life -= dt;
    }
    // The survivors keep their order, so overlapping pieces do not swap which one is on top.
    std::erase_if(parts, [](const ConfettiParticle& p) { return p.life <= 0; });
}

PixelRect confetti_square(const ConfettiParticle& p) {
    // Truncate toward zero, so a piece at x = -0.7 still starts in column 0;
    // whole numbers pass through the canvas's rounding unchanged.
    return {to_coord(p.x), to_coord(p.y), PIECE_W, PIECE_H};
}

void draw_confetti(Canvas& canvas, const std::vector<ConfettiParticle>& parts) {
    const PixelRect clip = canvas.clip();
    for (const ConfettiParticle& p : parts) {
        const PixelRect r = confetti_square(p);
        // A part of the screen repainted on its own meets few of the pieces.
        if (!r.overlaps(clip)) continue;
        fill_rect(canvas, p.color, r.x, r.y, r.w, r.h);
    }
}

PixelRect confetti_bounds(const std::vector<ConfettiParticle>& parts, PixelRect bounds) {
    // Starts inside out, with the left edge at the right end of bounds and the right edge at the
    // left, so the first visible piece sets all four sides and no visible piece leaves x0 >= x1.
    int x0 = bounds.x + bounds.w, y0 = bounds.y + bounds.h, x1 = bounds.x, y1 = bounds.y;
    for (const ConfettiParticle& p : parts) {
        // As draw_confetti places it; a piece far off lies outside bounds.
        const auto [x, y, w, h] = confetti_square(p);
        const int px0 = std::max(x, bounds.x), py0 = std::max(y, bounds.y);
        const int px1 = std::min(x + w, bounds.x + bounds.w), py1 = std::min(y + h, bounds.y + bounds.h);
        if (px0 >= px1 || py0 >= py1) continue;
        x0 = std::min(x0, px0);
        y0 = std::min(y0, py0);
        x1 = std::max(x1, px1);
        y1 = std::max(y1, py1);
    }
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void confetti_squares(const std::vector<ConfettiParticle>& parts, PixelRect bounds, ConfettiSquares& out) {
    out.count = 0;
    out.overflow = false;
    for (const ConfettiParticle& p : parts) {
        const auto [x, y, w, h] = confetti_square(p);
        const int px0 = std::max(x, bounds.x), py0 = std::max(y, bounds.y);
        const int px1 = std::min(x + w, bounds.x + bounds.w), py1 = std::min(y + h, bounds.y + bounds.h);
        if (px0 >= px1 || py0 >= py1) continue;
        // Checked after the visibility test, so hidden pieces take no room: 200 visible ones fit
        // exactly, and the 201st sets overflow and ends the list.
        if (out.count == out.rects.size()) {
            out.overflow = true;
            return;
        }
        out.rects[out.count++] = {px0, py0, px1 - px0, py1 - py0};
    }
}

void ConfettiIndex::build(const std::vector<ConfettiParticle>& parts, int width, int height, int band_height) {
    squares_.count = 0;
    squares_.overflow = false;
    // The last term rounds up so that MAX_BANDS bands reach the bottom: with 72 bands, 2880 rows
    // need at least 40 rows each. The 1 keeps the divisions below off zero.
    band_h_ = std::max({1, band_height, (height + MAX_BANDS - 1) / MAX_BANDS});
    bands_ = std::min(MAX_BANDS, (std::max(height, 0) + band_h_ - 1) / band_h_);
    // Resetting the counts is enough, as entries of members_ beyond a band's count are not read.
    counts_.fill(0);
    for (const ConfettiParticle& p : parts) {
        const auto [x, y, w, h] = confetti_square(p);
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
        if (x0 >= x1 || y0 >= y1) continue;
        // Leaves the index with the first 200 visible pieces only; complete() then returns false,
        // and draw would miss the rest.
        if (squares_.count == squares_.rects.size()) {
            squares_.overflow = true;
            return;
        }
        const std::size_t k = squares_.count++;
        squares_.rects[k] = {x0, y0, x1 - x0, y1 - y0};
        colors_[k] = p.color;
        // y1 is exclusive, hence y1 - 1: with bands of 32 rows, a piece on rows 30 to 37 enters
        // bands 0 and 1, while one on rows 24 to 31 enters band 0 alone.
        for (int b = y0 / band_h_; b <= (y1 - 1) / band_h_ && b < bands_; ++b) {
            const auto band = static_cast<std::size_t>(b);
            // Places are added in rising order and once per band, so each list is sorted, as the
            // merge in draw requires, and cannot outgrow its 200 entries.
            members_[band][static_cast<std::size_t>(counts_[band]++)] = static_cast<std::uint8_t>(k);
        }
    }
}

void ConfettiIndex::draw(Canvas& canvas) const {
    const PixelRect clip = canvas.clip();
    if (clip.empty()) return;
    const int top = clip.y, bottom = clip.bottom();
    auto piece = [&](std::size_t k) {
        const PixelRect& r = squares_.rects[k];
        if (!r.overlaps(clip)) return;
        fill_rect(canvas, colors_[k], r.x, r.y, r.w, r.h);
    };
    // The lists of the bands the clip reaches, merged in list order; a
    // piece in two of them is drawn once.
    const int first = top / band_h_, last = std::min((bottom - 1) / band_h_, bands_ - 1);
    // True for a clip below the last band, and for an index without bands, where last is -1.
    if (first > last) return;
    // The merge has one cursor per band and room for 8; from 9 bands on, the whole list is walked
    // in the same order instead.
    if (last - first >= MAX_MERGED) {
        for (std::size_t k = 0; k < squares_.count; ++k) piece(k);
        return;
    }
    std::array<int, MAX_MERGED> at{};
    int drawn = -1;
    for (;;) {
        // One more than the highest possible place, so it stands for "all lists used up" when no
        // cursor lowers it.
        int next = CONFETTI_BURST;
        for (int b = first; b <= last; ++b) {
            const auto band = static_cast<std::size_t>(b);
            const int i = at[static_cast<std::size_t>(b - first)];
            if (i < counts_[band]) next = std::min(next, int{members_[band][static_cast<std::size_t>(i)]});
        }
        if (next == CONFETTI_BURST) return;
        // Moves on each cursor that stands at this piece, not just one: lists 0, 2 and 2, 5 give
        // 0, 2, 5.
        for (int b = first; b <= last; ++b) {
            const auto band = static_cast<std::size_t>(b);
            int& i = at[static_cast<std::size_t>(b - first)];
            if (i < counts_[band] && members_[band][static_cast<std::size_t>(i)] == next) ++i;
        }
        if (next != drawn) piece(static_cast<std::size_t>(next));
        drawn = next;
    }
}

}  // namespace render
