#include "render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace render {

using platform::Font;
using platform::render_text;

int scaled_to_height(int v, int height) {
    if (height >= DESIGN_HEIGHT) return v;
    return static_cast<int>(std::lround(double(v) * height / DESIGN_HEIGHT));
}

int side_margin(int width) { return std::max(4, width / 32); }

std::optional<Font> fitted_font(const Font& font, std::string_view text, int width) {
    const int room = width - 2 * side_margin(width);
    const int natural = render_text(font, text, {}).width();
    if (natural <= room || natural == 0) return std::nullopt;
    // Widths grow about in proportion to the size: start there, then step
    // past the rounding of the glyphs' advances either way.
    int size = std::clamp(font.pixel_size() * std::max(room, 1) / natural, 1, font.pixel_size() - 1);
    Font smaller = font.resized(size);
    while (size > 1 && render_text(smaller, text, {}).width() > room) smaller = font.resized(--size);
    while (size + 1 < font.pixel_size()) {
        Font larger = font.resized(size + 1);
        if (render_text(larger, text, {}).width() > room) break;
        smaller = std::move(larger);
        ++size;
    }
    return smaller;
}

}  // namespace render
