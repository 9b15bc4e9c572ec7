#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "pixels/pixel.h"

namespace pixels {

// A position in pixels; shapes round it to whole pixels when they draw.
struct Point {
    double x = 0, y = 0;
};

// A rectangle of whole pixels: x and y its top-left pixel, w × h in size,
// half-open: the right and bottom edges are outside.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    // The first column and row past the rectangle.
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    // True when the point lies inside.
    bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    // True when the two share a pixel.
    bool overlaps(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A view of 32-bit pixels to draw into: the window's screen image, an alpha
// layer or a plain buffer in a test. It does not own the pixels.
//
// Pixel (x, y) covers the square [x, x + 1) × [y, y + 1). Every shape writes
// its color unchanged (no blending) and is clipped at the edges and at the
// clip rectangle. On a canvas without alpha the alpha byte of the color is
// dropped.
struct Canvas {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // pixels from one row to the next
    bool alpha = false;
    // Drawing reaches only [clip_x0, clip_x1) × [clip_y0, clip_y1) of the
    // canvas; the whole canvas unless clipped_to narrowed it.
    int clip_x0 = 0, clip_y0 = 0;
    int clip_x1 = std::numeric_limits<int>::max(), clip_y1 = std::numeric_limits<int>::max();
    // Above 0, every color a shape writes is first darkened as a black layer
    // of this alpha blended over it would darken it, so a picture drawn so
    // equals the picture dimmed afterwards. Layers composited onto the canvas
    // and copied images are not darkened.
    std::uint8_t shade = 0;

    // The first pixel of row y, for 0 <= y < height.
    std::uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
    // The color at (x, y) inside the canvas; alpha is 255 on a canvas without alpha.
    Rgba at(int x, int y) const;

    // The bounds drawing may touch: the clip rectangle within the canvas.
    int left() const { return std::max(clip_x0, 0); }
    int top() const { return std::max(clip_y0, 0); }
    int right() const { return std::min(clip_x1, width); }
    int bottom() const { return std::min(clip_y1, height); }
    // Those bounds as a rectangle, empty where they hold no pixel.
    PixelRect clip() const { return {left(), top(), right() - left(), bottom() - top()}; }
    // The same pixels, drawing limited further to r. Every shape drawn into
    // the view gives, inside r, exactly the pixels it gives on the whole canvas.
    Canvas clipped_to(PixelRect r) const;
};

// A width and height in pixels.
struct Size {
    int width = 0;
    int height = 0;
};

// The pixel value a shape of that color writes on the canvas: its alpha
// dropped on a canvas without alpha, darkened by the canvas's shade.
std::uint32_t pixel_of(const Canvas& canvas, Rgba color);
// A pixel darkened as a black layer of that alpha blended over it darkens it.
std::uint32_t shaded(std::uint32_t pixel, int alpha);

// Fractional coordinates, sizes and radii become whole pixels by rounding
// half up: floor(v + 0.5).
int to_px(double v);

// Every pixel of the canvas becomes the color.
void fill(Canvas& canvas, Rgba color);
// Filled rectangle of (x, y, w, h) after rounding each value to whole pixels.
void fill_rect(Canvas& canvas, Rgba color, double x, double y, double w, double h);
// A 1-pixel line along the inside edge of the rectangle.
void outline_rect(Canvas& canvas, Rgba color, double x, double y, double w, double h);
// Disc of the pixels within r + 0.5 of the center pixel: dx² + dy² ≤ r² + r.
void fill_circle(Canvas& canvas, Rgba color, double cx, double cy, double r);
// Ellipse inscribed in the rounded rectangle: the pixels whose centers lie
// inside it. Nothing is drawn for a rectangle without positive width or height.
void fill_ellipse(Canvas& canvas, Rgba color, double x, double y, double w, double h);
// The pixels whose centers lie inside the polygon (even-odd rule).
void fill_polygon(Canvas& canvas, Rgba color, std::span<const Point> corners);

// An RGBA image for shapes with alpha; fully transparent when made. A layer
// filled with one color and nothing else stays a single color until its
// pixels are asked for, so a full-screen dimming layer costs no buffer.
class Layer {
public:
    // A layer of no pixels.
    Layer() = default;
    // A transparent layer of width × height; a negative size counts as 0.
    Layer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Paints the whole layer one color, alpha kept.
    void fill(Rgba color);
    // A transparent layer of the new size (a negative size counts as 0),
    // its pixel buffer kept for reuse.
    void reshape(int width, int height);
    // Room for this many pixels, so a reshape up to it allocates nothing.
    void reserve(std::size_t pixels) { pixels_.reserve(pixels); }
    // The pixels, to draw on; a uniform layer gets its buffer here.
    Canvas canvas();
    // The color at (x, y) inside the layer.
    Rgba at(int x, int y) const;
    // True while the layer is one color without a buffer, which uniform_color gives.
    bool uniform() const { return pixels_.empty(); }
    Rgba uniform_color() const { return color_; }
    // The pixels row by row, width to a row; not for a uniform layer.
    const std::uint32_t* data() const { return pixels_.data(); }

private:
    void materialize();

    int width_ = 0;
    int height_ = 0;
    Rgba color_{0, 0, 0, 0};
    std::vector<std::uint32_t> pixels_;
};

// Composites a layer with its top-left corner at the rounded point:
// normal blending out = (s·a + d·(255 − a)) / 255 rounded to nearest,
// or additive out = min(255, d + s·a / 255).
void blend(Canvas& canvas, const Layer& src, double x, double y);
void add(Canvas& canvas, const Layer& src, double x, double y);

}  // namespace pixels
