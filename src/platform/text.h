#pragma once

#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/color.h"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf names it so

// A font found by family name through fontconfig; whatever fontconfig offers
// for the family is used when it is not installed.
class Font {
public:
    // An empty font, to be assigned a real one.
    Font() = default;
    // Throws StartupError when no font file can be found or opened.
    Font(std::string_view family, int pixel_size, bool bold);
    // Closes the font; may outlive the Platform.
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    // The file the font was opened from; empty for an empty font.
    const std::string& file() const { return file_; }
    // The open font for the platform's text code; null for an empty font.
    _TTF_Font* handle() const { return font_; }

private:
    std::string file_;
    _TTF_Font* font_ = nullptr;
};

// Anti-aliased UTF-8 text on a transparent layer as big as the text's
// bounding box. The empty text gives a layer of zero width.
Layer render_text(const Font& font, std::string_view text, Rgb color);
