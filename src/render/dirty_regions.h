#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/canvas.h"

namespace render {

using platform::add;
using platform::PixelRect;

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

    bool whole() const { return whole_; }
    // The rectangles, the whole screen as one when whole.
    std::span<const PixelRect> rects() const;
    // Pixels covered, overlaps counted each time.
    long long area() const;

    // Whether two rectangles share a pixel.
    static bool overlap(const PixelRect& a, const PixelRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }

private:
    PixelRect screen_{};
    std::array<PixelRect, CAPACITY> rects_{};
    std::size_t count_ = 0;
    std::size_t merged_ = 0;
    bool whole_ = false;
};

}  // namespace render
