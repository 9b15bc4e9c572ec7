/*
 * Opens a font file with a FreeType library made for the one call, reads a single property of a
 * face and closes both again. A library or file that will not open gives false, just as a missing
 * property does.
 */
#include "platform/text/face_facts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace platform {

namespace {

// OS/2 weight classes: 600 is semibold, 700 bold.
constexpr int BOLD_WEIGHT = 600;

}  // namespace

bool is_bold_face(const std::string& path, int index) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    bool bold = false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) == 0) {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // Class 500 is not bold even when the style flag says so. The table belongs to the face,
        // so it is read before FT_Done_Face.
        bold = os2 ? os2->usWeightClass >= BOLD_WEIGHT : (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return bold;
}

bool face_has_glyph(const std::string& path, int index, char32_t ch) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    bool has = false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) == 0) {
        has = FT_Get_Char_Index(face, ch) != 0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return has;
}

}  // namespace platform
