#include "platform/text/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/system/startup_error.h"
#include "platform/text/face_facts.h"

namespace platform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDeleter>;

// What fontconfig offers for the family at that weight, as fc-match does;
// with a character, fonts that have it rank first. Nothing when the name
// does not parse or nothing matches.
std::optional<FontFile> best_match(const std::string& family, bool bold, std::optional<char32_t> ch) {
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())));
    if (!pattern) return std::nullopt;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    if (ch) {
        CharSetPtr wanted(FcCharSetCreate());
        FcCharSetAddChar(wanted.get(), *ch);
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* path = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || !path) return std::nullopt;
    if (ch) {
        // The best match may still lack it when no installed font has it.
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, *ch)) {
            return std::nullopt;
        }
    }
    FontFile out{reinterpret_cast<const char*>(path)};
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &out.index);
    // By the face's own weight: the match's weight is what was asked for
    // (with embolden set where the face lacks it), not what the face is.
    out.bold_face = is_bold_face(out.path, out.index);
    return out;
}

}  // namespace

FontFile find_font(const std::string& family, bool bold) {
    const std::optional<FontFile> found = best_match(family, bold, std::nullopt);
    if (!found) throw StartupError("cannot find font " + family + ": fontconfig has no match");
    return *found;
}

std::optional<FontFile> find_font_for(const std::string& family, bool bold, char32_t ch) {
    return best_match(family, bold, ch);
}

}  // namespace platform
