#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pixels/canvas.h"

namespace render {

// What a frame repaints and the window is then shown: the one place that
// decides between a list of rectangles and the whole screen.
//
// The contract, for every frame:
// - begin(width, height) opens the frame's list on a screen of that size.
//   The frame is whole when the screen's size differs from the last frame's
//   (Reason::Window) or when mark_whole was called since the last frame
//   was ended.
// - mark(r) and the other marks add what can differ from the last frame;
//   a whole frame ignores them. More rectangles than CAPACITY make the frame
//   whole (Reason::Overflow), so the list never outgrows its room and the
//   present needs no limit of its own.
// - mark_whole(reason) makes the open frame whole; before begin, the next
//   one. Its callers: a stall of the loop, a change of screen state, more
//   sprites than the last frame remembers, the partial path switched off,
//   and the window's events (exposed, restored, resized, its pixels lost).
// - rects() hands the list, or the whole screen as one rectangle, to the
//   present, which shows exactly those parts and decides nothing itself.
// Fixed capacity: collecting a frame allocates nothing.
class Damage {
public:
    // Room for every cheesecake of the board and more.
    static constexpr std::size_t CAPACITY = 1280;

    // Why a frame is painted and shown whole.
    enum class Reason {
        None,         // not whole: the list says what changed
        Stall,        // the loop stalled; what the window shows is in doubt
        ScreenState,  // another screen than the last frame's
        Overflow,     // more than the list or the last frame's record holds
        Window,       // the window was exposed, restored, resized or refitted
        Reference,    // the partial path is off: every frame whole
    };

    // Opens a frame's list for a screen of that size (see the contract).
    void begin(int width, int height);
    // The whole screen, for the open frame, or before begin for the next.
    void mark_whole(Reason reason);
    // A rectangle, cut to the screen; nothing for an empty one.
    void mark(pixels::PixelRect r);
    // Closes the frame's list: rects() keeps it for the present, and a
    // mark_whole from now on goes to the next frame.
    void end() { open_ = false; }
    // Joins overlapping rectangles into their bounding box until none overlap,
    // so no pixel is painted twice for overlaps.
    void merge();
    // After merge: a rectangle that overlaps no other marked this way, added
    // unless one of the merged ones holds it whole. Cheaper than merge for
    // many small rectangles; an overlap with a merged one is painted twice,
    // which costs time but changes no pixel.
    void mark_apart(pixels::PixelRect r);
    // Many small rectangles that may touch or overlap one another, as the
    // confetti's squares do, kept aside until mark_scattered.
    void scatter(std::span<const pixels::PixelRect> rects);
    // After merge: the scattered rectangles, cut along a grid of cells and
    // the cuts in each cell joined into their bounding box, so none of their
    // pixels is painted twice; side by side in a row, boxes are joined where
    // that paints few pixels more than the two, which costs less than one
    // more region. A box a merged rectangle holds whole is left out, as
    // mark_apart does; the rest may overlap the merged ones.
    void mark_scattered();
    // Whether the open or last frame is whole.
    bool whole() const { return reason_ != Reason::None; }
    // Why it is whole; None when it is not.
    Reason reason() const { return reason_; }
    // The height of the grid's cells: every box mark_scattered adds lies
    // within one band of rows this high, counted from the top.
    int cell_height() const { return cell_h_; }
    // The rectangles, the whole screen as one when whole.
    std::span<const pixels::PixelRect> rects() const;
    // Pixels covered, overlaps counted each time.
    long long area() const;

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

    pixels::PixelRect screen_{};
    // The reason of the open frame, and of a mark_whole made before begin.
    Reason reason_ = Reason::None;
    Reason next_ = Reason::None;
    bool open_ = false;
    std::array<pixels::PixelRect, CAPACITY> rects_{};
    std::size_t count_ = 0;
    std::size_t merged_ = 0;
    // The scattered rectangles' boxes per cell, empty between calls, and
    // the cells touched in this call.
    std::array<Box, static_cast<std::size_t>(GRID_COLS) * GRID_ROWS> cells_{};
    std::array<std::uint16_t, static_cast<std::size_t>(GRID_COLS) * GRID_ROWS> touched_{};
    std::size_t touched_count_ = 0;
    int cell_w_ = CELL, cell_h_ = CELL, cols_ = 1;
};

}  // namespace render
