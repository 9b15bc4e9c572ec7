#include "platform/text/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/sdl_ptr.h"
#include "platform/system/startup_error.h"
#include "platform/text/font_lookup.h"

namespace platform {

using pixels::Canvas;
using pixels::Layer;

namespace {

// The next character of UTF-8 text from byte i on, advancing i past it. A
// malformed byte stands for itself, so the main font shows whatever it
// shows for it.
char32_t next_char(std::string_view text, std::size_t& i) {
    utf8proc_int32_t ch = -1;
    const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                                static_cast<utf8proc_ssize_t>(text.size() - i), &ch);
    if (n <= 0 || ch < 0) {
        return static_cast<unsigned char>(text[i++]);
    }
    i += static_cast<std::size_t>(n);
    return static_cast<char32_t>(ch);
}

// Text in one font, rendered as SDL_ttf renders it.
SurfacePtr render_run(TTF_Font* font, const std::string& text, SDL_Color ink) {
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), ink));
    // Blended text comes as ARGB8888, the layout of a layer; convert anything else.
    if (rendered && rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        rendered.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }
    return rendered;
}

const std::uint32_t* row_of(const SDL_Surface* s, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s->pitch);
}

Layer to_layer(SDL_Surface* s) {
    Layer layer(s->w, s->h);
    Canvas c = layer.canvas();
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) std::memcpy(c.row(y), row_of(s, y), static_cast<std::size_t>(s->w) * 4);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return layer;
}

// One stretch of the line in one font, placed on the main font's baseline.
struct Piece {
    SurfacePtr surface;
    int top = 0;         // row 0 of the surface, in rows below the main font's top
    int y0 = 0, y1 = 0;  // the surface's rows that count toward the line's height
};

// A glyph from a bitmap font (a color emoji font has one fixed size) comes
// far taller than the line; it is scaled down to the main font's height.
void fit_height(Piece& piece, int& ascent, int line_height) {
    SDL_Surface* s = piece.surface.get();
    if (s->h * 2 <= line_height * 3) return;
    const double k = double(line_height) / s->h;
    const int w = std::max(1, static_cast<int>(std::lround(s->w * k)));
    SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, w, line_height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!scaled || SDL_SoftStretchLinear(s, nullptr, scaled.get(), nullptr) != 0) return;
    ascent = static_cast<int>(std::lround(ascent * k));
    piece.surface = std::move(scaled);
}

