#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pixels/canvas.h"
#include "vocab/color.h"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf names it so

namespace platform {

// A font found by family name through the system's fonts (fontconfig on
// Linux, the registry's list on Windows); the system's stand-in for the
// family is used when it is not installed. A character the font has no
// glyph for is drawn with the font found for that character, at the same
// pixel size.
class Font {
public:
    // An empty font, to be assigned a real one.
    Font();
    // Throws StartupError when no font file can be found or opened.
    Font(std::string_view family, int pixel_size, bool bold);
    // Closes the font; may outlive the Platform. Defaulted where the faces
    // it owns are a complete type.
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    // The same family and weight at another pixel size; throws StartupError.
    Font resized(int pixel_size) const;

    int pixel_size() const { return pixel_size_; }
    // The open font for the platform's text code; null for an empty font.
    _TTF_Font* handle() const;
    // The font that draws ch: this one when it has the glyph, else the one
    // found for ch, else this one with its missing-glyph box. Found fonts
    // are opened on first need and kept.
    _TTF_Font* handle_for(char32_t ch) const;

    // The file the font was opened from, for a shaper of its own; empty for
    // an empty font.
    const std::string& file() const { return file_; }
    // The face within that file (a collection holds several).
    int face_index() const { return face_index_; }

private:
    struct Faces;

    std::string family_;
    bool bold_ = false;
    int pixel_size_ = 0;
    std::string file_;
    int face_index_ = 0;
    // The open font, the fonts found for characters it lacks and the
    // library reference they hold; null for an empty font.
    std::unique_ptr<Faces> faces_;
};

// Anti-aliased UTF-8 text on a transparent layer as big as the text's
// bounding box. The empty text gives a layer of zero width. Glyphs of other
// fonts sit on the same baseline, in the color or in their own colors.
pixels::Layer render_text(const Font& font, std::string_view text, Rgb color);

}  // namespace platform
