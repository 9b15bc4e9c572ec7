#pragma once

#include <string>
#include <string_view>

#include "pixels/canvas.h"
#include "platform/text/glyph_line.h"
#include "platform/text/text.h"
#include "vocab/color.h"

namespace render {

// A text image kept from frame to frame: rendered on the first call and again
// only when the font, the text or the color differs from the last one, so
// a steady label costs no rendering and no allocation. The image is exactly
// what render_text gives for the same arguments, composed from glyphs
// without allocating where the label was given them.
class TextLabel {
public:
    TextLabel();

    // The image of text in font and color; the font must outlive the label.
    const pixels::Layer& render(const platform::Font& font, std::string_view text, Rgb color);
    // From now on, text that glyphs can compose is composed from them, in a
    // buffer kept for it, instead of rendered; glyphs must outlive the label.
    void compose_with(const platform::GlyphLine& glyphs);
    // The last image rendered; empty before the first.
    const pixels::Layer& image() const { return image_; }
    // How often the image has been rendered.
    int renders() const { return renders_; }

private:
    const platform::Font* font_ = nullptr;
    std::string text_;
    Rgb color_{};
    pixels::Layer image_;
    int renders_ = 0;
    const platform::GlyphLine* glyphs_ = nullptr;
};

}  // namespace render
