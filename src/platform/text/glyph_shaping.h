#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where the font's shaper puts each character of a small ASCII alphabet,
// in 1/64 pixels: its advance alone, and the kerning added to the first of
// each ordered pair.
struct ShapedAlphabet {
    static constexpr std::size_t MAX_CHARS = 40;
    std::array<std::int32_t, MAX_CHARS> advance{};
    std::array<std::array<std::int32_t, MAX_CHARS>, MAX_CHARS> kerning{};
};

// The alphabet shaped with the face index of the font file at that pixel
// size, set up as SDL_ttf sets up its own shaper; nothing where no shaper
// is at hand, a character shapes to other than one glyph, or a pair to
// other than two glyphs side by side.
std::optional<ShapedAlphabet> shape_alphabet(const std::string& file, int face_index, int pixel_size,
                                             std::string_view alphabet);

}  // namespace platform
