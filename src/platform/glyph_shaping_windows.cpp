#include "platform/glyph_shaping.h"

namespace platform {

// SDL_ttf's Windows build keeps its shaper inside the library: lines there
// are rendered whole.
std::optional<ShapedAlphabet> shape_alphabet(const std::string&, int, int, std::string_view) { return std::nullopt; }

}  // namespace platform
