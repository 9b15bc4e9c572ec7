/*
 * Collects the rectangles a frame has to repaint, or falls back to the whole screen. A frame runs
 * from begin through mark to merge, then mark_apart or scatter with mark_scattered, then end; the
 * later marks compare themselves with the rectangles merge left, so merge must come before them.
 * Whole-screen state lives in two reasons, one for the open frame and one waiting for the next
 * begin. Scattered rectangles gather in a grid of cells and reach the list only through
 * mark_scattered.
 */
#include "render/damage.h"

#include <algorithm>

namespace render {

using pixels::PixelRect;

namespace {

// Shared edges count as held, so a rectangle holds itself.
bool holds(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

PixelRect bounding(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void Damage::begin(int width, int height) {
    // The width is 0 before the first begin, so the first size does not count as a change.
    const bool resized = screen_.w > 0 && (width != screen_.w || height != screen_.h);
    if (resized && next_ == Reason::None) next_ = Reason::Window;
    screen_ = {0, 0, width, height};
    // Moves the waiting reason into this frame and clears it, so one early mark_whole makes one
    // frame whole.
    reason_ = next_;
    next_ = Reason::None;
    open_ = true;
    // Empties just the cells in use, not all 9216; this matters when scatter was not followed by
    // mark_scattered.
    for (std::size_t t = 0; t < touched_count_; ++t) cells_[touched_[t]] = Box{};
    touched_count_ = 0;
    // Cells grow only when 32 pixels would need more than 128 columns: 1920 pixels give 60 columns
    // of 32, and 5120 give 128 of 40.
    cell_w_ = std::max(CELL, (width + GRID_COLS - 1) / GRID_COLS);
    cell_h_ = std::max(CELL, (height + GRID_ROWS - 1) / GRID_ROWS);
    cols_ = std::max(1, (width + cell_w_ - 1) / cell_w_);
    count_ = 0;
    merged_ = 0;
}

void Damage::mark_whole(Reason reason) {
    Reason& target = open_ ? reason_ : next_;
    // The first reason given is the one kept.
    if (target == Reason::None) target = reason;
}

void Damage::mark(PixelRect r) {
    if (whole()) return;
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, screen_.w), y1 = std::min(r.y + r.h, screen_.h);
    if (x0 >= x1 || y0 >= y1) return;
    // Counts rectangles as they were added, before any joining. Once the reason is set, whole() is
    // true and later marks return at once.
    if (count_ == CAPACITY) {
        reason_ = Reason::Overflow;
        return;
    }
    rects_[count_++] = {x0, y0, x1 - x0, y1 - y0};
}

void Damage::merge() {
    bool joined = true;
    // A grown box can reach one it was already compared with: 0-10 misses 18-25, joins 8-20 into
    // 0-20 and now overlaps it. Passes therefore repeat until one joins nothing; each join
    // shortens the list, so this ends.
    while (joined) {
        joined = false;
        for (std::size_t i = 0; i < count_; ++i) {
            for (std::size_t j = i + 1; j < count_; ++j) {
                if (!rects_[i].overlaps(rects_[j])) continue;
                rects_[i] = bounding(rects_[i], rects_[j]);
                // The last rectangle fills the gap, and --j below makes sure it is compared too.
                rects_[j] = rects_[--count_];
                joined = true;
                --j;
            }
        }
    }
    merged_ = count_;
}

void Damage::mark_apart(PixelRect r) {
    for (std::size_t i = 0; i < merged_; ++i) {
        if (holds(rects_[i], r)) return;
    }
    mark(r);
}

void Damage::add_box(const Box& b) { mark_apart({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}); }

void Damage::scatter(std::span<const PixelRect> rects) {
    const int cell_w = cell_w_, cell_h = cell_h_, cols = cols_;
    for (const PixelRect& r : rects) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, screen_.w), y1 = std::min(r.y + r.h, screen_.h);
        if (x0 >= x1 || y0 >= y1) continue;
        for (int cy = y0 / cell_h; cy * cell_h < y1; ++cy) {
            for (int cx = x0 / cell_w; cx * cell_w < x1; ++cx) {
                const std::size_t i =
                    static_cast<std::size_t>(cy) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(cx);
                Box& b = cells_[i];
                const Box cut{std::max(x0, cx * cell_w), std::max(y0, cy * cell_h), std::min(x1, (cx + 1) * cell_w),
                              std::min(y1, (cy + 1) * cell_h)};
                // An empty cell takes the cut as it is, since joining with its zero box would
                // stretch it to the screen's corner. It is noted as touched only here, so touched_
                // holds a cell once and cannot overflow.
                if (b.x0 >= b.x1) {
                    b = cut;
                    touched_[touched_count_++] = static_cast<std::uint16_t>(i);
                } else {
                    b = {std::min(b.x0, cut.x0), std::min(b.y0, cut.y0), std::max(b.x1, cut.x1),
                         std::max(b.y1, cut.y1)};
                }
            }
        }
    }
}

void Damage::mark_scattered() {
    const auto cols = static_cast<std::size_t>(cols_);
    auto area = [](const Box& b) { return static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0); };
    auto filled = [&](std::size_t i) { return cells_[i].x0 < cells_[i].x1; };
    // Each run of touched cells side by side in a row, from its left end.
    for (std::size_t t = 0; t < touched_count_; ++t) {
        std::size_t i = touched_[t];
        // The touched cells are in no fixed order, so a run is handled only from its leftmost
        // cell. The test on cols stops a run from continuing out of the row above.
        if (i % cols != 0 && filled(i - 1)) continue;
        Box run = cells_[i];
        for (++i; i % cols != 0 && filled(i); ++i) {
            const Box& next = cells_[i];
            const Box joined{std::min(run.x0, next.x0), std::min(run.y0, next.y0), std::max(run.x1, next.x1),
                             std::max(run.y1, next.y1)};
            // A long flat run of 320 by 8 and a 6 by 8 box 24 rows lower would join to 326 by 32,
            // 10432 pixels against 2560 + 48 + 2048, so they stay apart.
            if (area(joined) <= area(run) + area(next) + JOIN_SLACK) {
                run = joined;
            } else {
                add_box(run);
                run = next;
            }
        }
        add_box(run);
    }
    // Cleared only after all runs are walked, because finding a run's start depends on its left
    // neighbour still being filled.
    for (std::size_t t = 0; t < touched_count_; ++t) cells_[touched_[t]] = Box{};
    touched_count_ = 0;
}

// The span points into this object, so the next begin or mark can change what it shows.
std::span<const PixelRect> Damage::rects() const {
    if (whole()) return {&screen_, 1};
    return {rects_.data(), count_};
}

long long Damage::area() const {
    long long sum = 0;
    for (const PixelRect& r : rects()) sum += static_cast<long long>(r.w) * r.h;
    return sum;
}

}  // namespace render
