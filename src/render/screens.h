#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pixels/canvas.h"
#include "platform/text/text.h"
#include "render/layout.h"
#include "render/text_label.h"

namespace render {

// Text centered on (x, y): its top-left corner at (x − w div 2, y − h div 2).
void draw_text_centered(pixels::Canvas& canvas, const platform::Font& font, std::string_view text, Rgb color, int x,
                        int y);

// An image centered on (x, y) as draw_text_centered places text.
void draw_centered(pixels::Canvas& canvas, const pixels::Layer& image, int x, int y);
// The same text through a label that renders it only when it changes.
void draw_text_centered(pixels::Canvas& canvas, TextLabel& label, const platform::Font& font, std::string_view text,
                        Rgb color, int x, int y);

// Every character hud_text writes.
constexpr const char* HUD_CHARACTERS = "Score: Lives: Pellets left: 0123456789-";

// "Score: N  Lives: N  Pellets left: N".
std::string hud_text(int score, int lives, int pellets_left);
// The same text written into buffer, without allocating; cut short if the
// buffer is too small.
std::string_view hud_text(std::span<char> buffer, int score, int lives, int pellets_left);

// The status line, left-aligned with the maze, 36 pixels above it.
void draw_hud(pixels::Canvas& canvas, const platform::Font& font, int score, int lives, int pellets_left,
              const Layout& layout);
// The same through a label that renders the line only when it changes.
void draw_hud(pixels::Canvas& canvas, TextLabel& label, const platform::Font& font, int score, int lives,
              int pellets_left, const Layout& layout);

// The status line's image through the label, rendered again only when it changes.
const pixels::Layer& hud_image(TextLabel& label, const platform::Font& font, int score, int lives, int pellets_left);
// Where draw_hud puts the status line's image.
pixels::PixelRect hud_area(const pixels::Layer& image, const Layout& layout);

// Darkens the whole screen as a full-screen black layer of that alpha would.
void dim(pixels::Canvas& canvas, int alpha);

}  // namespace render
