/*
 * Checks fonts looked up by family name and the text images drawn with them, using whatever fonts
 * the machine has installed. The tests open their own fonts, and most hand one to render_text and
 * judge the returned layer by its size or by the alpha of its pixels. Beyond ordinary text they
 * cover an unknown family, empty text, an emoji, a default-made font, a moved-from font and a font
 * used after its platform is gone.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace {

// Three different channel values, so swapping red, green or blue while rendering would fail the
// color comparison.
constexpr Rgb kInk{255, 220, 110};

TEST(Font, VerdanaResolvesToAnInstalledFile) {
    const Font regular("verdana", 22, false);
    const Font bold("verdana", 40, true);
    EXPECT_TRUE(std::filesystem::is_regular_file(regular.file())) << regular.file();
    EXPECT_TRUE(std::filesystem::is_regular_file(bold.file())) << bold.file();
    EXPECT_NE(regular.file(), bold.file());
    EXPECT_NE(regular.handle(), nullptr);
    // On this machine fontconfig stands DejaVu Sans in for Verdana.
    const std::string name = std::filesystem::path(regular.file()).filename().string();
    // rfind from position 0 can match only at the start, so this is a prefix test: DejaVuSans.ttf
    // and DejaVuSans-Bold.ttf both pass.
    EXPECT_EQ(name.rfind("DejaVuSans", 0), 0u) << name;
}

TEST(Font, UnknownFamilyFallsBackToSomeFont) {
    const Font f("no such family plumtide", 22, false);
    EXPECT_TRUE(std::filesystem::is_regular_file(f.file()));
    EXPECT_FALSE(render_text(f, "Score", kInk).uniform());
}

TEST(RenderText, AntiAliasedInkOnTransparentBackground) {
    const Font font("verdana", 40, true);
    const Layer text = render_text(font, "GAME OVER", kInk);
    // Asserted, not expected: an empty layer must end the test before the corner pixels are read.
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
                // Blended text varies only the alpha; the colour stays the ink.
                EXPECT_EQ((Rgb{p.r, p.g, p.b}), kInk) << x << "," << y;
                // The conditional picks one of the two counters itself, and the increment then
                // applies to that one.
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
    const Layer a = render_text(small, "Play", kInk);
    const Layer b = render_text(large, "Play", kInk);
    EXPECT_GT(b.width(), a.width());
    EXPECT_GT(b.height(), a.height());
}

TEST(RenderText, EmptyTextHasNoWidth) {
    const Font font("verdana", 22, false);
    const Layer text = render_text(font, "", kInk);
    EXPECT_EQ(text.width(), 0);
}

TEST(RenderText, MissingGlyphStillRenders) {
    const Font font("verdana", 22, false);
    // The four escaped bytes are the UTF-8 form of one character, U+1F382.
    const Layer text = render_text(font, "Happy \xF0\x9F\x8E\x82", kInk);
    EXPECT_GT(text.width(), render_text(font, "Happy", kInk).width());
}

TEST(Font, OutlivesThePlatform) {
    auto platform = std::make_unique<Platform>(Size{64, 48});
    const Font font("verdana", 22, false);
    // The font is opened while the platform runs, then has to survive both the explicit shutdown
    // and the destructor.
    platform->shut_down();
    platform.reset();
    const Layer text = render_text(font, "still here", kInk);
    EXPECT_GT(text.width(), 0);
}

TEST(Font, EmptyFontRendersNothing) {
    const Font none;
    EXPECT_EQ(none.handle(), nullptr);
    EXPECT_EQ(render_text(none, "Score", kInk).width(), 0);
}

TEST(Font, MovedFontKeepsWorking) {
    Font a("verdana", 22, false);
    const std::string file = a.file();
    Font b(std::move(a));
    EXPECT_EQ(a.handle(), nullptr);
    EXPECT_EQ(b.file(), file);
    Font c("verdana", 40, true);
    // Move assignment onto a font that already holds a face: the bold one must give way to the
    // file that came from a.
    c = std::move(b);
    EXPECT_EQ(c.file(), file);
    EXPECT_GT(render_text(c, "x", kInk).width(), 0);
    EXPECT_EQ(render_text(b, "x", kInk).width(), 0);
}

}  // namespace
