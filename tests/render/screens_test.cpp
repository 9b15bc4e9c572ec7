/*
 * Checks the status line's text, the darkening of a frame and the placement of text by reading
 * pixels back. The placement tests render a text alone, take the bounding box of its ink, then
 * draw the same text on a filled screen and expect the changed pixels to span that box moved to
 * the computed corner. Comparing ink with ink keeps them independent of glyph shapes and of blank
 * borders in the text image.
 */
#include "render/screens.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/render_constants.h"
#include "support/screen_buffer.h"
#include "vocab/palette.h"
#include "world/world_constants.h"

using namespace render;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

// Half-open box of pixels.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// GoogleTest finds this operator through the namespace of Box and uses it when a comparison fails;
// the x range comes first, then the y range.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << ", " << b.x1 << ") x [" << b.y0 << ", " << b.y1 << ")";
}

// The box of the layer's pixels that carry any ink.
std::optional<Box> ink_box(const Layer& layer) {
    std::optional<Box> box;
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x) {
            if (layer.at(x, y).a == 0) continue;
            // The first inked pixel seeds a box of one pixel and later ones only widen it, so a
            // blank layer gives no box. The upper edges are exclusive, hence the + 1: ink at (5,
            // 1) and (3, 2) gives [3, 6) x [1, 3).
            if (!box) box = Box{x, y, x + 1, y + 1};
            box->x0 = std::min(box->x0, x);
            box->y0 = std::min(box->y0, y);
            box->x1 = std::max(box->x1, x + 1);
            box->y1 = std::max(box->y1, y + 1);
        }
    }
    return box;
}

// The box of the screen's pixels that differ from the background.
std::optional<Box> changed_box(const Screen& s, Rgb background) {
    std::optional<Box> box;
    for (int y = 0; y < s.canvas.height; ++y) {
        for (int x = 0; x < s.canvas.width; ++x) {
            // Ink in the background's own color would go unseen here, so the callers draw in a
            // color that differs from the fill.
            if (s.at(x, y) == background) continue;
            if (!box) box = Box{x, y, x + 1, y + 1};
            box->x0 = std::min(box->x0, x);
            box->y0 = std::min(box->y0, y);
            box->x1 = std::max(box->x1, x + 1);
            box->y1 = std::max(box->y1, y + 1);
        }
    }
    return box;
}

Box shifted(Box b, int dx, int dy) { return {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}; }

struct HudCase {
    int score, lives, pellets_left;
    const char* text;
};

constexpr HudCase HUD_TABLE[] = {
    {0, 3, 334, "Score: 0  Lives: 3  Pellets left: 334"},
    {0, -1, 334, "Score: 0  Lives: -1  Pellets left: 334"},
    {12340, 0, 0, "Score: 12340  Lives: 0  Pellets left: 0"},
};

TEST(Screens, HudTextJoinsTheThreeCountsWithTwoSpaceSeparators) {
    for (const HudCase& c : HUD_TABLE) EXPECT_EQ(hud_text(c.score, c.lives, c.pellets_left), c.text);
}

// Normal blending of black at alpha a over a gray 200 screen.
struct DimCase {
    int alpha;
    int expected;  // round(200 × (255 − a) / 255)
};

constexpr DimCase DIM_TABLE[] = {
    {0, 200},
    {150, 82},  // 200 × 105 / 255 = 82.35
    {170, 67},  // 200 × 85 / 255 = 66.67
    {255, 0},
};

TEST(Screens, DimDarkensEveryPixelAsABlackLayerOfThatAlpha) {
    for (const DimCase& c : DIM_TABLE) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        // A new screen for each alpha, since dimming twice would compound: 200 at alpha 150 gives
        // 82, and again about 34.
        Screen s(64, 48);
        fill(s.canvas, Rgb{200, 200, 200});
        dim(s.canvas, c.alpha);
        // The four corners catch a loop that stops short of the last column, 63, or the last row,
        // 47.
        for (auto [x, y] :
             {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 47}, std::pair{63, 47}, std::pair{30, 20}}) {
            const Rgb got = s.at(x, y);
            EXPECT_NEAR(got.r, c.expected, 1) << x << "," << y;
            EXPECT_NEAR(got.g, c.expected, 1) << x << "," << y;
            EXPECT_NEAR(got.b, c.expected, 1) << x << "," << y;
        }
    }
}

