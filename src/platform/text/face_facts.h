#pragma once

#include <string>

namespace platform {

// What the font lookups read from a face itself.

// Whether a face of a font file is bold by its own weight: an OS/2 weight
// class from semibold up, or FreeType's bold style where the font has no
// OS/2 table. A bold line drawn with a face that is not is made bold by the
// text code; every system's font lookup decides by this, not by what its
// font service would do about it.
bool is_bold_face(const std::string& path, int index);

// Whether a face of a font file draws the character itself. Read with
// FreeType of its own, so it answers whether or not the text library has
// started.
bool face_has_glyph(const std::string& path, int index, char32_t ch);

}  // namespace platform
