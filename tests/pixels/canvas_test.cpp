/*
 * Pins down which pixels the drawing functions touch and what they write there. Most tests draw
 * one shape on a small PixelGrid and compare the result with a picture of '#' and '.', or with a
 * membership rule worked out pixel by pixel in the test itself. Grids with padding columns at the
 * end of each row also reveal writes that run past the right edge. The last test compares two ways
 * of dimming, a shade set on the canvas before drawing and a black layer blended over it
 * afterwards.
 */
#include "pixels/canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "support/pixel_grid.h"
#include "support/screen_buffer.h"

using namespace pixels;

namespace {

constexpr Rgba INK{10, 200, 30, 255};
// INK as a canvas without alpha stores it: 10, 200 and 30 are 0A, C8 and 1E, and the top byte is
// 0.
constexpr std::uint32_t INK_RGB = 0x000AC81Eu;

// The results agree with floor(v + 0.5), so halves go up for negative values too: -1.5 gives -1
// and -0.5 gives 0, where rounding away from zero would give -2 and -1.
TEST(ToPx, RoundsHalfUp) {
    const struct {
        double v;
        int px;
    } cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, 0}, {-0.51, -1}, {-1.5, -1}, {-2.7, -3}};
    for (const auto& c : cases) EXPECT_EQ(to_px(c.v), c.px) << c.v;
}

// Converting a double outside the range of int is undefined in C++, so to_px has to bound such
// values first. For the huge ones only sign and rough size are required, and for NaN only that the
// call returns.
TEST(ToPx, HugeAndNonFiniteValuesStayUsable) {
    EXPECT_GT(to_px(1e300), 1 << 20);
    EXPECT_LT(to_px(-1e300), -(1 << 20));
    EXPECT_NO_FATAL_FAILURE(to_px(std::nan("")));
}

TEST(PixelRect, OverlapsOnlyWhereTheyShareAPixel) {
    struct Case {
        PixelRect a, b;
        bool overlap;
    };
    // Rectangles are half-open: x 0 with width 10 covers pixels 0 to 9, so a neighbor starting at
    // 10 shares nothing while one at 9 shares a pixel. A rectangle of zero width overlaps nothing,
    // even when it lies inside the other.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true}, {{0, 0, 10, 10}, {10, 0, 5, 5}, false},  // edges touch
        {{0, 0, 10, 10}, {0, 10, 5, 5}, false}, {{0, 0, 10, 10}, {9, 9, 1, 1}, true},
        {{0, 0, 10, 10}, {3, 3, 0, 4}, false},  {{0, 0, 10, 10}, {-5, -5, 4, 30}, false},
        {{0, 0, 10, 10}, {-5, 2, 30, 1}, true}, {{2, 2, 3, 3}, {0, 0, 10, 10}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.overlaps(c.b), c.overlap) << c.b.x << "," << c.b.y << " " << c.b.w << "x" << c.b.h;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.b.overlaps(c.a), c.overlap) << "the other way round";
    }
}

TEST(Canvas, ClipIsTheBoundsDrawingMayTouch) {
    std::vector<std::uint32_t> pixels(40 * 30);
    const Canvas whole{pixels.data(), 40, 30, 40, false};
    const PixelRect all = whole.clip();
    EXPECT_TRUE(all == (PixelRect{0, 0, 40, 30}));
    // The request spans x -5 to 14 and y 10 to 109. Cut to the 40x30 canvas, that leaves x 0 to 14
    // and y 10 to 29, which is 15 by 20.
    const PixelRect part = whole.clipped_to({-5, 10, 20, 100}).clip();
    EXPECT_TRUE(part == (PixelRect{0, 10, 15, 20}));
    // A request wholly outside the canvas gives an empty clip, so nothing can be drawn through it.
    EXPECT_TRUE(whole.clipped_to({50, 0, 5, 5}).clip().empty());
}

