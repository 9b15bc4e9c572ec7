/*
 * Finds a font file through fontconfig, opens it with SDL_ttf and draws strings into layers of
 * ARGB pixels. A Font pairs its open handle with one TTF_Init reference, and the two are taken,
 * moved and given up together. render_text only borrows that handle. A font that cannot be had
 * throws StartupError, while a rendering that fails gives a layer of no width.
 */
#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/sdl_ptr.h"
#include "platform/startup_error.h"

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontFile {
    std::string path;
    int index = 0;  // face within a collection file
};

// What fontconfig offers for the family at that weight, as fc-match does.
FontFile match_font(const std::string& family, bool bold) {
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())));
    if (!pattern) throw StartupError("cannot find font " + family + ": bad family name");
    // Set before the substitutions, so that the configuration's rules see the weight and the
    // defaults do not fill in another.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* path = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || !path) {
        throw StartupError("cannot find font " + family + ": fontconfig has no match");
    }
    // The path belongs to match, so it is copied before the pattern is destroyed on return.
    FontFile out{reinterpret_cast<const char*>(path), 0};
    // When the match names no index, out.index keeps its 0.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &out.index);
    return out;
}

}  // namespace

Font::Font(std::string_view family, int pixel_size, bool bold) {
    // Every font holds its own reference on the library (TTF_Init counts), so
    // it can be used without a Platform and closed after the Platform is gone.
    if (TTF_Init() != 0) throw StartupError(std::string("cannot start font rendering: ") + TTF_GetError());
    try {
        const FontFile found = match_font(std::string(family), bold);
        font_ = TTF_OpenFontIndex(found.path.c_str(), pixel_size, found.index);
        if (!font_) throw StartupError("cannot open font " + found.path + ": " + TTF_GetError());
        file_ = found.path;
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the reference is given
        // back here.
        TTF_Quit();
        throw;
    }
}

Font::~Font() {
    // A null handle marks a moved-from font, whose library reference went with the handle.
    if (!font_) return;
    TTF_CloseFont(font_);
    TTF_Quit();
}

Font::Font(Font&& other) noexcept : file_(std::move(other.file_)), font_(other.font_) { other.font_ = nullptr; }

Font& Font::operator=(Font&& other) noexcept {
    // Moving a font onto itself would otherwise close the handle it is to keep.
    if (this != &other) {
        if (font_) {
            TTF_CloseFont(font_);
            TTF_Quit();
        }
        file_ = std::move(other.file_);
        font_ = other.font_;
        other.font_ = nullptr;
    }
    return *this;
}

Layer render_text(const Font& font, std::string_view text, Rgb color) {
    if (!font.handle()) return {};
    if (text.empty()) return Layer(0, TTF_FontHeight(font.handle()));
    // A string_view need not end in a zero, which SDL_ttf reads up to; a zero inside the text ends
    // the drawing there.
    const std::string zero_terminated(text);
    const SDL_Color ink{color.r, color.g, color.b, 255};
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font.handle(), zero_terminated.c_str(), ink));
    if (!rendered) return Layer(0, TTF_FontHeight(font.handle()));
    // Blended text comes as ARGB8888, the layout of a layer; convert anything else.
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        rendered.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!rendered) return Layer(0, TTF_FontHeight(font.handle()));
    }
    Layer layer(rendered->w, rendered->h);
    Canvas c = layer.canvas();
    if (SDL_MUSTLOCK(rendered.get())) SDL_LockSurface(rendered.get());
    for (int y = 0; y < rendered->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rendered->pixels) + static_cast<std::ptrdiff_t>(y) * rendered->pitch;
        // Copied row by row, since pitch may exceed the pixels' bytes: a row 3 wide copies 12
        // bytes even where rows start 16 apart.
        std::memcpy(c.row(y), row, static_cast<std::size_t>(rendered->w) * sizeof(std::uint32_t));
    }
    if (SDL_MUSTLOCK(rendered.get())) SDL_UnlockSurface(rendered.get());
    return layer;
}
