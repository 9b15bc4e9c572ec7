#include "pixels/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "pixels/pixel_span.h"
#include "vocab/geometry.h"

namespace pixels {

namespace {

// Writes p over the half-open run [x0, x1) of row y, clipped to the canvas.
inline void span(Canvas& canvas, int y, int x0, int x1, std::uint32_t p) {
    if (y < canvas.top() || y >= canvas.bottom()) return;
    x0 = std::max(x0, canvas.left());
    x1 = std::min(x1, canvas.right());
    if (x0 < x1) fill_span(canvas.row(y) + x0, x1 - x0, p);
}

// Largest s with s * s <= v, for v >= 0.
std::int64_t isqrt(std::int64_t v) {
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
    while (s * s > v) --s;
    while ((s + 1) * (s + 1) <= v) ++s;
    return s;
}

// Clamps a double pixel bound into [lo, hi] before it becomes an int.
int clamp_to_int(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;  // also catches NaN
    if (v > hi) return hi;
    return static_cast<int>(v);
}

// The rectangle's pixels clipped to the canvas; empty when nothing is left.
PixelRect clipped(const Canvas& canvas, int x, int y, int w, int h) {
    const int x0 = std::max(x, canvas.left()), y0 = std::max(y, canvas.top());
    return {x0, y0, std::min(x + w, canvas.right()) - x0, std::min(y + h, canvas.bottom()) - y0};
}

}  // namespace

std::uint32_t shaded(std::uint32_t pixel, int alpha) {
    // Each color channel (0 · a + d · (255 − a) + 127) / 255, as normal
    // blending of black at alpha a gives it; the alpha byte alike with 255.
    const auto ia = static_cast<std::uint32_t>(255 - alpha);
    auto channel = [&](int shift) { return ((((pixel >> shift) & 0xFFu) * ia + 127) / 255) << shift; };
    const std::uint32_t a = pixel >> 24;
    const std::uint32_t out_a = (static_cast<std::uint32_t>(alpha) * 255 + a * ia + 127) / 255;
    return (out_a << 24) | channel(16) | channel(8) | channel(0);
}

std::uint32_t pixel_of(const Canvas& canvas, Rgba color) {
    std::uint32_t p = pack(color);
    if (canvas.shade > 0) p = shaded(p, canvas.shade);
    return canvas.alpha ? p : (p & 0x00FFFFFFu);
}

Rgba Canvas::at(int x, int y) const {
    Rgba c = unpack(row(y)[x]);
    if (!alpha) c.a = 255;
    return c;
}

int to_px(double v) {
    const double r = std::floor(v + 0.5);
    if (!(r >= -COORD_LIMIT)) return -COORD_LIMIT;
    if (r > COORD_LIMIT) return COORD_LIMIT;
    return static_cast<int>(r);
}

Canvas Canvas::clipped_to(PixelRect r) const {
    Canvas view = *this;
    view.clip_x0 = std::max(clip_x0, r.x);
    view.clip_y0 = std::max(clip_y0, r.y);
    view.clip_x1 = std::min(clip_x1, r.x + r.w);
    view.clip_y1 = std::min(clip_y1, r.y + r.h);
    return view;
}

void fill(Canvas& canvas, Rgba color) {
    const std::uint32_t p = pixel_of(canvas, color);
    const int x0 = canvas.left(), y0 = canvas.top(), x1 = canvas.right(), y1 = canvas.bottom();
    if (x0 != 0 || y0 != 0 || x1 != canvas.width || y1 != canvas.height) {
        if (x0 < x1) {
            for (int y = y0; y < y1; ++y) fill_span(canvas.row(y) + x0, x1 - x0, p);
        }
        return;
    }
    if (canvas.pitch == canvas.width) {
        fill_span(canvas.pixels, static_cast<std::ptrdiff_t>(canvas.width) * canvas.height, p);
        return;
    }
    for (int y = 0; y < canvas.height; ++y) fill_span(canvas.row(y), canvas.width, p);
}

void fill_rect(Canvas& canvas, Rgba color, double x, double y, double w, double h) {
    const int pw = to_px(w), ph = to_px(h);
    if (pw <= 0 || ph <= 0) return;
    const PixelRect r = clipped(canvas, to_px(x), to_px(y), pw, ph);
    if (r.w <= 0) return;
    const std::uint32_t p = pixel_of(canvas, color);
    for (int py = r.y; py < r.bottom(); ++py) fill_span(canvas.row(py) + r.x, r.w, p);
}

void outline_rect(Canvas& canvas, Rgba color, double x, double y, double w, double h) {
    const int px = to_px(x), py = to_px(y), pw = to_px(w), ph = to_px(h);
    if (pw <= 0 || ph <= 0) return;
    const std::uint32_t p = pixel_of(canvas, color);
    const int right = px + pw - 1, bottom = py + ph - 1;
    span(canvas, py, px, px + pw, p);
    if (bottom != py) span(canvas, bottom, px, px + pw, p);
    // The sides run between the top and bottom lines.
    const int y0 = std::max(py + 1, canvas.top()), y1 = std::min(bottom, canvas.bottom());
    const bool left_in = px >= canvas.left() && px < canvas.right();
    const bool right_in = right != px && right >= canvas.left() && right < canvas.right();
    for (int yy = y0; yy < y1; ++yy) {
        std::uint32_t* row = canvas.row(yy);
        if (left_in) row[px] = p;
        if (right_in) row[right] = p;
    }
}

void fill_circle(Canvas& canvas, Rgba color, double cx, double cy, double r) {
    const std::int64_t R = to_px(r);
    if (R < 0) return;
    const int X = to_px(cx), Y = to_px(cy);
    const std::int64_t limit = R * R + R;
    const std::uint32_t p = pixel_of(canvas, color);
    const auto y0 = static_cast<int>(std::max<std::int64_t>(Y - R, canvas.top()));
    const auto y1 = static_cast<int>(std::min<std::int64_t>(Y + R, canvas.bottom() - 1));
    for (int py = y0; py <= y1; ++py) {
        const std::int64_t dy = py - Y;
        const auto half = static_cast<int>(isqrt(limit - dy * dy));
        span(canvas, py, X - half, X + half + 1, p);
    }
}

void fill_ellipse(Canvas& canvas, Rgba color, double x, double y, double w, double h) {
    const int px = to_px(x), py = to_px(y), pw = to_px(w), ph = to_px(h);
    if (pw <= 0 || ph <= 0) return;
    const double a = pw / 2.0, b = ph / 2.0;
    const double cx = px + a, cy = py + b;
    const std::uint32_t p = pixel_of(canvas, color);
    const PixelRect r = clipped(canvas, px, py, pw, ph);
    for (int yy = r.y; yy < r.bottom(); ++yy) {
        const double dy = (yy + 0.5 - cy) / b;
        const double t = 1.0 - dy * dy;
        if (t < 0) continue;
        const double half = a * std::sqrt(t);
        // Pixel xx is in when its center xx + 0.5 lies within cx ± half; the
        // clamp keeps rounding error from leaving the rectangle.
        const int x0 = clamp_to_int(std::ceil(cx - half - 0.5), r.x, r.right());
        const int x1 = clamp_to_int(std::floor(cx + half - 0.5) + 1, r.x, r.right());
        if (x0 < x1) fill_span(canvas.row(yy) + x0, x1 - x0, p);
    }
}

void fill_polygon(Canvas& canvas, Rgba color, std::span<const Point> corners) {
    const std::size_t n = corners.size();
    if (n < 3) return;
    double top = corners[0].y, bottom = corners[0].y;
    for (const Point& q : corners) {
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
    }
    // Rows whose center yy + 0.5 lies in [top, bottom].
    const int y0 = clamp_to_int(std::ceil(top - 0.5), canvas.top(), canvas.bottom());
    const int y1 = clamp_to_int(std::floor(bottom - 0.5) + 1, canvas.top(), canvas.bottom());
    const std::uint32_t p = pixel_of(canvas, color);
    // Each edge crosses a row at most once; the triangles of the sprites fit
    // the stack buffer, so drawing them allocates nothing.
    std::array<double, 16> small{};
    std::vector<double> large;
    double* xs = small.data();
    if (n > small.size()) {
        large.resize(n);
        xs = large.data();
    }
    for (int yy = y0; yy < y1; ++yy) {
        const double sy = yy + 0.5;
        std::size_t count = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Point& a = corners[i];
            const Point& b = corners[(i + 1) % n];
            // Half-open in y so a corner shared by two edges counts once.
            if ((a.y <= sy) != (b.y <= sy)) xs[count++] = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
        }
        std::sort(xs, xs + count);
        // Between each pair of crossings, the pixels whose center xx + 0.5
        // lies in [left, right).
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            const int x0 = clamp_to_int(std::ceil(xs[i] - 0.5), canvas.left(), canvas.right());
            const int x1 = clamp_to_int(std::ceil(xs[i + 1] - 0.5), canvas.left(), canvas.right());
            if (x0 < x1) fill_span(canvas.row(yy) + x0, x1 - x0, p);
        }
    }
}

Layer::Layer(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {}

void Layer::fill(Rgba color) {
    color_ = color;
    pixels_.clear();  // keeps the capacity for the next materialize
}

void Layer::reshape(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    fill({0, 0, 0, 0});
}

void Layer::materialize() {
    if (pixels_.empty()) pixels_.assign(static_cast<std::size_t>(width_) * height_, pack(color_));
}

Canvas Layer::canvas() {
    materialize();
    return {pixels_.data(), width_, height_, width_, true};
}

Rgba Layer::at(int x, int y) const {
    if (uniform()) return color_;
    return unpack(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

}  // namespace pixels
