#include "render/layout.h"
#include "render/screens.h"

#include <algorithm>

#include "vocab/palette.h"

namespace render {

using platform::Canvas;
using platform::Font;
using platform::Layer;
using platform::blend;
using platform::render_text;

namespace {
// The status line sits this far above the maze's top edge.
constexpr int HUD_RAISE = 36;
}  // namespace

void draw_text_centered(Canvas& screen, const Font& font, std::string_view text, Rgb color, int x, int y) {
    const Layer image = render_text(font, text, color);
    blend(screen, image, x - floor_div(image.width(), 2), y - floor_div(image.height(), 2));
}

std::string hud_text(int score, int lives, int pellets_left) {
    return "Score: " + std::to_string(score) + "  Lives: " + std::to_string(lives) +
           "  Pellets left: " + std::to_string(pellets_left);
}

void draw_hud(Canvas& screen, const Font& font, int score, int lives, int pellets_left, const Layout& layout) {
    const Layer image = render_text(font, hud_text(score, lives, pellets_left), palette::WHITE);
    blend(screen, image, layout.offset_x, layout.offset_y - HUD_RAISE);
}

void dim(Canvas& screen, int alpha) {
    // A layer of one color keeps no pixel buffer, so this costs one blend pass.
    Layer shade(screen.width, screen.height);
    shade.fill({0, 0, 0, static_cast<std::uint8_t>(std::clamp(alpha, 0, 255))});
    blend(screen, shade, 0, 0);
}

}  // namespace render
