#pragma once

#include <optional>
#include <string>

namespace platform {

// A font file the system offers, for the text code to open.
struct FontFile {
    std::string path;        // UTF-8
    int index = 0;           // face within a collection file
    bool bold_face = false;  // the face itself is bold: no made-up bold needed
};

// The font for the family at that weight, or the system's stand-in for it
// (DejaVu Sans for Verdana where Verdana is missing). Throws StartupError
// when there is none.
FontFile find_font(const std::string& family, bool bold);

// A font that has a glyph for ch, the one closest to the family first;
// nothing when no installed font has it.
std::optional<FontFile> find_font_for(const std::string& family, bool bold, char32_t ch);

}  // namespace platform