TEST(Fill, CoversEveryPixelButNotThePadding) {
    // Five visible columns are followed by two of padding, prefilled with a marker so that a fill
    // running over the whole pitch would be noticed.
    PixelGrid g(5, 3, false, 2, 0xDEADBEEFu);
    fill(g.canvas, INK);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(g.raw(x, y), INK_RGB);
        EXPECT_EQ(g.raw(5, y), 0xDEADBEEFu);
        EXPECT_EQ(g.raw(6, y), 0xDEADBEEFu);
    }
}

TEST(Colors, WrittenUnchangedAlphaDroppedOnRgbKeptOnAlphaCanvas) {
    const Rgba half{1, 2, 3, 128};
    PixelGrid rgb(2, 2, false);
    PixelGrid argb(2, 2, true);
    // fill_rect stores the color and does not blend it: alpha 128 leaves 1, 2, 3 as they are. A
    // canvas without alpha stores 0 in the top byte, yet at() reports such a pixel as opaque, 255.
    fill_rect(rgb.canvas, half, 0, 0, 1, 1);
    fill_rect(argb.canvas, half, 0, 0, 1, 1);
    EXPECT_EQ(rgb.raw(0, 0), 0x00010203u);
    EXPECT_EQ(argb.raw(0, 0), 0x80010203u);
    EXPECT_EQ(rgb.canvas.at(0, 0), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(argb.canvas.at(0, 0), half);
}

struct ShapeCase {
    const char* name;
    double x, y, w, h;
    std::string expected;
};

TEST(FillRect, RoundsAndClipsAtEveryEdge) {
    // Position and size are rounded separately, not the far edge. In the half-up case x 0.5
    // becomes 1 and width 2.5 becomes 3, so columns 1 to 3 are filled; rounding the right edge 3.0
    // instead would leave only two columns.
    const ShapeCase cases[] = {
        {"inside", 1, 1, 3, 2, rows({"......", ".###..", ".###..", "......"})},
        {"fractions round half up", 0.5, 0.4, 2.5, 1.5, rows({".###..", ".###..", "......", "......"})},
        {"off the left and top", -2, -1, 4, 3, rows({"##....", "##....", "......", "......"})},
        {"off the right and bottom", 4, 2, 5, 5, rows({"......", "......", "....##", "....##"})},
        {"larger than the canvas", -10, -10, 30, 30, rows({"######", "######", "######", "######"})},
        {"entirely outside", 6, 0, 2, 2, rows({"......", "......", "......", "......"})},
        {"entirely above", 0, -3, 2, 3, rows({"......", "......", "......", "......"})},
        {"zero width", 1, 1, 0, 2, rows({"......", "......", "......", "......"})},
        {"negative height", 1, 3, 2, -2, rows({"......", "......", "......", "......"})},
        {"width rounding to zero", 1, 1, 0.4, 2, rows({"......", "......", "......", "......"})},
    };
    for (const auto& c : cases) {
        PixelGrid g(6, 4, false, 1);
        fill_rect(g.canvas, INK, c.x, c.y, c.w, c.h);
        EXPECT_EQ(g.picture(INK_RGB), c.expected) << c.name;
        // Column 6 is the padding, the first place a missing clip on the right would write to.
        for (int y = 0; y < 4; ++y) EXPECT_EQ(g.raw(6, y), 0u) << c.name << ": wrote into the padding";
    }
}

TEST(OutlineRect, OnePixelInsideItsRectangle) {
    // Clipping hides edges but must not move them. At -1, -1 with size 4 by 3 the right edge stays
    // in column 2 and the bottom edge in row 1, with no new edge drawn along the canvas border. In
    // the "around the canvas" case all four edges fall outside, the right one in column 6, which
    // is the padding.
    const ShapeCase cases[] = {
        {"inside", 0, 0, 5, 4, rows({"#####.", "#...#.", "#...#.", "#####.", "......"})},
        {"one pixel", 2, 2, 1, 1, rows({"......", "......", "..#...", "......", "......"})},
        {"one row", 1, 1, 4, 1, rows({"......", ".####.", "......", "......", "......"})},
        {"one column", 1, 1, 1, 3, rows({"......", ".#....", ".#....", ".#....", "......"})},
        {"two by two", 3, 3, 2, 2, rows({"......", "......", "......", "...##.", "...##."})},
        {"off the left and top", -1, -1, 4, 3, rows({"..#...", "###...", "......", "......", "......"})},
        {"off the right and bottom", 3, 2, 5, 5, rows({"......", "......", "...###", "...#..", "...#.."})},
        {"around the canvas", -1, -1, 8, 7, rows({"......", "......", "......", "......", "......"})},
        {"zero height", 0, 0, 3, 0, rows({"......", "......", "......", "......", "......"})},
    };
    for (const auto& c : cases) {
        PixelGrid g(6, 5, false, 1);
        outline_rect(g.canvas, INK, c.x, c.y, c.w, c.h);
        EXPECT_EQ(g.picture(INK_RGB), c.expected) << c.name;
        for (int y = 0; y < 5; ++y) EXPECT_EQ(g.raw(6, y), 0u) << c.name << ": wrote into the padding";
    }
}

// With dx² + dy² ≤ r² + r, radius 1 allows sums up to 2 and so includes the corners of the 3x3
// block, while radius 2 allows up to 6 and drops its corners at 8. The radius is rounded first, so
// 1.4 draws as 1. A radius of -1 makes the bound 0, which the center pixel would meet, so negative
// radii need a rejection of their own.
TEST(FillCircle, SmallRadiusFootprints) {
    const struct {
        double r;
        std::string expected;
    } cases[] = {
        {0, rows({".....", ".....", "..#..", ".....", "....."})},
        {1, rows({".....", ".###.", ".###.", ".###.", "....."})},
        {2, rows({".###.", "#####", "#####", "#####", ".###."})},
        {1.4, rows({".....", ".###.", ".###.", ".###.", "....."})},
        {-1, rows({".....", ".....", ".....", ".....", "....."})},
    };
    for (const auto& c : cases) {
        PixelGrid g(5, 5);
        fill_circle(g.canvas, INK, 2, 2, c.r);
        EXPECT_EQ(g.picture(INK_RGB), c.expected) << "r = " << c.r;
    }
}

TEST(FillCircle, CenterRoundsToAPixel) {
    PixelGrid g(4, 3);
    // The center 1.5, 0.6 rounds to pixel 2, 1, so the 3x3 footprint of radius 1 covers columns 1
    // to 3 and rows 0 to 2.
    fill_circle(g.canvas, INK, 1.5, 0.6, 1);
    EXPECT_EQ(g.picture(INK_RGB), rows({".###", ".###", ".###"}));
}

// Every pixel, on and off the canvas, against dx² + dy² ≤ r² + r.
TEST(FillCircle, MatchesTheDiscRuleWhenClipped) {
    const struct {
        double cx, cy, r;
    } cases[] = {{0, 0, 3}, {9, 6, 4}, {-2, 3, 3}, {4, -3, 5}, {12, 3, 3}, {5, 3, 20}, {4.6, 2.4, 3.5}};
    for (const auto& c : cases) {
        PixelGrid g(10, 7, false, 2);
        fill_circle(g.canvas, INK, c.cx, c.cy, c.r);
        // The rule applies to rounded values, so center and radius go through to_px here as well:
        // 4.6, 2.4 with radius 3.5 is checked as 5, 2 with radius 4.
        const int X = to_px(c.cx), Y = to_px(c.cy), R = to_px(c.r);
        for (int y = 0; y < 7; ++y) {
            // Runs over the two padding columns as well; the x < 10 below makes any ink there a
            // failure.
            for (int x = 0; x < 12; ++x) {
                const bool in = x < 10 && (x - X) * (x - X) + (y - Y) * (y - Y) <= R * R + R;
                EXPECT_EQ(g.raw(x, y) == INK_RGB, in) << c.cx << "," << c.cy << " r " << c.r << " at " << x << "," << y;
            }
        }
    }
}

TEST(FillEllipse, Footprints) {
    // A pixel is filled when its center lies in the ellipse. In the wide case the half axes are 3
    // and 1.5: in row 0 the center of column 0 is 2.5 from the middle and that of column 1 is 1.5,
    // and the ellipse reaches about 2.24 at that height, so the row starts at column 1.
    const ShapeCase cases[] = {
        {"wide", 0, 0, 6, 3, rows({".####.", "######", ".####.", "......"})},
        {"one pixel", 2, 1, 1, 1, rows({"......", "..#...", "......", "......"})},
        {"two by two", 1, 1, 2, 2, rows({"......", ".##...", ".##...", "......"})},
        {"clipped at the left and top", -3, -2, 6, 4, rows({"###...", "##....", "......", "......"})},
        {"clipped at the right and bottom", 3, 1, 6, 4, rows({"......", "....##", "...###", "...###"})},
        {"zero width", 1, 1, 0, 3, rows({"......", "......", "......", "......"})},
        {"negative height", 1, 3, 3, -2, rows({"......", "......", "......", "......"})},
    };
    for (const auto& c : cases) {
        PixelGrid g(6, 4, false, 1);
        fill_ellipse(g.canvas, INK, c.x, c.y, c.w, c.h);
        EXPECT_EQ(g.picture(INK_RGB), c.expected) << c.name;
    }
}

// For many sizes: nothing outside the rounded rectangle, and exactly the
// pixels whose centers lie inside the inscribed ellipse.
TEST(FillEllipse, InscribedNeverLeavesItsRectangle) {
    for (int w = 1; w <= 13; ++w) {
        for (int h = 1; h <= 11; ++h) {
            // The largest ellipse, 13 by 11 at 3, 2, ends before column 16 and row 13, so there is
            // free canvas on every side where stray pixels would show.
            PixelGrid g(20, 16);
            fill_ellipse(g.canvas, INK, 3, 2, w, h);
            const double a = w / 2.0, b = h / 2.0, cx = 3 + a, cy = 2 + b;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 20; ++x) {
                    // Distances are measured from pixel centers, hence the 0.5, and scaled by the
                    // half axes so that the ellipse becomes the unit circle.
                    const double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / b;
                    const bool in = dx * dx + dy * dy <= 1.0;
                    const bool drawn = g.raw(x, y) == INK_RGB;
                    EXPECT_EQ(drawn, in) << w << "x" << h << " at " << x << "," << y;
                    if (drawn) {
                        EXPECT_TRUE(x >= 3 && x < 3 + w && y >= 2 && y < 2 + h) << w << "x" << h;
                    }
                }
            }
        }
    }
}

