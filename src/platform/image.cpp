/*
 * Decodes picture files into tightly packed 32-bit pixels, resizes them by nearest neighbour and
 * draws them clipped onto a canvas. Loading and from_pixels both clear the top byte of each pixel,
 * so a stored image carries no alpha; copy sets that byte again when the canvas is a layer.
 * Resizing builds a new image and leaves the source as it was.
 */
#include "platform/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/pixel_span.h"
#include "platform/sdl_ptr.h"
#include "platform/startup_error.h"

namespace {

// Source index for each destination index: floor((i + 0.5) · from / to),
// done in whole numbers as (2i + 1) · from / (2 · to).
std::vector<int> nearest_indices(int from, int to) {
    std::vector<int> out(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        // Widening 2 to 4 gives 0, 0, 1, 1; narrowing 4 to 2 gives 1, 3. The product is taken in
        // long long because it can exceed an int.
        const long long v = (2LL * i + 1) * from / (2LL * to);
        out[static_cast<std::size_t>(i)] = static_cast<int>(std::min<long long>(v, from - 1));
    }
    return out;
}

}  // namespace

Image Image::load(const std::string& file) {
    SurfacePtr loaded(IMG_Load(file.c_str()));
    if (!loaded) throw StartupError("cannot load " + file + ": " + IMG_GetError());
    // Whatever format the file decodes to, the loop below can then read each pixel as one 32-bit
    // value.
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0));
    if (!rgb) throw StartupError("cannot load " + file + ": " + SDL_GetError());
    if (SDL_MUSTLOCK(rgb.get()) && SDL_LockSurface(rgb.get()) != 0) {
        throw StartupError("cannot load " + file + ": " + SDL_GetError());
    }
    Image image;
    image.width_ = rgb->w;
    image.height_ = rgb->h;
    image.pixels_.resize(static_cast<std::size_t>(rgb->w) * rgb->h);
    for (int y = 0; y < rgb->h; ++y) {
        // pitch counts bytes and may include padding after the row, so the step is made on a byte
        // pointer before the cast.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * rgb->pitch);
        std::uint32_t* out = image.pixels_.data() + static_cast<std::size_t>(y) * rgb->w;
        // The unused top byte of RGB888 is not promised to be zero.
        for (int x = 0; x < rgb->w; ++x) out[x] = row[x] & 0x00FFFFFFu;
    }
    if (SDL_MUSTLOCK(rgb.get())) SDL_UnlockSurface(rgb.get());
    return image;
}

Image Image::from_pixels(int width, int height, std::vector<std::uint32_t> pixels) {
    // Negative sides are ruled out first, since the cast to size_t would wrap them.
    if (width < 0 || height < 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
        throw std::invalid_argument("Image::from_pixels: pixel count does not match the size");
    }
    for (std::uint32_t& p : pixels) p &= 0x00FFFFFFu;
    Image image;
    image.width_ = width;
    image.height_ = height;
    image.pixels_ = std::move(pixels);
    return image;
}

Image Image::stretched(int width, int height) const {
    // A source side of 0 has nothing to sample: nearest_indices would yield -1 for it.
    if (width <= 0 || height <= 0 || empty()) return {};
    const std::vector<int> xs = nearest_indices(width_, width);
    const std::vector<int> ys = nearest_indices(height_, height);
    Image out;
    out.width_ = width;
    out.height_ = height;
    out.pixels_.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = out.pixels_.data() + static_cast<std::size_t>(y) * width;
        // ys never decreases, so rows sharing a source row are neighbours and the finished one
        // above can be copied. Stretching height 2 to 4 samples rows 0 and 2 and copies rows 1 and
        // 3.
        if (y > 0 && ys[static_cast<std::size_t>(y)] == ys[static_cast<std::size_t>(y) - 1]) {
            std::memcpy(row, row - width, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* src = pixels_.data() + static_cast<std::size_t>(ys[static_cast<std::size_t>(y)]) * width_;
        for (int x = 0; x < width; ++x) row[x] = src[xs[static_cast<std::size_t>(x)]];
    }
    return out;
}

void copy(Canvas& dst, const Image& src, int x, int y) {
    const int x0 = std::max(x, dst.left()), y0 = std::max(y, dst.top());
    // Added in long long so that a far-off x cannot overflow. With x = -3, a width of 10 and a
    // canvas spanning 0 to 8, x0 is 0 and x1 is 7: seven pixels, read from source column 3.
    const auto x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + src.width(), dst.right()));
    const auto y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + src.height(), dst.bottom()));
    if (x0 >= x1 || y0 >= y1) return;
    const auto n = static_cast<std::size_t>(x1 - x0);
    for (int yy = y0; yy < y1; ++yy) {
        const std::uint32_t* s = src.data() + static_cast<std::size_t>(static_cast<long long>(yy) - y) * src.width() +
                                 static_cast<std::size_t>(static_cast<long long>(x0) - x);
        std::uint32_t* d = dst.row(yy) + x0;
        if (dst.alpha) {
            // The picture is opaque; on a layer it must not come out transparent.
            for (std::size_t i = 0; i < n; ++i) d[i] = s[i] | 0xFF000000u;
        } else {
            copy_span(d, s, static_cast<std::ptrdiff_t>(n));
        }
    }
}
