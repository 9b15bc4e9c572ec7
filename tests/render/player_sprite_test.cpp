/*
 * Draws the player sprite on in-memory screens and compares single pixels or whole regions with
 * the colors and shapes expected of it. The usual path is heroine(), which sets up her animation
 * state, then drawn(), which paints her on a fresh screen, then reads at offsets from her center
 * pixel. The scratch layers outlive each screen and pass from test to test, so a layer left from
 * another tile size would show up as wrong pixels. Two glow tests call draw_glow directly with
 * layers of their own, to choose the radius freely. The closing tests check that redrawing
 * allocates nothing, and that player and ghost pixels stay inside the rectangles their bounds
 * functions return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ghosts/ghost.h"
#include "render/layout.h"
#include "render/sprites.h"
#include "support/allocation_counter.h"
#include "support/screen_buffer.h"
#include "vocab/palette.h"
#include "world/player.h"
#include "world/world_constants.h"

using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;

namespace {

constexpr Rgb POWER_HEAD = palette::POWERED_HEAD;
constexpr Rgb POWER_EARS = palette::POWERED_EARS;
constexpr Rgb POWER_PUPILS = palette::POWERED_PUPILS;
constexpr Rgb POWER_NOSE = palette::POWERED_NOSE;

// A 1920 × 1080 screen: tile size 43, head radius 18.
// At (14.5, 18.5) her center is the pixel (981, 903).
const Layout LAYOUT = Layout::fit(1920, 1080, COLS, ROWS);
// Probe offsets count from this pixel, which is right only for LAYOUT with her on her start
// position. The first test asserts the mapping, so a changed layout fails there by name and not
// just as a crowd of wrong colors.
constexpr int PX = 981, PY = 903;

// anim_timer alone decides blink and ear wiggle in these tests, so passing it in makes a drawing
// repeatable. The power timer is set together with the powered flag, so a powered player also has
// time left.
Player heroine(double anim_timer, bool powered) {
    Player p(START_TILE.x, START_TILE.y);
    p.anim_timer = anim_timer;
    p.powered = powered;
    if (powered) p.power_timer = 8.0;
    return p;
}

// Scratch layers shared by every drawing of this test binary, as a game's
// frames share them, so a change of tile size must redraw them.
SpriteLayers shared_layers;

// The screen stays 1920 × 1080 whatever layout is passed: a smaller layout shrinks the sprite and
// moves its center, not the canvas. A caller with another layout must work out the center itself,
// since PX and PY no longer apply.
Screen drawn(const Player& p, Rgb background = palette::FLOOR, const Layout& layout = LAYOUT) {
    Screen s(1920, 1080, background, 40);
    draw_player(s.canvas, p, layout, shared_layers);
    return s;
}

struct Probe {
    int dx, dy;  // from her center
    Rgb color;
    const char* what;
};

// Uses EXPECT and not ASSERT, so one run reports each wrong probe with its offset and the color
// found there.
void expect_probes(const Screen& s, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        const Rgb got = s.at(PX + p.dx, PY + p.dy);
        EXPECT_EQ(got, p.color) << p.what << " at offset (" << p.dx << ", " << p.dy << "): got " << str(got);
    }
}

// The topmost row holding ear color left of her center, and right of it.
std::pair<int, int> ear_tops(const Screen& s, Rgb ears) {
    // Larger than any row of the screen, so min() replaces it at the first ear pixel. A side
    // without ear pixels returns it unchanged, and callers must check for that before comparing
    // the two sides.
    int left = 1 << 20, right = 1 << 20;
    for (int y = PY - 30; y < PY; ++y) {
        for (int x = PX - 35; x <= PX + 35; ++x) {
            if (s.at(x, y) != ears) continue;
            // The center column itself counts as right. Rows grow downward, so the smallest y is
            // the highest point of the ear.
            if (x < PX)
                left = std::min(left, y);
            else
                right = std::min(right, y);
        }
    }
    return {left, right};
}

// The ear pixels above the eyes, as text: the ears' shape and nothing else.
std::string ear_picture(const Screen& s, Rgb ears) {
    std::string out;
    // Stops just above the eyes: the powered eye white has radius 4 about row PY - 3 and so
    // reaches up to PY - 7. Eye rows would spoil the comparison, because normal frames with equal
    // ears can differ in whether she is blinking. The result is 23 lines of 71 characters.
    for (int y = PY - 30; y <= PY - 8; ++y) {
        for (int x = PX - 35; x <= PX + 35; ++x) out += s.at(x, y) == ears ? '#' : '.';
        out += '\n';
    }
    return out;
}

}  // namespace

TEST(PlayerSprite, NormalLookOnA1920By1080Screen) {
    // These two checks stop the test early, since each probe below presumes this tile size and
    // this center.
    ASSERT_EQ(LAYOUT.tile_size, 43);
    ASSERT_EQ(LAYOUT.tile_to_pix(14.5, 18.5), std::make_pair(PX, PY));
    // At 1.0 the eyes are open and the wiggle is int(sin(5) * 2) = int(-1.92) = -1. The powered
    // look at the same clock value gives int(sin(10) * 3) = int(-1.63) = -1 too, so the ear probes
    // of both tests meet the same tilt.
    const Screen s = drawn(heroine(1.0, false));
    expect_probes(s, {
                         {0, 0, palette::LILAC, "head center"},
                         {-18, 0, palette::LILAC, "head, left edge of the center row"},
                         {18, 0, palette::LILAC, "head, right edge of the center row"},
                         {-19, 0, palette::FLOOR, "beside the head"},
                         {19, 0, palette::FLOOR, "beside the head"},
                         {0, -18, palette::LILAC, "head top"},
                         {0, -19, palette::FLOOR, "above the head"},
                         {-20, -12, palette::HOT_PINK, "left ear"},
                         {19, -12, palette::HOT_PINK, "right ear"},
                         {-24, -16, palette::HOT_PINK, "just inside the left tip"},
                         {23, -16, palette::HOT_PINK, "just inside the right tip"},
                         {-29, -23, palette::FLOOR, "beyond the left tip"},
                         {28, -23, palette::FLOOR, "beyond the right tip"},
                         {-26, -12, palette::FLOOR, "outside the left ear"},
                         {-6, -3, palette::BLACK, "left pupil"},
                         {6, -3, palette::BLACK, "right pupil"},
                         {-7, -4, palette::BLACK, "left pupil, radius 1"},
                         {-4, -3, palette::WHITE, "left eye white"},
                         {-9, -3, palette::WHITE, "left eye white, radius 3"},
                         {-6, -6, palette::WHITE, "left eye white, top"},
                         {-10, -3, palette::LILAC, "head beside the left eye"},
                         {4, -3, palette::WHITE, "right eye white"},
                         {9, -3, palette::WHITE, "right eye white, radius 3"},
                         {-2, -3, palette::LILAC, "between the eyes"},
                         {0, 6, palette::PINK, "nose"},
                         {3, 6, palette::PINK, "nose, radius 3"},
                         {4, 6, palette::LILAC, "beside the nose"},
                         {0, -9, palette::WHITE, "forehead dot"},
                         {2, -9, palette::WHITE, "forehead dot, radius 2"},
                         {3, -9, palette::LILAC, "beside the forehead dot"},
                     });
}

// The eyes differ in size from the normal look: the pupil grows to radius 2, so offset -4 turns
// from white to pupil, and the white grows to radius 4, so offset -10 turns from head to white. No
// probe here sits on the floor beside the head, because the glow changes the color there.
TEST(PlayerSprite, PoweredLookOnA1920By1080Screen) {
    const Screen s = drawn(heroine(1.0, true));
    expect_probes(s, {
                         {0, 0, POWER_HEAD, "head center"},
                         {-18, 0, POWER_HEAD, "head, left edge"},
                         {0, -18, POWER_HEAD, "head top"},
                         {-20, -12, POWER_EARS, "left ear"},
                         {19, -12, POWER_EARS, "right ear"},
                         {-24, -16, POWER_EARS, "just inside the left tip"},
                         {23, -16, POWER_EARS, "just inside the right tip"},
                         {-6, -3, POWER_PUPILS, "left pupil"},
                         {6, -3, POWER_PUPILS, "right pupil"},
                         {-4, -3, POWER_PUPILS, "left pupil, radius 2"},
                         {-3, -3, palette::WHITE, "left eye white"},
                         {-10, -3, palette::WHITE, "left eye white, radius 4"},
                         {-11, -3, POWER_HEAD, "head beside the left eye"},
                         {0, 6, POWER_NOSE, "nose"},
                         {3, 6, POWER_NOSE, "nose, radius 3"},
                         {0, -9, POWER_HEAD, "no forehead dot"},
                     });
}

TEST(PlayerSprite, NormalLookBlinksDuringTheFirstTenthsOfEverySixSeconds) {
    struct Case {
        double anim_timer;
        bool eyes;
    };
    // The pairs straddle both ends of the blink: 0.29 and 0.3 at its end, 5.99 and 6.0 where the
    // next one starts. The double 6.3 less 6 comes out just below 0.3, so 6.31 is the value that
    // lies clearly past the second blink. 12.1 is 0.1 into the third period.
    const Case cases[] = {{0.0, false}, {0.29, false}, {0.3, true},  {5.99, true},
                          {6.0, false}, {6.29, false}, {6.31, true}, {12.1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("anim_timer " + std::to_string(c.anim_timer));
        const Screen s = drawn(heroine(c.anim_timer, false));
        for (int side : {-1, 1}) {
            const Rgb pupil = s.at(PX + side * 6, PY - 3);
            // Four pixels out is white only in the normal look, where the pupil about offset 6 has
            // radius 1 and ends at 5.
            const Rgb white = s.at(PX + side * 4, PY - 3);
            if (c.eyes) {
                EXPECT_EQ(pupil, palette::BLACK) << str(pupil);
                EXPECT_EQ(white, palette::WHITE) << str(white);
            } else {
                // Without eyes the head and the ear's inner corner show there.
                EXPECT_TRUE(pupil == palette::LILAC || pupil == palette::HOT_PINK) << str(pupil);
                EXPECT_TRUE(white == palette::LILAC || white == palette::HOT_PINK) << str(white);
            }
        }
        EXPECT_EQ(s.at(PX, PY - 9), palette::WHITE) << "the forehead dot never blinks";
    }
}

TEST(PlayerSprite, PoweredLookNeverBlinks) {
    // Each of these values falls in a stretch where the normal look has its eyes shut.
    for (double t : {0.0, 0.1, 0.29, 6.0, 6.2, 12.0}) {
        SCOPED_TRACE("anim_timer " + std::to_string(t));
        const Screen s = drawn(heroine(t, true));
        for (int side : {-1, 1}) {
            EXPECT_EQ(s.at(PX + side * 6, PY - 3), POWER_PUPILS);
            // Offset 3 and not 4, because the powered pupil of radius 2 about offset 6 covers 4.
            EXPECT_EQ(s.at(PX + side * 3, PY - 3), palette::WHITE);
        }
    }
}

TEST(PlayerSprite, EarsRockInOppositeSenses) {
    // A positive wiggle raises the left tip and lowers the right one.
    struct Case {
        double anim_timer;
        bool powered;
        int wiggle_sign;
    };
    const Case cases[] = {
        {0.0, false, 0}, {0.2, false, 1}, {0.95, false, -1},  // int(sin(5t) * 2): 0, 1, -1
        {0.0, true, 0},  {0.2, true, 1},  {0.5, true, -1},    // int(sin(10t) * 3): 0, 2, -2
        {0.03, true, 0},                                      // |sin| below 1/3 truncates to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("anim_timer " + std::to_string(c.anim_timer) + (c.powered ? " powered" : ""));
        const Screen s = drawn(heroine(c.anim_timer, c.powered));
        const auto [left, right] = ear_tops(s, c.powered ? POWER_EARS : palette::HOT_PINK);
        // Without these checks, missing ears would leave both sides at the same start value,
        // giving sign 0 and a false pass in the cases that expect no wiggle.
        ASSERT_LT(left, PY);
        ASSERT_LT(right, PY);
        // The higher tip has the smaller row: left above right gives 1 - 0 = 1, right above left
        // gives 0 - 1 = -1, level tips give 0.
        const int sign = (left < right) - (left > right);
        EXPECT_EQ(sign, c.wiggle_sign) << "left tip row " << left << ", right tip row " << right;
    }
}

TEST(PlayerSprite, EarShapeDependsOnlyOnTheTruncatedWiggle) {
    // Clock values grouped by their wiggle: the same wiggle gives the same
    // ears, a different one different ears.
    struct Case {
        double anim_timer;
        bool powered;
        int wiggle;
    };
    // The normal look reaches wiggle 2 only where the sine is a full 1, since int() drops the
    // fraction: at t = 0.31 the product is about 1.9996 and still yields 1.
    const double peak = 3.141592653589793 / 10;  // sin(5t) = 1 exactly
    const Case cases[] = {
        // int(sin(5t) * 2)
        {0.0, false, 0},
        {0.1, false, 0},
        {0.628, false, 0},
        {0.2, false, 1},
        {0.5, false, 1},
        {peak, false, 2},
        {0.8, false, -1},
        {0.95, false, -1},
        // int(sin(10t) * 3)
        {0.0, true, 0},
        {0.03, true, 0},
        {0.04, true, 1},
        {0.08, true, 2},
        {0.2, true, 2},
        {0.5, true, -2},
    };
    for (bool powered : {false, true}) {
        // Starts empty for each look, so normal and powered ears are never compared with each
        // other; their wiggles come from different formulas. Within a look, each picture is
        // compared with all earlier ones, which covers every pair of cases once.
        std::vector<std::pair<int, std::string>> seen;
        for (const Case& c : cases) {
            if (c.powered != powered) continue;
            SCOPED_TRACE("anim_timer " + std::to_string(c.anim_timer) + (powered ? " powered" : ""));
            const std::string ears =
                ear_picture(drawn(heroine(c.anim_timer, powered)), powered ? POWER_EARS : palette::HOT_PINK);
            for (const auto& [wiggle, picture] : seen) {
                if (wiggle == c.wiggle)
                    EXPECT_EQ(ears, picture) << "wiggle " << wiggle;
                else
                    EXPECT_NE(ears, picture) << "wiggles " << wiggle << " and " << c.wiggle;
            }
            seen.emplace_back(c.wiggle, ears);
        }
    }
}

TEST(PlayerSprite, GlowAddsToWhateverLiesBeneath) {
    // Inside the glow's disc of radius 27 but outside the head and shadow.
    const Probe ring[] = {{22, 0, {}, "right of the head"},
                          {-22, 0, {}, "left of the head"},
                          {0, -24, {}, "above the head"},
                          {-27, 0, {}, "left rim of the glow"},
                          {0, -27, {}, "top rim of the glow"}};
    // The dark floor leaves room for the full sum, 24 + 120 = 144 in red, and so shows what the
    // glow adds. The bright one overflows, 200 + 120 = 320 in red and 180 + 101 = 281 in green,
    // and so shows that the sum stops at 255 and does not wrap round.
    const Rgb dark{24, 26, 32}, bright{200, 180, 90};
    const Screen on_dark = drawn(heroine(1.0, true), dark);
    const Screen on_bright = drawn(heroine(1.0, true), bright);
    for (const Probe& p : ring) {
        SCOPED_TRACE(p.what);
        const Rgb a = on_dark.at(PX + p.dx, PY + p.dy);
        const Rgb b = on_bright.at(PX + p.dx, PY + p.dy);
        // Gold at alpha 120 adds about (120, 101, 0).
        EXPECT_NEAR(a.r - dark.r, 120, 1);
        EXPECT_NEAR(a.g - dark.g, 101, 1);
        EXPECT_EQ(a.b, dark.b);
        // The amount measured on the dark floor predicts the bright one, so rounding in the glow's
        // own color cannot upset an exact comparison.
        EXPECT_EQ(b.r, std::min(255, bright.r + (a.r - dark.r)));
        EXPECT_EQ(b.g, std::min(255, bright.g + (a.g - dark.g)));
        EXPECT_EQ(b.b, bright.b);
    }
    EXPECT_EQ(on_dark.at(PX + 28, PY), dark) << "outside the glow";
    EXPECT_EQ(on_dark.at(PX, PY - 28), dark) << "outside the glow";
}

TEST(PlayerSprite, GlowIsADiscOfOneAndAHalfHeadRadiiRoundHerCenterPixel) {
    // On black the glow shows alone, as gold at alpha 120 added.
    const Rgb gold{120, 101, 0};
    // Half the side of the screen. The largest radius, 60, reaches 90 pixels, so the glow is never
    // clipped here and the loops can scan the entire screen.
    constexpr int C = 100;  // her center pixel
    for (int r = 1; r <= 60; ++r) {
        SCOPED_TRACE("head radius " + std::to_string(r));
        Screen s(2 * C, 2 * C);
        // New layers for each radius, so no result depends on what an earlier radius left behind.
        SpriteLayers layers;
        draw_glow(s.canvas, C, C, r, layers);
        auto lit = [&](int dx, int dy) { return s.at(C + dx, C + dy) != Rgb{0, 0, 0}; };
        // Odd r: the pixels within 1.5r of hers. Even r: those within
        // 1.5r + 0.5, less the column and row 1.5r right of and below her
        // that the 3r layer cannot hold.
        const int reach = 3 * r / 2;
        // For even r this is (reach + 0.5) squared without its 0.25, which makes no difference
        // because dx * dx + dy * dy is whole. With r = 18 the limit is 27 * 27 + 27 = 756. For odd
        // r it is (1.5r) squared, 272.25 at r = 11.
        const double limit = r % 2 ? 2.25 * r * r : double(reach) * reach + reach;
        int wrong = 0;
        for (int dy = -C; dy < C; ++dy) {
            for (int dx = -C; dx < C; ++dx) {
                const bool cut = r % 2 == 0 && (dx == reach || dy == reach);
                const bool want = dx * dx + dy * dy <= limit && !cut;
                // The count rises only on a mismatch, and only the first three are printed. The
                // total is checked after the loops, so a badly shaped disc fails without thousands
                // of messages.
                if (lit(dx, dy) != want && ++wrong <= 3) ADD_FAILURE() << "pixel (" << dx << ", " << dy << ")";
                if (want && s.at(C + dx, C + dy) != gold) ADD_FAILURE() << "color at (" << dx << ", " << dy << ")";
                // Mirror images in both axes, wherever the even layer holds them.
                if (std::abs(dx) < reach && std::abs(dy) < reach) {
                    EXPECT_EQ(lit(dx, dy), lit(-dx, dy)) << dx << "," << dy;
                    EXPECT_EQ(lit(dx, dy), lit(dx, -dy)) << dx << "," << dy;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        if (r % 2) {
            // The mirror check leaves out the outermost row and column, so the four rims are
            // checked here. Only odd radii have all four.
            EXPECT_TRUE(lit(reach, 0) && lit(-reach, 0) && lit(0, reach) && lit(0, -reach)) << "the rims";
            EXPECT_FALSE(lit(reach + 1, 0) || lit(-reach - 1, 0) || lit(0, reach + 1) || lit(0, -reach - 1));
        }
    }
}

TEST(PlayerSprite, GlowAtOddRadiusIsEvenOnBothSides) {
    // Head radius 11, as at 1366 x 768: the columns 16 pixels either side
    // once held 9 and 19 glow pixels, and (16, 8) lay outside the disc but glowed.
    Screen s(100, 100);
    // At radius 11 the disc ends at 16.5. In the column 16 pixels out, dy * dy may be at most
    // 272.25 - 256 = 16.25, so dy runs from -4 to 4 and gives 9 pixels. The point (16, 8) has 256
    // + 64 = 320 and lies outside.
    SpriteLayers layers;
    draw_glow(s.canvas, 50, 50, 11, layers);
    int left = 0, right = 0;
    for (int y = 0; y < 100; ++y) {
        left += s.at(50 - 16, y) != Rgb{0, 0, 0};
        right += s.at(50 + 16, y) != Rgb{0, 0, 0};
    }
    EXPECT_EQ(left, 9);
    EXPECT_EQ(right, 9);
    EXPECT_EQ(s.at(50 + 16, 50 + 8), (Rgb{0, 0, 0}));
}

TEST(PlayerSprite, ShadowDarkensBelowTheHead) {
    // Black at alpha 80 blended: each channel keeps about 175/255 of itself.
    const Rgb floor{200, 100, 50};
    const Rgb dimmed{137, 69, 34};
    struct Case {
        int dx, dy;
        Rgb color;
        int tolerance;
    };
    // Row 22 is the last dimmed row and row 23 is bare floor. The shadow narrows downward: 8
    // pixels out it still covers row 20, while 17 pixels out row 21 is clear. At (0, 18) the head
    // must hide it. Untouched floor and head allow no tolerance, since nothing is blended there.
    const Case cases[] = {
        {0, 19, dimmed, 1}, {0, 21, dimmed, 1},  {-8, 20, dimmed, 1}, {8, 20, dimmed, 1},         {0, 22, dimmed, 1},
        {0, 23, floor, 0},  {-19, 10, floor, 0}, {-17, 21, floor, 0}, {0, 18, palette::LILAC, 0},
    };
    // The normal look is needed, because the powered glow would brighten the same pixels.
    const Screen s = drawn(heroine(1.0, false), floor);
    for (const Case& c : cases) {
        const Rgb got = s.at(PX + c.dx, PY + c.dy);
        SCOPED_TRACE("offset (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) + "): got " + str(got));
        EXPECT_NEAR(got.r, c.color.r, c.tolerance);
        EXPECT_NEAR(got.g, c.color.g, c.tolerance);
        EXPECT_NEAR(got.b, c.color.b, c.tolerance);
    }
}

// Tells the two drawing orders apart. Shadow first takes red from 100 to about 69, and the glow
// then lifts it to about 189. Glow first would give 220, dimmed to about 151.
TEST(PlayerSprite, PoweredGlowIsAddedOverTheShadow) {
    const Rgb floor{100, 100, 100};
    const Screen plain = drawn(heroine(1.0, false), floor);
    const Screen powered = drawn(heroine(1.0, true), floor);
    // Twenty pixels down is below the head of radius 18, yet inside both the shadow and the glow
    // of radius 27.
    const Rgb shadow = plain.at(PX, PY + 20);
    const Rgb both = powered.at(PX, PY + 20);
    // Makes sure there is a shadow at this pixel; on bare floor the sums below would hold without
    // proving anything about the order.
    ASSERT_LT(shadow.r, floor.r);
    EXPECT_NEAR(both.r, shadow.r + 120, 1);
    EXPECT_NEAR(both.g, shadow.g + 101, 1);
    EXPECT_EQ(both.b, shadow.b);
}

TEST(PlayerSprite, SmallestTileShrinksEverythingAndPupilsCoverWhites) {
    // Tile size 16: r = 6, eyes and pupils of radius 1, shadow 12 × 6.
    const Layout small = Layout::fit(640, 480, COLS, ROWS);
    ASSERT_EQ(small.tile_size, 16);
    Player p = heroine(1.0, false);
    // Drawn at the large size first, so the small one must not reuse its layers.
    drawn(p);
    const Screen s = drawn(p, palette::FLOOR, small);
    // The smaller layout puts her elsewhere on the screen, so the offsets below count from this
    // center and not from PX and PY.
    const auto [px, py] = small.tile_to_pix(p.pos.x, p.pos.y);
    EXPECT_EQ(s.at(px, py), palette::LILAC);
    EXPECT_EQ(s.at(px - 6, py), palette::LILAC);
    EXPECT_EQ(s.at(px - 7, py), palette::FLOOR);
    // White and pupil have the same radius here, so the pupil, drawn later, hides the white
    // completely.
    EXPECT_EQ(s.at(px - 2, py - 1), palette::BLACK);
    EXPECT_EQ(s.at(px + 2, py - 1), palette::BLACK);
    EXPECT_NE(s.at(px, py + 7), palette::FLOOR) << "shadow below the head";
    EXPECT_EQ(s.at(px, py + 8), palette::FLOOR) << "a 6-pixel shadow ends there";
    int whites = 0;
    for (int y = py - 12; y <= py + 12; ++y) {
        for (int x = px - 12; x <= px + 12; ++x) whites += s.at(x, y) == palette::WHITE;
    }
    // A disc of radius 1 fills its whole 3 × 3 square, corners included, as the pupil probe at
    // (-7, -4) shows at the large size. Nine is therefore one such dot, and any eye white peeping
    // out would raise the count.
    EXPECT_EQ(whites, 9) << "only the forehead dot is white";

    const Screen powered = drawn(heroine(1.0, true), palette::FLOOR, small);
    EXPECT_EQ(powered.at(px - 2, py - 1), POWER_PUPILS);
    EXPECT_EQ(powered.at(px + 2, py - 1), POWER_PUPILS);
    EXPECT_EQ(powered.at(px, py + 2), POWER_NOSE);
    EXPECT_EQ(powered.at(px + 2, py + 2), POWER_NOSE) << "the powered nose keeps radius 2";
    EXPECT_EQ(powered.at(px, py - 3), POWER_HEAD) << "no forehead dot";

    // And back at the large size the full-size shadow returns.
    const Screen big = drawn(p);
    EXPECT_NEAR(big.at(PX, PY + 21).r, 16, 1);
}

TEST(PlayerSprite, DrawingOffTheScreenIsClipped) {
    // Partly or wholly beyond each edge, as after a long step out of the grid.
    const Vec places[] = {{-1.0, 5.0}, {-9.0, -3.0}, {-8.3, 10.5}, {28.6, 24.4},
                          {36.0, 5.5}, {14.5, -3.1}, {14.5, 22.6}};
    for (const Vec v : places) {
        for (bool powered : {false, true}) {
            SCOPED_TRACE("at (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")" + (powered ? " powered" : ""));
            Player p = heroine(0.5, powered);
            p.pos = v;
            const Screen s = drawn(p);
            // A write beyond the canvas leaves no mark on the visible pixels, so the screen's
            // guard is checked and not a color.
            EXPECT_TRUE(s.guard_intact());
        }
    }
    // Half off the left edge, the visible half is still drawn.
    Player p = heroine(1.0, false);
    p.pos = {-8.3, 10.5};  // center pixel (1, 559)
    const Screen s = drawn(p);
    EXPECT_EQ(s.at(0, 559), palette::LILAC);
    EXPECT_EQ(s.at(10, 559), palette::LILAC);
}

namespace {

// Drawn once per frame: after the first frame at a tile size, neither look
// allocates.
TEST(PlayerSprite, DrawingAFrameAllocatesNothing) {
    Screen s(1920, 1080, palette::FLOOR);
    SpriteLayers layers;
    for (bool powered : {false, true}) {
        const Player p = heroine(1.0, powered);
        // This first drawing is left uncounted because it may build layers. The powered look needs
        // its own, as the normal look before it has not drawn a glow.
        draw_player(s.canvas, p, LAYOUT, layers);
        EXPECT_EQ(allocations_in([&] { draw_player(s.canvas, p, LAYOUT, layers); }), 0) << "powered " << powered;
    }
}

}  // namespace

namespace {

// Nothing of either sprite lands outside the bounds the partial frames
// repaint for it, in any look, wiggle or place, at small and large tiles.
TEST(SpriteBounds, EveryDrawnPixelLiesInsideTheBounds) {
    const int sizes[][2] = {{1920, 1080}, {640, 480}, {3840, 2160}, {1600, 1210}};
    // The powered wiggle reaches both its extremes here: 0.157 gives int(2.99) = 2 and 0.47 gives
    // int(-2.99) = -2. The values 0 and 0.1 also catch the normal look in mid-blink.
    const double timers[] = {0, 0.1, 0.157, 0.31, 0.47, 1.1, 3.3};
    // Each kind of drawing has to change this color to be noticed. Even the faint shadow does:
    // blue 3 times 175/255 is about 2. On a black floor the shadow would leave no trace.
    const Rgb background{1, 2, 3};
    for (const auto& size : sizes) {
        const Layout layout = Layout::fit(size[0], size[1], COLS, ROWS);
        for (const bool powered : {false, true}) {
            for (const double t : timers) {
                // Fractional positions put her center at different places within a tile, where
                // rounding in the drawing and in the bounds could disagree by a pixel.
                for (const double x : {3.5, 3.77, 14.02}) {
                    SCOPED_TRACE(std::to_string(layout.tile_size) + (powered ? " powered" : " normal") + " timer " +
                                 std::to_string(t) + " x " + std::to_string(x));
                    Screen s(size[0], size[1], background);
                    Player p(3, 4);
                    p.pos = {x, 4.31};
                    p.powered = powered;
                    p.anim_timer = t;
                    SpriteLayers layers;
                    draw_player(s.canvas, p, layout, layers);
                    // The ghost stands two columns to the right and in row 6, for example in
                    // column 5 when x is 3.77, so both sprites share one screen and one scan.
                    Ghost g(GhostName::Red, palette::RED, Tile{static_cast<int>(x) + 2, 6}, Tile{1, 1});
                    draw_ghost(s.canvas, g, layout);
                    const PixelRect a = player_bounds(p, layout), b = ghost_bounds(g, layout);
                    auto in = [](const PixelRect& r, int px, int py) {
                        // The rectangle is half open: x + w and y + h are the first column and row
                        // outside it, so a bound one pixel too small is caught.
                        return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
                    };
                    int outside = 0;
                    for (int py = 0; py < s.h; ++py) {
                        for (int px = 0; px < s.w; ++px) {
                            // A changed pixel passes if either rectangle holds it, because the
                            // color alone does not tell which sprite drew it.
                            if (s.at(px, py) != background && !in(a, px, py) && !in(b, px, py)) ++outside;
                        }
                    }
                    EXPECT_EQ(outside, 0);
                }
            }
        }
    }
}

}  // namespace
