#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/font_lookup.h"

using namespace pixels;
using namespace platform;

namespace {

constexpr Rgb INK{255, 220, 110};

TEST(Font, VerdanaResolvesToAnInstalledFile) {
    const Font regular("verdana", 22, false);
    const Font bold("verdana", 40, true);
    EXPECT_TRUE(std::filesystem::is_regular_file(regular.file())) << regular.file();
    EXPECT_TRUE(std::filesystem::is_regular_file(bold.file())) << bold.file();
    EXPECT_NE(regular.file(), bold.file());
    EXPECT_NE(regular.handle(), nullptr);
    // On this machine fontconfig stands DejaVu Sans in for Verdana.
    const std::string name = std::filesystem::path(regular.file()).filename().string();
    EXPECT_EQ(name.rfind("DejaVuSans", 0), 0u) << name;
}

TEST(Font, UnknownFamilyFallsBackToSomeFont) {
    const Font f("no such family plumtide", 22, false);
    EXPECT_TRUE(std::filesystem::is_regular_file(f.file()));
    EXPECT_FALSE(render_text(f, "Score", INK).uniform());
}

TEST(RenderText, AntiAliasedInkOnTransparentBackground) {
    const Font font("verdana", 40, true);
    const Layer text = render_text(font, "GAME OVER", INK);
    ASSERT_GT(text.width(), 40);
    ASSERT_GE(text.height(), 40);
    ASSERT_LE(text.height(), 80);
    int solid = 0, partial = 0, clear = 0;
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            const Rgba p = text.at(x, y);
            if (p.a == 0) {
                ++clear;
            } else {
                // Blended text varies only the alpha; the color stays the ink.
                EXPECT_EQ((Rgb{p.r, p.g, p.b}), INK) << x << "," << y;
                ++(p.a == 255 ? solid : partial);
            }
        }
    }
    EXPECT_GT(solid, 100);
    EXPECT_GT(partial, 50) << "edges are not anti-aliased";
    EXPECT_GT(clear, solid) << "the background is not transparent";
    EXPECT_EQ(text.at(0, 0).a, 0);
    EXPECT_EQ(text.at(text.width() - 1, text.height() - 1).a, 0);
}

TEST(RenderText, BiggerFontGivesBiggerImage) {
    const Font small("verdana", 22, false);
    const Font large("verdana", 64, true);
    const Layer a = render_text(small, "Play", INK);
    const Layer b = render_text(large, "Play", INK);
    EXPECT_GT(b.width(), a.width());
    EXPECT_GT(b.height(), a.height());
}

TEST(RenderText, EmptyTextHasNoWidth) {
    const Font font("verdana", 22, false);
    const Layer text = render_text(font, "", INK);
    EXPECT_EQ(text.width(), 0);
}

TEST(RenderText, MissingGlyphStillRenders) {
    const Font font("verdana", 22, false);
    const Layer text = render_text(font, "Happy \xF0\x9F\x8E\x82", INK);
    EXPECT_GT(text.width(), render_text(font, "Happy", INK).width());
}

// The columns [x0, x1) of a layer as rows of alpha values.
std::vector<std::vector<int>> alpha_columns(const Layer& layer, int x0, int x1) {
    std::vector<std::vector<int>> out(static_cast<std::size_t>(layer.height()));
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = x0; x < x1; ++x) out[static_cast<std::size_t>(y)].push_back(layer.at(x, y).a);
    }
    return out;
}

// The rows [y0, y1) of the columns [x0, x1) that hold any ink.
std::pair<int, int> ink_rows(const Layer& layer, int x0, int x1) {
    int y0 = layer.height(), y1 = 0;
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = x0; x < x1; ++x) {
            if (layer.at(x, y).a == 0) continue;
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    return {y0, y1};
}

// U+0378 is unassigned, so no installed font has it: the main font draws
// its missing-glyph box, the same for every character it lacks.
constexpr const char* UNASSIGNED = "\u0378";
constexpr const char* MESSAGE = "Mavrin collected all the cheesecakes ";

TEST(RenderText, CharacterNoFontHasShowsTheMainFontsBox) {
    const Font big("verdana", 40, true);
    const Layer box = render_text(big, UNASSIGNED, INK);
    const Layer before = render_text(big, MESSAGE, INK);
    const Layer line = render_text(big, std::string(MESSAGE) + UNASSIGNED, INK);
    ASSERT_GT(box.width(), 0);
    ASSERT_EQ(line.width(), before.width() + box.width());
    ASSERT_EQ(line.height(), box.height());
    EXPECT_TRUE(alpha_columns(line, before.width(), line.width()) == alpha_columns(box, 0, box.width()));
}

