/*
 * Draws what lies over the play view: centered text, the status line and the darkening layer. Text
 * drawing comes in two forms: one renders a new image on every call, the other takes a TextLabel,
 * which returns its kept image while font, text and color stay the same. For the status line, the
 * label form formats the numbers, fetches the image, works out its place and blends it there. No
 * state is kept here between calls; it lives in the caller's label.
 */
#include "render/screens.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "render/layout.h"
#include "vocab/palette.h"

namespace render {

using pixels::blend;
using pixels::Canvas;
using pixels::Layer;
using pixels::PixelRect;
using platform::Font;
using platform::render_text;

namespace {
// The status line sits this far above the maze's top edge.
constexpr int HUD_RAISE = 36;
}  // namespace

void draw_text_centered(Canvas& canvas, const Font& font, std::string_view text, Rgb color, int x, int y) {
    const Layer image = render_text(font, text, color);
    // An image 7 wide at x = 100 starts at 97 and covers 97 to 103; one 8 wide starts at 96.
    blend(canvas, image, x - floor_div(image.width(), 2), y - floor_div(image.height(), 2));
}

void draw_centered(Canvas& canvas, const Layer& image, int x, int y) {
    blend(canvas, image, x - floor_div(image.width(), 2), y - floor_div(image.height(), 2));
}

void draw_text_centered(Canvas& canvas, TextLabel& label, const Font& font, std::string_view text, Rgb color, int x,
                        int y) {
    draw_centered(canvas, label.render(font, text, color), x, y);
}

std::string_view hud_text(std::span<char> buffer, int score, int lives, int pellets_left) {
    char* out = buffer.data();
    char* const end = buffer.data() + buffer.size();
    auto put = [&](std::string_view s) {
        // Copies no more than the room left, so out never passes end; once the buffer is full,
        // later pieces add nothing.
        const std::size_t n = std::min(s.size(), static_cast<std::size_t>(end - out));
        out = std::copy_n(s.data(), n, out);
    };
    auto number = [&](int v) {
        // The longest 32-bit value, -2147483648, takes 11 characters, so to_chars has room and its
        // error code goes unread.
        std::array<char, 12> digits{};
        const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), v);
        put(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
    };
    put("Score: ");
    number(score);
    put("  Lives: ");
    number(lives);
    put("  Pellets left: ");
    number(pellets_left);
    // The view points into the caller's buffer, with no terminating zero, and lasts only as long
    // as that buffer.
    return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

std::string hud_text(int score, int lives, int pellets_left) {
    return "Score: " + std::to_string(score) + "  Lives: " + std::to_string(lives) +
           "  Pellets left: " + std::to_string(pellets_left);
}

void draw_hud(Canvas& canvas, const Font& font, int score, int lives, int pellets_left, const Layout& layout) {
    const Layer image = render_text(font, hud_text(score, lives, pellets_left), palette::WHITE);
    blend(canvas, image, layout.offset_x, layout.offset_y - HUD_RAISE);
}

void draw_hud(Canvas& canvas, TextLabel& label, const Font& font, int score, int lives, int pellets_left,
              const Layout& layout) {
    const Layer& image = hud_image(label, font, score, lives, pellets_left);
    const PixelRect at = hud_area(image, layout);
    blend(canvas, image, at.x, at.y);
}

const Layer& hud_image(TextLabel& label, const Font& font, int score, int lives, int pellets_left) {
    // The fixed words take 32 characters and three numbers at most 33, so 65 of 96 is the longest
    // line. The label copies the text, so the buffer may end with this call.
    std::array<char, 96> buffer{};
    return label.render(font, hud_text(buffer, score, lives, pellets_left), palette::WHITE);
}

PixelRect hud_area(const Layer& image, const Layout& layout) {
    return {layout.offset_x, layout.offset_y - HUD_RAISE, image.width(), image.height()};
}

void dim(Canvas& canvas, int alpha) {
    // A layer of one color keeps no pixel buffer, so this costs one blend pass.
    Layer shade(canvas.width, canvas.height);
    // Clamped before the cast, which would otherwise wrap 256 to 0 and leave the screen undimmed.
    shade.fill({0, 0, 0, static_cast<std::uint8_t>(std::clamp(alpha, 0, 255))});
    blend(canvas, shade, 0, 0);
}

}  // namespace render
