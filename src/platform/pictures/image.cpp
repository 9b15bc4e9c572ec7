#include "platform/pictures/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "pixels/pixel_span.h"
#include "platform/pictures/picture_structure.h"
#include "platform/system/data_file.h"
#include "platform/system/sdl_ptr.h"
#include "platform/system/startup_error.h"

namespace platform {

using pixels::Canvas;
using pixels::copy_span;

namespace {

// Source index for each destination index: floor((i + 0.5) · from / to),
// done in whole numbers as (2i + 1) · from / (2 · to).
std::vector<int> nearest_indices(int from, int to) {
    std::vector<int> out(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const long long v = (2LL * i + 1) * from / (2LL * to);
        out[static_cast<std::size_t>(i)] = static_cast<int>(std::min<long long>(v, from - 1));
    }
    return out;
}

// What a picture file says of itself before it is decoded.
struct PictureHeader {
    const char* type;  // as IMG_LoadTyped_RW names it
    long long width;
    long long height;
};

// A JPEG's size is in its first frame header (a SOFn marker segment), which
// must come before the scan data; markers of no length and fill bytes are
// skipped as the decoder skips them.
std::optional<PictureHeader> jpeg_header(const std::vector<unsigned char>& b) {
    std::size_t i = 2;
    while (i < b.size()) {
        while (i < b.size() && b[i] != 0xFF) ++i;
        while (i < b.size() && b[i] == 0xFF) ++i;
        if (i >= b.size()) break;
        const unsigned marker = b[i++];
        if (jpeg_standalone_marker(marker)) continue;
        if (marker == 0xD9 || marker == 0xDA || i + 2 > b.size()) break;
        const unsigned length = be16(b, i);
        if (jpeg_frame_marker(marker)) {
            if (length < 7 || i + 7 > b.size()) break;
            return PictureHeader{"JPG", be16(b, i + 5), be16(b, i + 3)};
        }
        if (length < 2) break;
        i += length;
    }
    return std::nullopt;
}

bool is_jpeg(const std::vector<unsigned char>& b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool is_png(const std::vector<unsigned char>& b) {
    static constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= sizeof PNG_SIGNATURE && std::memcmp(b.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0;
}

std::optional<PictureHeader> picture_header(const std::vector<unsigned char>& b) {
    if (is_jpeg(b)) return jpeg_header(b);
    // The first chunk of a PNG is its IHDR: width and height, then the rest.
    if (is_png(b) && b.size() >= 24 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        return PictureHeader{"PNG", static_cast<long long>(be32(b, 16)), static_cast<long long>(be32(b, 20))};
    }
    return std::nullopt;
}

Image decode(const std::string& file, const std::vector<unsigned char>& bytes) {
    const std::optional<PictureHeader> header = picture_header(bytes);
    if (!header) {
        // One cut short before its size says so rather than being no picture.
        std::optional<std::string> damage;
        if (is_jpeg(bytes)) damage = jpeg_damage(bytes);
        if (is_png(bytes)) damage = png_damage(bytes);
        throw cannot_load(file, damage.value_or("not a JPEG or PNG picture"));
    }
    if (header->width <= 0 || header->height <= 0 || header->width * header->height > MAX_PICTURE_PIXELS) {
        throw cannot_load(file, "a picture of " + std::to_string(header->width) + " x " +
                                    std::to_string(header->height) + " pixels, more than the " +
                                    std::to_string(MAX_PICTURE_PIXELS) + " a picture may have");
    }
    // Read from the markers and chunks before any decoding, so that a damaged
    // or ruinously slow picture is refused alike whichever decoder the
    // platform's image library has.
    const std::optional<std::string> damage =
        std::strcmp(header->type, "JPG") == 0 ? jpeg_damage(bytes) : png_damage(bytes);
    if (damage) throw cannot_load(file, *damage);
    SurfacePtr rgb;
    {
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!source) throw cannot_load(file, SDL_GetError());
        SurfacePtr loaded(IMG_LoadTyped_RW(source, 1, header->type));
        if (!loaded) throw cannot_load(file, IMG_GetError());
        rgb.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0));
        if (!rgb) throw cannot_load(file, SDL_GetError());
    }  // the decoded copy goes before the picture's own is made
    if (SDL_MUSTLOCK(rgb.get()) && SDL_LockSurface(rgb.get()) != 0) {
        throw cannot_load(file, SDL_GetError());
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rgb->w) * rgb->h);
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * rgb->pitch);
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * rgb->w;
        // The unused top byte of RGB888 is not promised to be zero.
        for (int x = 0; x < rgb->w; ++x) out[x] = row[x] & 0x00FFFFFFu;
    }
    if (SDL_MUSTLOCK(rgb.get())) SDL_UnlockSurface(rgb.get());
    return Image::from_pixels(rgb->w, rgb->h, std::move(pixels));
}

}  // namespace

Image Image::load(const std::string& file) {
    try {
        return decode(file, read_data_file(file));
    } catch (const std::bad_alloc&) {
        throw cannot_load(file, "out of memory");
    }
}

Image Image::from_pixels(int width, int height, std::vector<std::uint32_t> pixels) {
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
    if (width <= 0 || height <= 0 || empty()) return {};
    const std::vector<int> xs = nearest_indices(width_, width);
    const std::vector<int> ys = nearest_indices(height_, height);
    Image out;
    out.width_ = width;
    out.height_ = height;
    out.pixels_.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = out.pixels_.data() + static_cast<std::size_t>(y) * width;
        if (y > 0 && ys[static_cast<std::size_t>(y)] == ys[static_cast<std::size_t>(y) - 1]) {
            std::memcpy(row, row - width, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* src = pixels_.data() + static_cast<std::size_t>(ys[static_cast<std::size_t>(y)]) * width_;
        for (int x = 0; x < width; ++x) row[x] = src[xs[static_cast<std::size_t>(x)]];
    }
    return out;
}

Image Image::fitted(int max_edge) const {
    if (max_edge <= 0 || (width_ <= max_edge && height_ <= max_edge)) return *this;
    const auto shrink = [max_edge](long long side, long long longest) {
        return static_cast<int>(std::max<long long>(1, (side * max_edge + longest / 2) / longest));
    };
    const long long longest = std::max(width_, height_);
    return stretched(shrink(width_, longest), shrink(height_, longest));
}

void copy(Canvas& canvas, const Image& src, int x, int y) {
    const int x0 = std::max(x, canvas.left()), y0 = std::max(y, canvas.top());
    const auto x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + src.width(), canvas.right()));
    const auto y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + src.height(), canvas.bottom()));
    if (x0 >= x1 || y0 >= y1) return;
    const auto n = static_cast<std::size_t>(x1 - x0);
    for (int yy = y0; yy < y1; ++yy) {
        const std::uint32_t* s = src.data() + static_cast<std::size_t>(static_cast<long long>(yy) - y) * src.width() +
                                 static_cast<std::size_t>(static_cast<long long>(x0) - x);
        std::uint32_t* d = canvas.row(yy) + x0;
        if (canvas.alpha) {
            // The picture is opaque; on a layer it must not come out transparent.
            for (std::size_t i = 0; i < n; ++i) d[i] = s[i] | 0xFF000000u;
        } else {
            copy_span(d, s, static_cast<std::ptrdiff_t>(n));
        }
    }
}

}  // namespace platform