// Even-odd point in polygon, for pixel centers that never lie on an edge.
bool inside(std::span<const Point> poly, double px, double py) {
    bool in = false;
    // j trails i by one and starts at the last corner, so the closing edge is tested too. With no
    // corners the loop body does not run and the result is false.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        // Counts the edges crossed by a ray going right from the point. The first condition is
        // half-open in y: it skips horizontal edges, which keeps the division away from zero, and
        // counts a corner shared by a rising pair of edges once.
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

TEST(FillPolygon, TriangleWithFractionalCorners) {
    const std::array<Point, 3> tri{{{0.2, 0.3}, {5.8, 1.1}, {2.3, 4.7}}};
    PixelGrid g(6, 5);
    fill_polygon(g.canvas, INK, tri);
    // Pixels count by their centers. In row 0, at y 0.5, the triangle reaches from about x 0.30 to
    // 1.6, so the centers 0.5 and 1.5 are inside and columns 0 and 1 are filled.
    EXPECT_EQ(g.picture(INK_RGB), rows({"##....", ".####.", ".###..", "..#...", "......"}));
}

TEST(FillPolygon, MatchesEvenOddRuleWhenClipped) {
    const std::vector<std::vector<Point>> polys = {
        {{-3.3, -2.2}, {7.7, 1.1}, {1.2, 9.6}},                        // off the top left
        {{4.1, 2.2}, {14.3, 3.9}, {9.2, 12.7}},                        // off the right and bottom
        {{5.1, 0.2}, {7.3, 7.7}, {0.6, 2.8}, {9.4, 2.7}, {2.9, 7.6}},  // pentagram: hollow center
        {{1.1, 1.2}, {8.6, 1.3}, {8.7, 6.6}, {4.8, 3.3}, {1.3, 6.7}},  // concave
    };
    for (std::size_t k = 0; k < polys.size(); ++k) {
        // The size is chosen so that the first two polygons stick out, and the two padding columns
        // must stay untouched when they are cut off.
        PixelGrid g(10, 8, false, 2);
        fill_polygon(g.canvas, INK, polys[k]);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool in = x < 10 && inside(polys[k], x + 0.5, y + 0.5);
                EXPECT_EQ(g.raw(x, y) == INK_RGB, in) << "polygon " << k << " at " << x << "," << y;
            }
        }
    }
}

