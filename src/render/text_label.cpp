#include "render/text_label.h"

namespace render {

using pixels::Layer;
using platform::Font;
using platform::render_text;

namespace {
// Room for the status line and every screen text, so a changed text
// reuses the buffer.
constexpr std::size_t TEXT_ROOM = 96;
}  // namespace

TextLabel::TextLabel() { text_.reserve(TEXT_ROOM); }

const Layer& TextLabel::render(const Font& font, std::string_view text, Rgb color) {
    if (renders_ > 0 && font_ == &font && color_ == color && text_ == text) return image_;
    font_ = &font;
    color_ = color;
    text_.assign(text);
    if (glyphs_ && glyphs_->composes(font, text, color)) {
        glyphs_->compose(text, image_);
    } else {
        image_ = render_text(font, text, color);
    }
    ++renders_;
    return image_;
}

void TextLabel::compose_with(const platform::GlyphLine& glyphs) {
    glyphs_ = &glyphs;
    image_.reserve(glyphs.most_pixels(TEXT_ROOM));
}

}  // namespace render
