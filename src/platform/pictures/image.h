#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pixels/canvas.h"
#include "pixels/pixel.h"

namespace platform {

// The most pixels a picture file may have, read from its header before it is
// decoded: 4096 × 4096, beyond any screen the game fills, and decoding one
// that large peaks at about 130 MB (the decoded copy and the converted one).
constexpr long long MAX_PICTURE_PIXELS = 4096LL * 4096;

// A decoded opaque picture (a JPEG, or a PNG). Loading works before the
// platform starts.
class Image {
public:
    // The empty image.
    Image() = default;
    // Reads the file through read_data_file and decodes it. Throws
    // StartupError naming the file when it cannot be read, is neither a JPEG
    // nor a PNG by its content, has more than MAX_PICTURE_PIXELS, is damaged
    // or too costly to decode by its structure (jpeg_damage, png_damage),
    // cannot be decoded, or memory runs out.
    static Image load(const std::string& file);
    // Pixels row by row as 0x??RRGGBB (the top byte is ignored); throws
    // std::invalid_argument when their count is not width × height.
    static Image from_pixels(int width, int height, std::vector<std::uint32_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    // The color at (x, y) inside the picture.
    Rgb at(int x, int y) const { return pixels::rgb_of(pixels_[static_cast<std::size_t>(y) * width_ + x]); }
    // The pixels row by row, width to a row.
    const std::uint32_t* data() const { return pixels_.data(); }
    // True for an image of no pixels.
    bool empty() const { return pixels_.empty(); }

    // A copy stretched to width × height without smoothing: destination pixel
    // x takes source pixel floor((x + 0.5) × source width / width), and y alike.
    // A size without positive width and height gives the empty image.
    Image stretched(int width, int height) const;
    // A copy shrunk by nearest pixel, keeping its shape, so that neither side
    // exceeds max_edge (each side at least one pixel); a copy of the image
    // itself when it already fits.
    Image fitted(int max_edge) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB
};

// Copies the picture onto the canvas with its top-left corner at (x, y),
// clipped; on a canvas with alpha the copied pixels are opaque.
void copy(pixels::Canvas& canvas, const Image& src, int x, int y);

}  // namespace platform