TEST(FillPolygon, PentagramCenterIsAHole) {
    const std::array<Point, 5> star{{{5.1, 0.2}, {7.3, 7.7}, {0.6, 2.8}, {9.4, 2.7}, {2.9, 7.6}}};
    PixelGrid g(10, 8);
    fill_polygon(g.canvas, INK, star);
    // From the center 5.5, 4.5 a ray to the right crosses two edges, an even count, so the middle
    // stays empty. From 5.5, 2.5, in the top point of the star, it crosses one.
    EXPECT_EQ(g.raw(5, 4), 0u);
    EXPECT_EQ(g.raw(5, 2), INK_RGB);
}

TEST(FillPolygon, FewerThanThreeCornersDrawNothing) {
    const std::array<Point, 2> line{{{0, 0}, {5, 5}}};
    PixelGrid g(6, 6);
    fill_polygon(g.canvas, INK, line);
    // An empty corner list must be accepted as well and draw nothing.
    fill_polygon(g.canvas, INK, {});
    EXPECT_EQ(g.picture(INK_RGB).find('#'), std::string::npos);
}

}  // namespace

namespace {

// A shape drawn on a shaded canvas gives what the shape dimmed afterwards
// by a black layer of that alpha gives, on a screen and on a layer.
TEST(CanvasShade, ShapesOnAShadedCanvasEqualShapesDimmedAfterwards) {
    const std::array<Point, 3> triangle{{{3.3, 30.2}, {30.7, 2.6}, {40.1, 34.9}}};
    for (const bool alpha : {false, true}) {
        for (const int shade : {1, 150, 170, 255}) {
            SCOPED_TRACE(std::string(alpha ? "layer" : "screen") + " shade " + std::to_string(shade));
            Layer plain(48, 40), shaded(48, 40);
            Canvas a = plain.canvas(), b = shaded.canvas();
            // Both canvases come from layers, so the flag is overwritten to try the same drawing
            // with and without a stored alpha.
            a.alpha = b.alpha = alpha;
            b.shade = static_cast<std::uint8_t>(shade);
            for (Canvas* c : {&a, &b}) {
                fill(*c, Rgba{18, 20, 24, 255});
                // Opaque and translucent colors are mixed on purpose. Under shade 150 the red
                // value 250 becomes (250 * 105 + 127) / 255 = 103, and on an alpha canvas the
                // stored alpha 200 has to rise to 150 + 82 = 232, just as blending the black layer
                // would make it.
                fill_rect(*c, Rgba{250, 128, 3, 200}, 2.4, 3.6, 30.5, 20.2);
                outline_rect(*c, Rgba{7, 255, 99, 255}, 5, 6, 30, 21);
                fill_circle(*c, Rgba{245, 245, 245, 255}, 20.4, 18.6, 11.5);
                fill_ellipse(*c, Rgba{0, 0, 0, 60}, 3.5, 10.4, 40.2, 15.7);
                fill_polygon(*c, Rgba{255, 84, 160, 90}, triangle);
            }
            Layer black(48, 40);
            black.fill(Rgba{0, 0, 0, static_cast<std::uint8_t>(shade)});
            // Only the plain canvas gets the black layer; the shaded one was dimmed while it was
            // drawn. Shapes overwrite each other, so a pixel keeps the last color written and is
            // dimmed once either way.
            blend(a, black, 0, 0);
            for (int y = 0; y < 40; ++y) {
                // Whole words are compared, so the top byte has to agree as well as the colors.
                for (int x = 0; x < 48; ++x) ASSERT_EQ(a.row(y)[x], b.row(y)[x]) << "at " << x << "," << y;
            }
        }
    }
}

}  // namespace
