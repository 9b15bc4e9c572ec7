// Finding fonts through the registry's list, as on Windows. Wine lists the
// host's fonts there, Verdana not among them; a per-user entry adds it, as
// a font installed for one user is listed on Windows.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/text/font_lookup.h"

namespace {

const char* const FONTS_KEY = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
// Host fonts Wine lists, standing in for Verdana's two files.
const std::string REGULAR = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSansMono.ttf";
const std::string BOLD = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSerif-Bold.ttf";

void set_user_font(const char* name, const std::string& file) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, FONTS_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (file.empty()) {
        RegDeleteValueA(key, name);
    } else {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       static_cast<DWORD>(file.size() + 1));
    }
    RegCloseKey(key);
}

// The registry is read once per process, so one test sets it up first.
TEST(FontLookupWindows, VerdanaWhereListedElseDejaVuSansAndSymbolaForTheCake) {
    ASSERT_TRUE(std::filesystem::is_regular_file(REGULAR)) << REGULAR;
    set_user_font("Verdana (TrueType)", REGULAR);
    set_user_font("Verdana Bold (TrueType)", BOLD);
    ASSERT_EQ(TTF_Init(), 0);
    const platform::FontFile regular = platform::find_font("verdana", false);
    const platform::FontFile bold = platform::find_font("Verdana", true);
    // The family missing: DejaVu Sans, as fontconfig answers on Linux.
    const platform::FontFile stand_in = platform::find_font("no such family", true);
    const auto cake = platform::find_font_for("verdana", false, U'\U0001F382');
    const auto none = platform::find_font_for("verdana", false, U'\U0010FFFD');
    set_user_font("Verdana (TrueType)", "");
    set_user_font("Verdana Bold (TrueType)", "");

    EXPECT_EQ(regular.path, REGULAR);
    EXPECT_FALSE(regular.bold_face);
    EXPECT_EQ(bold.path, BOLD);
    EXPECT_TRUE(bold.bold_face);
    EXPECT_EQ(std::filesystem::path(stand_in.path).filename().string(), "DejaVuSans-Bold.ttf") << stand_in.path;
    EXPECT_TRUE(stand_in.bold_face);
    ASSERT_TRUE(cake.has_value());
    EXPECT_EQ(std::filesystem::path(cake->path).filename().string(), "Symbola_hint.ttf") << cake->path;
    EXPECT_FALSE(none.has_value()) << none->path;
    TTF_Quit();
}

}  // namespace
