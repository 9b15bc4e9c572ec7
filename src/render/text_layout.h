#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pixels/canvas.h"
#include "platform/text/text.h"
#include "render/text_label.h"

namespace render {

// The screens' font sizes and fixed offsets were chosen for a screen this
// many pixels high.
constexpr int DESIGN_HEIGHT = 1080;

// A font size or fixed vertical offset chosen for 1080 pixels of height, for
// a screen height pixels high: scaled by height / 1080 and rounded to whole
// pixels below 1080, so a lower screen reads as the 1080-pixel one does;
// unchanged from 1080 up.
int scaled_to_height(int v, int height);

// The room a line that must shrink keeps clear at each side of the screen.
int side_margin(int width);

// For text that runs wider than width less side_margin on each side in font:
// the same family and weight at the largest size at which it fits. Nothing
// when it fits as it is. Renders the text, so it belongs in setup.
std::optional<platform::Font> fitted_font(const platform::Font& font, std::string_view text, int width);

// A line of a screen, centered on (x, y); fixed when the screen is set up.
struct TextLine {
    std::string text;
    const platform::Font* font = nullptr;
    Rgb color;
    int x = 0, y = 0;
    TextLabel label;  // the rendered line, kept from frame to frame
};

}  // namespace render
