/*
 * Measures with HarfBuzz how far each character of an alphabet moves the pen, alone and in front
 * of each character. shape_alphabet opens the font file with a FreeType library of its own, sends
 * single characters and then ordered pairs through shape, and stores the difference as kerning.
 * One failed step drops the whole table, so a returned one covers the full alphabet.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <memory>

#include "platform/text/glyph_shaping.h"

namespace platform {

namespace {

struct LibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
struct FontDeleter {
    void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};
struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

// The glyphs' advances of text, shaped left to right with no script named,
// as SDL_ttf shapes a line; false unless every character is one glyph at
// no offset.
bool shape(hb_font_t* font, hb_buffer_t* buffer, std::string_view text, std::int32_t* advances) {
    // Clearing also resets direction and script, so both are set again for each text.
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    // A ligature, two characters drawn as one glyph, fails here.
    if (count != text.size()) return false;
    for (unsigned i = 0; i < count; ++i) {
        if (pos[i].x_offset != 0 || pos[i].y_offset != 0 || pos[i].y_advance != 0) return false;
        advances[i] = pos[i].x_advance;
    }
    return true;
}

}  // namespace

std::optional<ShapedAlphabet> shape_alphabet(const std::string& file, int face_index, int pixel_size,
                                             std::string_view alphabet) {
    if (alphabet.size() > ShapedAlphabet::MAX_CHARS || pixel_size <= 0) return std::nullopt;
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0) return std::nullopt;
    // The owners are destroyed in reverse order, the library last: FT_Done_FreeType also frees
    // faces still open, so closing a face after it would free it twice.
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(raw_library);
    FT_Face raw_face = nullptr;
    if (FT_New_Face(library.get(), file.c_str(), face_index, &raw_face) != 0) return std::nullopt;
    const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(raw_face);
    // SDL_ttf's size (points at 72 dpi, so pixels) and its hinting.
    if (FT_Set_Char_Size(face.get(), 0, static_cast<FT_F26Dot6>(pixel_size) * 64, 0, 0) != 0) return std::nullopt;
    // HarfBuzz reads the scale from the face here, so the size has to be set before. It does not
    // take over the face, which must outlive the font.
    const std::unique_ptr<hb_font_t, FontDeleter> font(hb_ft_font_create(face.get(), nullptr));
    if (!font) return std::nullopt;
    // HarfBuzz would otherwise load glyphs unhinted, and the advances could differ.
    hb_ft_font_set_load_flags(font.get(), FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
    const std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    if (!hb_buffer_allocation_successful(buffer.get())) return std::nullopt;

    ShapedAlphabet out;
    std::int32_t advances[2] = {};
    for (std::size_t a = 0; a < alphabet.size(); ++a) {
        if (!shape(font.get(), buffer.get(), alphabet.substr(a, 1), advances)) return std::nullopt;
        out.advance[a] = advances[0];
    }
    for (std::size_t a = 0; a < alphabet.size(); ++a) {
        for (std::size_t b = 0; b < alphabet.size(); ++b) {
            const char pair[2] = {alphabet[a], alphabet[b]};
            if (!shape(font.get(), buffer.get(), std::string_view(pair, 2), advances)) return std::nullopt;
            // One number per pair can only hold a change to the first advance.
            if (advances[1] != out.advance[b]) return std::nullopt;
            // If A advances 640 alone and 576 before V, the entry is -64, one pixel closer.
            out.kerning[a][b] = advances[0] - out.advance[a];
        }
    }
    return out;
}

}  // namespace platform
