/*
 * Builds the image of a text line from character images rendered once, by adding up advances and
 * kerning and or-ing alpha into a layer. The constructor fills the tables, then composes test
 * lines and compares them with render_text; ready_ stays true only if they all match. Callers ask
 * composes first, since compose looks up slots without checking them. After construction the
 * methods only read the tables.
 */
#include "platform/text/glyph_line.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace platform {

using pixels::Canvas;
using pixels::Layer;
using pixels::pack;

namespace {

// Rounds 1/64 pixels down to whole ones, as SDL_ttf places a glyph.
int floor_px(std::int32_t v) { return static_cast<int>((v & -64) / 64); }

bool same(const Layer& a, const Layer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    if (a.uniform() || b.uniform()) {
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (!(pack(a.at(x, y)) == pack(b.at(x, y)))) return false;
            }
        }
        return true;
    }
    // Raw bytes are compared, so the color stored under zero alpha must match too.
    return std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.width()) * a.height() * 4) == 0;
}

}  // namespace

GlyphLine::GlyphLine(const Font& font, std::string_view characters, Rgb color) : font_(&font), color_(color) {
    // Zero is a valid slot, so the array's zero default cannot mark a missing character.
    slot_.fill(ABSENT);
    TTF_Font* main = font.handle();
    std::string alphabet;
    for (const char c : characters) {
        if (alphabet.find(c) == std::string::npos) alphabet += c;
    }
    // Each return from here on, before ready_ is set, leaves an object that composes nothing.
    if (!main || alphabet.empty() || alphabet.size() > ShapedAlphabet::MAX_CHARS) return;
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        const auto ch = static_cast<unsigned char>(alphabet[i]);
        // Another font's glyph sits on its own terms; such lines stay whole.
        if (ch >= 128 || font.handle_for(ch) != main) return;
        slot_[ch] = static_cast<std::uint8_t>(i);
        Glyph& g = glyphs_[i];
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(main, ch, &minx, &maxx, &miny, &maxy, &advance) != 0) return;
        advances_px_[i] = advance;
        g.left = minx;
        g.width = maxx - minx;
        g.top = maxy;
        g.rows = maxy - miny;
        g.image = render_text(font, std::string_view(&alphabet[i], 1), color);
    }
    ascent_ = TTF_FontAscent(main);
    height_ = TTF_FontHeight(main);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        const Glyph& g = glyphs_[i];
        widest_ = std::max({widest_, g.image.width(), g.left + g.width, advance_px(i)});
        tallest_ = std::max({tallest_, g.image.height(), height_ + std::abs(ascent_ - g.top) + g.rows});
    }
    const std::optional<ShapedAlphabet> shaped =
        shape_alphabet(font.file(), font.face_index(), font.pixel_size(), alphabet);
    if (!shaped) return;
    shaped_ = *shaped;
    // Set before the proof, because proves and composes refuse while it is false.
    ready_ = true;
    // The proof: each character followed by every one, and the alphabet itself.
    std::string line;
    // For the alphabet ab the lines are aaab and babb; 40 characters give lines of 80, within
    // MAX_TEXT.
    for (const char a : alphabet) {
        line.clear();
        for (const char b : alphabet) {
            line += a;
            line += b;
        }
        if (!proves(line)) {
            ready_ = false;
            return;
        }
    }
    ready_ = proves(alphabet);
}

int GlyphLine::advance_px(std::size_t slot) const { return advances_px_[slot]; }

std::size_t GlyphLine::most_pixels(std::size_t characters) const {
    return (characters + 1) * static_cast<std::size_t>(widest_ + 1) * static_cast<std::size_t>(tallest_);
}

bool GlyphLine::composes(const Font& font, std::string_view text, Rgb color) const {
    // The font is compared by address, so another Font opened from the same file is refused.
    if (!ready_ || &font != font_ || !(color == color_) || text.empty() || text.size() > MAX_TEXT) return false;
    return std::all_of(text.begin(), text.end(), [&](char c) {
        const auto ch = static_cast<unsigned char>(c);
        return ch < 128 && slot_[ch] != ABSENT;
    });
}

void GlyphLine::compose(std::string_view text, Layer& layer) const {
    // The pen of each glyph and the line's box, as SDL_ttf lays out a line.
    std::array<int, MAX_TEXT> pen_px{};
    const std::size_t n = std::min(text.size(), pen_px.size());
    std::int32_t pen = 0;
    int minx = 0, maxx = 0, miny = 0, maxy = height_;
    std::size_t prev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t s = slot_[static_cast<unsigned char>(text[i])];
        if (i > 0) pen += shaped_.kerning[prev][s];
        const Glyph& g = glyphs_[s];
        // The pen keeps its 1/64 fractions and only the glyph's place is rounded: with advances of
        // 600 the pens 0, 600, 1200 and 1800 land on pixels 0, 9, 18 and 28, where adding up
        // rounded advances would give 27 for the last.
        pen_px[i] = floor_px(pen);
        minx = std::min(minx, pen_px[i] + g.left);
        maxx = std::max(maxx, pen_px[i] + g.left + g.width);
        miny = std::min(miny, ascent_ - g.top);
        maxy = std::max(maxy, ascent_ - g.top + g.rows);
        pen += shaped_.advance[s];
        prev = s;
    }
    // The last advance counts too, so a trailing space can widen the line.
    maxx = std::max(maxx, floor_px(pen));
    // A first glyph with left -2 makes minx -2, so everything moves 2 pixels right and its
    // overhang stays inside the layer.
    const int w = maxx - minx, h = maxy - miny, xstart = -minx, ystart = -miny;
    layer.reshape(w, h);
    // Every pixel gets the text color here, so the glyph loop needs to add alpha alone.
    layer.fill(Rgba{color_.r, color_.g, color_.b, 0});
    Canvas c = layer.canvas();
    // Each glyph's alpha is or-ed in, as SDL_ttf writes overlapping glyphs.
    for (std::size_t i = 0; i < n; ++i) {
        const Glyph& g = glyphs_[slot_[static_cast<unsigned char>(text[i])]];
        if (g.image.uniform()) continue;
        // Where the glyph's lone image has its origin, in the line.
        const int ox = xstart + pen_px[i] - std::max(0, -g.left);
        // A glyph reaching above the ascent was already moved down in its own image, so that shift
        // is taken off again: ascent 16 and top 18 with ystart 2 give row 0.
        const int oy = ystart - std::max(0, g.top - ascent_);
        const int iw = g.image.width();
        for (int y = std::max(0, -oy); y < g.image.height() && y + oy < h; ++y) {
            const std::uint32_t* src = g.image.data() + static_cast<std::ptrdiff_t>(y) * iw;
            std::uint32_t* dst = c.row(y + oy);
            for (int x = std::max(0, -ox); x < iw && x + ox < w; ++x) dst[x + ox] |= src[x] & 0xFF000000u;
        }
    }
}

bool GlyphLine::proves(std::string_view text) const {
    if (!ready_ || !composes(*font_, text, color_)) return false;
    Layer composed;
    compose(text, composed);
    return same(composed, render_text(*font_, text, color_));
}

}  // namespace platform
