#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pixels/canvas.h"
#include "platform/text/glyph_shaping.h"
#include "platform/text/text.h"
#include "vocab/color.h"

namespace platform {

// Lines of text in one font and color composed from glyphs rendered once,
// for a line that changes often (the status line): each glyph is put where
// SDL_ttf's shaper puts it, with the same advances and kerning, so the image
// is the one render_text gives, pixel for pixel, and composing it allocates
// nothing. Set up, it proves so on lines holding every pair of its
// characters; where that fails, or the platform has no shaper at hand, or
// the font draws a character with another font, it composes nothing and
// every line is rendered whole.
class GlyphLine {
public:
    // The longest text compose draws.
    static constexpr std::size_t MAX_TEXT = 128;

    // Composes nothing.
    GlyphLine() = default;
    // The glyphs of the characters (ASCII, at most ShapedAlphabet::MAX_CHARS
    // different ones) in font and color; the font must outlive this.
    GlyphLine(const Font& font, std::string_view characters, Rgb color);

    // Whether compose can draw text in this font and color: the setup's proof
    // held, text is not empty nor longer than MAX_TEXT, and every character
    // of it is in the alphabet.
    bool composes(const Font& font, std::string_view text, Rgb color) const;
    // Text's image into layer, as render_text gives it; the layer's buffer
    // is reused when it is big enough. Only for text composes allows.
    void compose(std::string_view text, pixels::Layer& layer) const;
    // At least the pixels of any line of that many characters.
    std::size_t most_pixels(std::size_t characters) const;
    // True once the setup's proof held.
    bool ready() const { return ready_; }
    // Whether compose gives text's line exactly as render_text does; false
    // for a text compose cannot draw.
    bool proves(std::string_view text) const;

private:
    struct Glyph {
        pixels::Layer image;                         // the character rendered alone, as render_text gives it
        int left = 0, top = 0, width = 0, rows = 0;  // SDL_ttf's box of the glyph
    };

    const Font* font_ = nullptr;
    Rgb color_{};
    bool ready_ = false;
    int ascent_ = 0, height_ = 0;
    int widest_ = 0, tallest_ = 0;  // the most a glyph adds to a line's width and height
    static constexpr std::uint8_t ABSENT = 0xFF;
    std::array<std::uint8_t, 128> slot_{};  // the character's place in glyphs_, or ABSENT
    std::array<Glyph, ShapedAlphabet::MAX_CHARS> glyphs_;
    ShapedAlphabet shaped_;
    std::array<int, ShapedAlphabet::MAX_CHARS> advances_px_{};  // SDL_ttf's whole-pixel advances

    int advance_px(std::size_t slot) const;
};

}  // namespace platform
