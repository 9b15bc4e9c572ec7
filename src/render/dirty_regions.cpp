/*
 * Collects the rectangles a frame repaints, cut to the screen, and falls back to the whole screen
 * when the list is full. reset comes first, because add clips against its size. merge then joins
 * overlaps and records how many boxes add_apart compares with.
 */
#include "render/dirty_regions.h"

#include <algorithm>

namespace render {

using platform::add;
using platform::PixelRect;

namespace {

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

void DirtyRegions::reset(int width, int height) {
    screen_ = {0, 0, width, height};
    count_ = 0;
    merged_ = 0;
    whole_ = false;
}

void DirtyRegions::add(PixelRect r) {
    if (whole_) return;
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    // With a screen 100 wide, x = -5 and w = 10 give x0 = 0 and x1 = 5, so a width of 5 is kept.
    const int x1 = std::min(r.x + r.w, screen_.w), y1 = std::min(r.y + r.h, screen_.h);
    if (x0 >= x1 || y0 >= y1) return;
    if (count_ == CAPACITY) {
        whole_ = true;
        return;
    }
    rects_[count_++] = {x0, y0, x1 - x0, y1 - y0};
}

void DirtyRegions::merge() {
    bool joined = true;
    // A box that grew may now reach one it was already compared with, so passes repeat until one
    // joins nothing; each join shortens the list, so this ends.
    while (joined) {
        joined = false;
        for (std::size_t i = 0; i < count_; ++i) {
            for (std::size_t j = i + 1; j < count_; ++j) {
                if (!overlap(rects_[i], rects_[j])) continue;
                rects_[i] = bounding(rects_[i], rects_[j]);
                // The last rectangle fills the gap, so order is lost; --j makes the loop test it
                // too.
                rects_[j] = rects_[--count_];
                joined = true;
                --j;
            }
        }
    }
    merged_ = count_;
}

void DirtyRegions::add_apart(PixelRect r) {
    for (std::size_t i = 0; i < merged_; ++i) {
        if (holds(rects_[i], r)) return;
    }
    add(r);
}

std::span<const PixelRect> DirtyRegions::rects() const {
    if (whole_) return {&screen_, 1};
    return {rects_.data(), count_};
}

long long DirtyRegions::area() const {
    long long sum = 0;
    for (const PixelRect& r : rects()) sum += static_cast<long long>(r.w) * r.h;
    return sum;
}

}  // namespace render