TEST(RenderText, VictoryCakeComesFromAFontThatHasIt) {
    const Font big("verdana", 40, true);
    const Layer box = render_text(big, UNASSIGNED, INK);
    const Layer before = render_text(big, MESSAGE, INK);
    const Layer line = render_text(big, std::string(MESSAGE) + "\U0001F382", INK);
    const int x0 = before.width(), x1 = line.width();
    ASSERT_GT(x1 - x0, box.width() / 2) << "the line's width includes the cake";
    const auto cake = alpha_columns(line, x0, x1);
    EXPECT_TRUE(cake != alpha_columns(box, 0, box.width())) << "the last glyph is the missing-glyph box";
    // The letters are where they were without the cake.
    for (int y = 0; y < std::min(before.height(), line.height()); ++y) {
        for (int x = 0; x < x0; x += 7) ASSERT_EQ(line.at(x, y).a, before.at(x, y).a) << x << "," << y;
    }
    // On the letters' baseline at their size: the cake's ink spans most of
    // the height of the capital M, and no more than the line.
    const auto [cy0, cy1] = ink_rows(line, x0, x1);
    const auto [my0, my1] = ink_rows(before, 0, render_text(big, "M", INK).width());
    ASSERT_LT(cy0, cy1) << "the cake has no ink";
    EXPECT_GE(cy1 - cy0, (my1 - my0) * 3 / 4);
    EXPECT_LE(cy1 - cy0, line.height());
    EXPECT_GE(std::min(cy1, my1) - std::max(cy0, my0), (my1 - my0) * 3 / 4) << "the cake sits off the baseline";
}

// A face is bold by its own weight, whatever the system's font service would
// make of it: Verdana's stand-in has a bold face, the cake's font (Symbola)
// has none, so a bold line makes its cake bold itself, on every system.
TEST(FontLookup, BoldIsTheFacesOwnWeight) {
    EXPECT_TRUE(find_font("verdana", true).bold_face);
    EXPECT_FALSE(find_font("verdana", false).bold_face);
    const std::optional<FontFile> cake = find_font_for("verdana", true, U'\U0001F382');
    ASSERT_TRUE(cake.has_value());
    EXPECT_FALSE(cake->bold_face) << cake->path;
}

// The bold line's cake is drawn bold: more ink than the regular line's.
TEST(RenderText, ABoldLinesCakeIsBoldToo) {
    const std::string cake = "\U0001F382";
    auto ink = [](const Layer& l) {
        int n = 0;
        for (int y = 0; y < l.height(); ++y) {
            for (int x = 0; x < l.width(); ++x) n += l.at(x, y).a;
        }
        return n;
    };
    const int bold = ink(render_text(Font("verdana", 40, true), cake, INK));
    const int regular = ink(render_text(Font("verdana", 40, false), cake, INK));
    EXPECT_GT(bold, regular + regular / 20) << "bold " << bold << ", regular " << regular;
}

TEST(RenderText, FoundFontFollowsThePixelSize) {
    const std::string cake = "\U0001F382";
    const Font small("verdana", 22, false);
    const Font large("verdana", 64, true);
    const Layer a = render_text(small, cake, INK);
    const Layer b = render_text(large, cake, INK);
    EXPECT_GT(b.width(), a.width() * 2);
    EXPECT_GT(b.height(), a.height() * 2);
    const Layer box = render_text(small, UNASSIGNED, INK);
    EXPECT_TRUE(alpha_columns(a, 0, a.width()) != alpha_columns(box, 0, box.width()));
}

TEST(Font, EmptyFontRendersNothing) {
    const Font none;
    EXPECT_EQ(none.handle(), nullptr);
    EXPECT_EQ(render_text(none, "Score", INK).width(), 0);
}

TEST(Font, MovedFontKeepsWorking) {
    Font a("verdana", 22, false);
    const std::string file = a.file();
    Font b(std::move(a));
    EXPECT_EQ(a.handle(), nullptr);
    EXPECT_EQ(b.file(), file);
    Font c("verdana", 40, true);
    c = std::move(b);
    EXPECT_EQ(c.file(), file);
    EXPECT_GT(render_text(c, "x", INK).width(), 0);
    EXPECT_EQ(render_text(b, "x", INK).width(), 0);
}

}  // namespace