// The rows of the surface that hold any ink: [y0, y1), empty when none.
std::pair<int, int> ink_rows(const SDL_Surface* s) {
    int y0 = s->h, y1 = 0;
    for (int y = 0; y < s->h; ++y) {
        const std::uint32_t* row = row_of(s, y);
        if (std::any_of(row, row + s->w, [](std::uint32_t p) { return (p >> 24) != 0; })) {
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    return {y0, std::max(y0, y1)};
}

}  // namespace

// The open font and the fonts found for characters it lacks, each opened
// once, with the answer for every character asked about (null: no installed
// font has it). Made once the library is up, it holds one reference on it
// (TTF_Init counts), so a font can be used without a Platform and closed
// after the Platform is gone; the found fonts close first, the library last.
struct Font::Faces {
    struct Face {
        std::string path;
        int index;
        TTF_Font* font;
    };
    TTF_Font* main = nullptr;
    std::vector<Face> fallbacks;
    std::vector<std::pair<char32_t, TTF_Font*>> answers;

    Faces() = default;
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;
    ~Faces() {
        for (const Face& f : fallbacks) TTF_CloseFont(f.font);
        if (main) TTF_CloseFont(main);
        TTF_Quit();
    }
};

Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

TTF_Font* Font::handle() const { return faces_ ? faces_->main : nullptr; }

Font::Font(std::string_view family, int pixel_size, bool bold) : family_(family), bold_(bold), pixel_size_(pixel_size) {
    if (TTF_Init() != 0) throw StartupError(std::string("cannot start font rendering: ") + TTF_GetError());
    auto faces = std::make_unique<Faces>();
    const FontFile found = find_font(family_, bold);
    faces->main = TTF_OpenFontIndex(found.path.c_str(), pixel_size, found.index);
    if (!faces->main) throw StartupError("cannot open font " + found.path + ": " + TTF_GetError());
    file_ = found.path;
    face_index_ = found.index;
    faces_ = std::move(faces);
}

Font Font::resized(int pixel_size) const { return Font(family_, pixel_size, bold_); }

TTF_Font* Font::handle_for(char32_t ch) const {
    if (!faces_ || TTF_GlyphIsProvided32(faces_->main, ch)) return handle();
    TTF_Font* const main = faces_->main;
    for (const auto& [asked, font] : faces_->answers) {
        if (asked == ch) return font ? font : main;
    }
    TTF_Font* chosen = nullptr;
    if (const std::optional<FontFile> found = find_font_for(family_, bold_, ch)) {
        for (const Faces::Face& f : faces_->fallbacks) {
            if (f.path == found->path && f.index == found->index) chosen = f.font;
        }
        if (!chosen) {
            chosen = TTF_OpenFontIndex(found->path.c_str(), pixel_size_, found->index);
            if (chosen) {
                // A bold line stays bold where the font found has no bold face.
                if (bold_ && !found->bold_face) TTF_SetFontStyle(chosen, TTF_STYLE_BOLD);
                faces_->fallbacks.push_back({found->path, found->index, chosen});
            }
        }
        if (chosen && !TTF_GlyphIsProvided32(chosen, ch)) chosen = nullptr;
    }
    faces_->answers.emplace_back(ch, chosen);
    return chosen ? chosen : main;
}

Layer render_text(const Font& font, std::string_view text, Rgb color) {
    TTF_Font* main = font.handle();
    if (!main) return {};
    const int line_height = TTF_FontHeight(main);
    if (text.empty()) return Layer(0, line_height);
    const SDL_Color ink{color.r, color.g, color.b, 255};

    // Most text the main font draws whole, as SDL_ttf renders it.
    bool whole = true;
    for (std::size_t i = 0; i < text.size() && whole;) whole = font.handle_for(next_char(text, i)) == main;
    if (whole) {
        SurfacePtr rendered = render_run(main, std::string(text), ink);
        return rendered ? to_layer(rendered.get()) : Layer(0, line_height);
    }

    // Stretches of the text that one font draws.
    std::vector<std::pair<TTF_Font*, std::string>> runs;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        TTF_Font* f = font.handle_for(next_char(text, i));
        if (runs.empty() || runs.back().first != f) runs.emplace_back(f, std::string());
        runs.back().second.append(text.substr(start, i - start));
    }

    // Each stretch on the main font's baseline, side by side; another font's
    // stretch adds to the line's height only where its ink reaches.
    const int main_ascent = TTF_FontAscent(main);
    std::vector<Piece> pieces;
    int width = 0, top = 0, bottom = line_height;
    for (const auto& [f, part] : runs) {
        Piece p{render_run(f, part, ink)};
        if (!p.surface) continue;
        int ascent = TTF_FontAscent(f);
        if (f != main) fit_height(p, ascent, line_height);
        p.top = main_ascent - ascent;
        if (f == main) {
            p.y1 = p.surface->h;
        } else {
            std::tie(p.y0, p.y1) = ink_rows(p.surface.get());
        }
        if (p.y0 < p.y1) {
            top = std::min(top, p.top + p.y0);
            bottom = std::max(bottom, p.top + p.y1);
        }
        width += p.surface->w;
        pieces.push_back(std::move(p));
    }
    Layer layer(width, bottom - top);
    layer.fill({color.r, color.g, color.b, 0});
    Canvas c = layer.canvas();
    int x = 0;
    for (const Piece& p : pieces) {
        SDL_Surface* s = p.surface.get();
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        for (int y = p.y0; y < p.y1; ++y) {
            const int ly = p.top + y - top;
            if (ly < 0 || ly >= c.height) continue;
            std::memcpy(c.row(ly) + x, row_of(s, y), static_cast<std::size_t>(s->w) * 4);
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        x += s->w;
    }
    return layer;
}

}  // namespace platform
