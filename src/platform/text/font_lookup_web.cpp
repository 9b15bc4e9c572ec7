// Fonts in the browser: the few the page carries (PLUMTIDE_PAGE_FONTS, a
// list of paths given by the build, which packs each font there), looked
// up by the rules fontconfig follows on Linux: the family at its weight or
// its plain face, DejaVu Sans where the family is missing, and for a
// character the family lacks the first of the page's fonts that has it.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/system/startup_error.h"
#include "platform/text/face_facts.h"
#include "platform/text/font_lookup.h"

namespace platform {

namespace {

// The family that stands in for a missing one, as fontconfig answers
// "verdana" on Linux.
constexpr std::string_view STAND_IN = "dejavu sans";

struct PageFont {
    std::string family;  // lower case
    FontFile file;
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Each font of the page with its family and its weight, read once.
const std::vector<PageFont>& page_fonts() {
    static const std::vector<PageFont> fonts = [] {
        std::vector<PageFont> out;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return out;
        const std::string_view list = PLUMTIDE_PAGE_FONTS;
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            const std::string path(list.substr(start, end - start));
            start = end + 1;
            FT_Face face = nullptr;
            if (path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0) continue;
            out.push_back({lower(face->family_name ? face->family_name : ""), {path, 0, is_bold_face(path, 0)}});
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        return out;
    }();
    return fonts;
}

// The family's face of that weight; its plain face, made bold by the text
// code, where it has no bold one.
std::optional<FontFile> face_of(std::string_view family, bool bold) {
    for (const bool weight : {bold, false}) {
        for (const PageFont& f : page_fonts()) {
            if (f.family == family && f.file.bold_face == weight) return f.file;
        }
    }
    return std::nullopt;
}

}  // namespace

FontFile find_font(const std::string& family, bool bold) {
    const std::string wanted = lower(family);
    for (std::string_view name : {std::string_view(wanted), STAND_IN}) {
        if (std::optional<FontFile> f = face_of(name, bold)) return *f;
    }
    throw StartupError("cannot find font " + family + ": the page carries no font of that family or a stand-in");
}

std::optional<FontFile> find_font_for(const std::string& family, bool bold, char32_t ch) {
    // The family or its stand-in at the wanted weight, then the page's fonts
    // in their order.
    std::vector<FontFile> order;
    const std::string wanted = lower(family);
    for (std::string_view name : {std::string_view(wanted), STAND_IN}) {
        if (std::optional<FontFile> f = face_of(name, bold)) order.push_back(*f);
    }
    for (const PageFont& f : page_fonts()) order.push_back(f.file);
    for (const FontFile& f : order) {
        if (face_has_glyph(f.path, f.index, ch)) return f;
    }
    return std::nullopt;
}

}  // namespace platform