TEST(Screens, GameOverDimmingIsDarkerThanPauseDimming) {
    Screen pause(8, 8), over(8, 8);
    fill(pause.canvas, Rgb{200, 200, 200});
    fill(over.canvas, Rgb{200, 200, 200});
    dim(pause.canvas, PAUSE_DIM_ALPHA);
    dim(over.canvas, GAME_OVER_DIM_ALPHA);
    // One channel is enough on a gray fill. Only the order of the two alphas is pinned, not their
    // values.
    EXPECT_GT(pause.at(4, 4).r, over.at(4, 4).r);
}

class ScreensText : public testing::Test {
protected:
    Font font{"verdana", 22, false};
};

TEST_F(ScreensText, CenteredTextHasItsBoxCenteredOnThePoint) {
    struct Case {
        const char* text;
        int x, y;
    };
    const Case cases[] = {{"Paused", 320, 240}, {"Game Over", 101, 77}, {"Happy Birthday Wenlie!", 300, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Layer image = render_text(font, c.text, palette::WHITE);
        const std::optional<Box> ink = ink_box(image);
        // Stops the test before an empty box is dereferenced below.
        ASSERT_TRUE(ink.has_value());

        Screen s(640, 480);
        fill(s.canvas, palette::BLACK);
        draw_text_centered(s.canvas, font, c.text, palette::WHITE, c.x, c.y);
        const std::optional<Box> drawn = changed_box(s, palette::BLACK);
        ASSERT_TRUE(drawn.has_value());
        // Integer halves decide which way an odd size leans, and the comparison is exact: a width
        // of 101 centered on 320 starts at 320 - 50 = 270 and covers 270 to 370.
        const int left = c.x - image.width() / 2, top = c.y - image.height() / 2;
        EXPECT_EQ(*drawn, shifted(*ink, left, top));
    }
}

TEST_F(ScreensText, HudSitsLeftAlignedWithTheMaze36PixelsAboveIt) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    const Layer image = render_text(font, hud_text(0, 3, 334), palette::WHITE);
    const std::optional<Box> ink = ink_box(image);
    ASSERT_TRUE(ink.has_value());

    Screen s(1920, 1080);
    fill(s.canvas, palette::BG);
    draw_hud(s.canvas, font, 0, 3, 334, layout);
    const std::optional<Box> drawn = changed_box(s, palette::BG);
    ASSERT_TRUE(drawn.has_value());
    // The corner of the image, not of its ink, belongs 36 pixels above offset_y; the ink box
    // brings along the blank border inside the image.
    EXPECT_EQ(*drawn, shifted(*ink, layout.offset_x, layout.offset_y - 36));
}

TEST_F(ScreensText, HudIsWhite) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    const Layer image = render_text(font, hud_text(0, 3, 334), palette::WHITE);
    Screen s(1920, 1080);
    fill(s.canvas, palette::BG);
    draw_hud(s.canvas, font, 0, 3, 334, layout);
    int solid = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Partly covered edge pixels blend with the background, so only fully opaque ones must
            // come out as exact white.
            if (image.at(x, y).a != 255) continue;
            ++solid;
            EXPECT_EQ(s.at(layout.offset_x + x, layout.offset_y - 36 + y), palette::WHITE);
        }
    }
    // Without this the test would pass on an image with no opaque pixel, having compared nothing.
    EXPECT_GT(solid, 0);
}

}  // namespace

namespace {

// The status line written into a buffer reads as the allocating version does,
// and is cut short rather than overrun.
TEST(HudText, BufferVersionMatches) {
    // The last row holds the smallest and largest int, the longest numbers a count can have; its
    // line of 54 characters still fits the 96 of the buffer.
    const int cases[][3] = {{0, 3, 334}, {123456, -1, 0}, {-2147483647 - 1, 2147483647, 7}};
    for (const auto& c : cases) {
        std::array<char, 96> buffer{};
        EXPECT_EQ(hud_text(buffer, c[0], c[1], c[2]), hud_text(c[0], c[1], c[2]));
    }
    std::array<char, 10> small{};
    // All ten characters are text, with none kept back for a terminator.
    EXPECT_EQ(hud_text(small, 5, 3, 334), "Score: 5  ");
}

}  // namespace
