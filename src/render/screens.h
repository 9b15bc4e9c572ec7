#pragma once

#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/text.h"
#include "render/layout.h"

namespace render {

using platform::Canvas;
using platform::Font;

// Text centered on (x, y): its top-left corner at (x − w div 2, y − h div 2).
void draw_text_centered(Canvas& screen, const Font& font, std::string_view text, Rgb color, int x, int y);

// "Score: N  Lives: N  Pellets left: N".
std::string hud_text(int score, int lives, int pellets_left);

// The status line, left-aligned with the maze, 36 pixels above it.
void draw_hud(Canvas& screen, const Font& font, int score, int lives, int pellets_left, const Layout& layout);

// Darkens the whole screen as a full-screen black layer of that alpha would.
void dim(Canvas& screen, int alpha);

}  // namespace render
