#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pixels/canvas.h"

namespace render {

using pixels::add;
using pixels::PixelRect;

// The parts of the screen a frame repaints: a short list of rectangles
// inside the screen, or the whole screen. Fixed capacity, so collecting
// them allocates nothing; too many rectangles count as the whole screen.
class DirtyRegions {
public:
    // Room for every cheesecake of the board and more.
    static constexpr std::size_t CAPACITY = 1280;

    // An empty list for a screen of that size.
    void reset(int width, int height);
    // The whole screen.
    void add_all() { whole_ = true; }
    // A rectangle, cut to the screen; nothing for an empty one.
    void add(PixelRect r);
    // Joins overlapping rectangles into their bounding box until none overlap,
    // so no pixel is painted twice for overlaps.
    void merge();
    // After merge: a rectangle that overlaps no other added this way, added
    // unless one of the merged ones holds it whole. Cheaper than merge for
    // many small rectangles; an overlap with a merged one is painted twice,
    // which costs time but changes no pixel.
    void add_apart(PixelRect r);
    // Many small rectangles that may touch or overlap one another, as the
    // confetti's squares do, kept aside until add_scattered.
    void scatter(std::span<const PixelRect> rects);
    // After merge: the scattered rectangles, cut along a grid of cells and
    // the cuts in each cell joined into their bounding box, so none of their
    // pixels is painted twice; side by side in a row, boxes are joined where
    // that paints few pixels more than the two, which costs less than one
    // more region. A box a merged rectangle holds whole is left out, as
    // add_apart does; the rest may overlap the merged ones.
    void add_scattered();
    bool whole() const { return whole_; }
    // The height of the grid's cells: every box add_scattered adds lies
    // within one band of rows this high, counted from the top.
    int cell_height() const { return cell_h_; }
    // The rectangles, the whole screen as one when whole.
    std::span<const PixelRect> rects() const;
    // Pixels covered, overlaps counted each time.
    long long area() const;

    // Whether two rectangles share a pixel.
    static bool overlap(const PixelRect& a, const PixelRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }

    // Grid cells are at least this wide and high; wider on a screen with
    // more columns than the grid has.
    static constexpr int CELL = 32;
    static constexpr int GRID_COLS = 128, GRID_ROWS = 72;
    // A join may add this many pixels: about what one more region costs.
    static constexpr long long JOIN_SLACK = 2048;

private:
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // empty when x0 >= x1
    };
    void add_box(const Box& b);

    PixelRect screen_{};
    std::array<PixelRect, CAPACITY> rects_{};
    std::size_t count_ = 0;
    std::size_t merged_ = 0;
    bool whole_ = false;
    // The scattered rectangles' boxes per cell, empty between calls, and
    // the cells touched in this call.
    std::array<Box, static_cast<std::size_t>(GRID_COLS) * GRID_ROWS> cells_{};
    std::array<std::uint16_t, static_cast<std::size_t>(GRID_COLS) * GRID_ROWS> touched_{};
    std::size_t touched_count_ = 0;
    int cell_w_ = CELL, cell_h_ = CELL, cols_ = 1;
};

}  // namespace render
