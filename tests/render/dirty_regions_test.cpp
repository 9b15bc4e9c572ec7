// The list of regions a frame repaints.
#include "render/dirty_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace render;
using namespace pixels;

namespace {

// Writes the rectangles in list order, so the expected strings fix the order of the regions too.
std::string show(std::span<const PixelRect> rects) {
    std::string out;
    for (const PixelRect& r : rects) {
        out += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
               std::to_string(r.h) + ")";
    }
    return out;
}

TEST(DirtyRegions, RectanglesAreCutToTheScreenAndOverlapsJoined) {
    struct Case {
        const char* what;
        std::vector<PixelRect> added;
        const char* merged;
    };
    // Rectangles are half open: one ending at x = 10 and one starting there do not overlap. {95,
    // 45, 10, 10} keeps 5 x 5 pixels on the 100 x 50 screen. In the last case the long rectangle
    // links the two outer ones, which do not touch each other, and the result is their common
    // bounding box, 40 x 10.
    const Case cases[] = {
        {"nothing", {}, ""},
        {"empty and outside ones dropped", {{5, 5, 0, 4}, {-20, 3, 10, 10}, {100, 0, 5, 5}}, ""},
        {"cut at the edges", {{-3, -2, 10, 10}, {95, 45, 10, 10}}, "(0,0 7x8)(95,45 5x5)"},
        {"apart stays apart", {{0, 0, 10, 10}, {10, 0, 10, 10}}, "(0,0 10x10)(10,0 10x10)"},
        {"overlapping joined", {{0, 0, 10, 10}, {5, 5, 10, 10}}, "(0,0 15x15)"},
        {"a join that meets a third joins it too", {{0, 0, 10, 10}, {30, 0, 10, 10}, {8, 2, 25, 3}}, "(0,0 40x10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirtyRegions d;
        d.reset(100, 50);
        for (const PixelRect& r : c.added) d.add(r);
        d.merge();
        EXPECT_FALSE(d.whole());
        EXPECT_EQ(show(d.rects()), c.merged);
    }
}

TEST(DirtyRegions, ApartRectanglesInsideAMergedOneAreLeftOut) {
    DirtyRegions d;
    d.reset(100, 50);
    d.add({10, 10, 30, 20});
    d.merge();
    d.add_apart({12, 12, 5, 5});    // inside
    d.add_apart({35, 25, 10, 10});  // crossing the edge: kept, painted twice
    d.add_apart({60, 5, 4, 4});     // elsewhere
    EXPECT_EQ(show(d.rects()), "(10,10 30x20)(35,25 10x10)(60,5 4x4)");
    // 600 + 100 + 16 = 716. The corner shared by the first two regions, x 35 to 39 and y 25 to 29,
    // counts in both.
    EXPECT_EQ(d.area(), 30 * 20 + 100 + 16);
}

TEST(DirtyRegions, TooManyRectanglesMeanTheWholeScreen) {
    DirtyRegions d;
    d.reset(4000, 10);
    // One rectangle more than CAPACITY, because of the <=. They lie one free column apart, so the
    // count cannot shrink by one holding another, and they fit the screen as long as CAPACITY * 3
    // is below 4000.
    for (std::size_t i = 0; i <= DirtyRegions::CAPACITY; ++i) d.add_apart({static_cast<int>(i) * 3, 0, 2, 2});
    EXPECT_TRUE(d.whole());
    EXPECT_EQ(show(d.rects()), "(0,0 4000x10)");
    d.reset(4000, 10);
    d.add_all();
    EXPECT_TRUE(d.whole());
    // A reset is enough to leave the whole-screen state: the list is empty again and add_all has
    // no effect on what follows.
    d.reset(4000, 10);
    EXPECT_FALSE(d.whole());
    EXPECT_TRUE(d.rects().empty());
}

// Scattered squares, as a burst of confetti gives: the regions cover every
// pixel of them, share none with one another, and stay close to the
// squares' own area; a region a merged one holds is left out.
TEST(DirtyRegions, ScatteredSquaresAreCoveredOnceAndTightly) {
    struct Case {
        const char* what;
        std::vector<PixelRect> squares;
        long long at_most;  // pixels the regions may cover
    };
    std::vector<PixelRect> burst;
    // A fixed pattern instead of random numbers, so a failure repeats exactly. The remainders keep
    // the 6 x 8 squares inside the 1920 x 1080 screen.
    for (int i = 0; i < 200; ++i) burst.push_back({(i * 97) % 1900, 30 + (i * 53) % 500, 6, 8});
    std::vector<PixelRect> moved = burst;
    for (PixelRect& r : moved) r = {r.x + 3, r.y + 2, r.w, r.h};
    // Old and new places go in as one list, with the new ones after all the old ones, so a square
    // and its moved copy are 200 entries apart and have to be paired by place, not by order.
    std::vector<PixelRect> both = burst;
    both.insert(both.end(), moved.begin(), moved.end());
    // A lone square may cost no more than its own 48 pixels, even at (29, 29), where the case
    // expects it to cross cells: the pieces must not grow to cell size. Only the burst is given
    // JOIN_SLACK, once for each of the 200 squares.
    const Case cases[] = {
        {"one square inside a cell", {{40, 40, 6, 8}}, 48},
        {"one square across four cells", {{29, 29, 6, 8}}, 48},
        {"two touching squares", {{10, 10, 6, 8}, {16, 10, 6, 8}}, 96},
        {"a square moved a little", {{100, 100, 6, 8}, {103, 102, 6, 8}}, 9 * 10},
        {"off the screen in part", {{-3, 1075, 6, 8}}, 3 * 5},
        {"a burst, old and new places", both, 200 * 9 * 10 + 200 * DirtyRegions::JOIN_SLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirtyRegions d;
        d.reset(1920, 1080);
        // Nothing was added before this, so the regions checked below come from the squares alone.
        d.merge();
        d.scatter(c.squares);
        d.add_scattered();
        const auto rects = d.rects();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                EXPECT_FALSE(DirtyRegions::overlap(rects[i], rects[j])) << show(rects);
            }
        }
        for (const PixelRect& sq : c.squares) {
            // The loops are cut to the screen because the parts of a square beyond it have no
            // pixels to cover.
            for (int y = std::max(sq.y, 0); y < std::min(sq.y + sq.h, 1080); ++y) {
                for (int x = std::max(sq.x, 0); x < std::min(sq.x + sq.w, 1920); ++x) {
                    int covered = 0;
                    for (const PixelRect& r : rects) covered += x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                    // A fatal check: it leaves the test at the first bad pixel instead of
                    // reporting thousands.
                    ASSERT_EQ(covered, 1) << "pixel (" << x << ", " << y << ") in " << show(rects);
                }
            }
        }
        EXPECT_LE(d.area(), c.at_most) << show(rects);
    }
    // Inside a merged region the scattered boxes add nothing.
    DirtyRegions d;
    d.reset(1920, 1080);
    d.add({0, 0, 200, 200});
    d.merge();
    const PixelRect inside[] = {{10, 10, 6, 8}};
    d.scatter(inside);
    d.add_scattered();
    EXPECT_EQ(show(d.rects()), "(0,0 200x200)");
}

}  // namespace
