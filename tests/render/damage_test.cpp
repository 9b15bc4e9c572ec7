// What a frame repaints, and when it repaints the whole screen.
#include "render/damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace render;
using namespace pixels;

namespace {

// Turns the rectangles into text in list order, so a comparison against a string checks their
// order as well as their place and size. An empty list gives an empty string.
std::string show(std::span<const PixelRect> rects) {
    std::string out;
    for (const PixelRect& r : rects) {
        out += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
               std::to_string(r.h) + ")";
    }
    return out;
}

TEST(Damage, RectanglesAreCutToTheScreenAndOverlapsJoined) {
    struct Case {
        const char* what;
        std::vector<PixelRect> added;
        const char* merged;
    };
    // The screen is 100 x 50. The first edge case spans x -3 to 6 and y -2 to 7, so 7 x 8 pixels
    // remain. Rectangles that meet at x = 10 share no pixel and stay two. In the last case the
    // third rectangle spans x 8 to 32: joined with the first it reaches x 32, which now meets the
    // second one at x 30, so a single pass over the pairs would not be enough.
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
        Damage d;
        d.begin(100, 50);
        for (const PixelRect& r : c.added) d.mark(r);
        d.merge();
        EXPECT_FALSE(d.whole());
        EXPECT_EQ(show(d.rects()), c.merged);
    }
}

TEST(Damage, ApartRectanglesInsideAMergedOneAreLeftOut) {
    Damage d;
    d.begin(100, 50);
    d.mark({10, 10, 30, 20});
    d.merge();
    d.mark_apart({12, 12, 5, 5});    // inside
    d.mark_apart({35, 25, 10, 10});  // crossing the edge: kept, painted twice
    d.mark_apart({60, 5, 4, 4});     // elsewhere
    EXPECT_EQ(show(d.rects()), "(10,10 30x20)(35,25 10x10)(60,5 4x4)");
    // The area is a sum over the regions, not a count of distinct pixels: the 5 x 5 pixels that
    // the second region shares with the merged one are counted twice in 600 + 100 + 16.
    EXPECT_EQ(d.area(), 30 * 20 + 100 + 16);
}

TEST(Damage, TooManyRectanglesMeanTheWholeScreen) {
    Damage d;
    d.begin(4000, 10);
    // The loop runs CAPACITY + 1 times, one more than fits. A step of 3 with a width of 2 leaves a
    // free column between neighbors, so none lies inside another. The last one starts at CAPACITY
    // * 3, which has to stay below the screen width of 4000.
    for (std::size_t i = 0; i <= Damage::CAPACITY; ++i) d.mark_apart({static_cast<int>(i) * 3, 0, 2, 2});
    EXPECT_TRUE(d.whole());
    EXPECT_EQ(show(d.rects()), "(0,0 4000x10)");
    EXPECT_EQ(d.reason(), Damage::Reason::Overflow);
    d.begin(4000, 10);
    d.mark_whole(Damage::Reason::ScreenState);
    EXPECT_TRUE(d.whole());
    // The whole-screen mark belongs to the frame that ends here, so the next begin with the same
    // size starts with an empty list.
    d.end();
    d.begin(4000, 10);
    EXPECT_FALSE(d.whole());
    EXPECT_TRUE(d.rects().empty());
}

// Whichever frame a whole-screen mark falls to, it makes that frame whole
// and no other, with the first reason given.
TEST(Damage, AWholeMarkGoesToTheOpenFrameOrTheNext) {
    using Reason = Damage::Reason;
    // Says where in the run of frames the mark is made. Resized makes no mark: it passes another
    // height to begin, which has to have the same effect.
    enum class When { BeforeBegin, WhileOpen, AfterEnd, Resized, Never };
    struct Case {
        const char* what;
        When when;
        Reason first, second;  // the two frames' reasons
    };
    const Case cases[] = {
        {"a stall before the frame", When::BeforeBegin, Reason::Stall, Reason::None},
        {"a new screen state while drawing", When::WhileOpen, Reason::ScreenState, Reason::None},
        {"an expose after the present", When::AfterEnd, Reason::None, Reason::Window},
        {"a screen of another size", When::Resized, Reason::None, Reason::Window},
        {"nothing", When::Never, Reason::None, Reason::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Damage d;
        // An empty frame runs first, so the BeforeBegin marks fall between two frames, after an
        // end and before the next begin.
        d.begin(100, 50);
        d.end();
        if (c.when == When::BeforeBegin) {
            d.mark_whole(Reason::Stall);
            // A second reason for the same frame: the case expects Stall, so a later mark must not
            // replace the first.
            d.mark_whole(Reason::Window);
        }
        d.begin(100, 50);
        if (c.when == When::WhileOpen) d.mark_whole(Reason::ScreenState);
        // Marked in each case: a whole frame has to swallow it and still list the screen as its
        // one rectangle. No merge is called here, and an ordinary frame lists the rectangle all
        // the same.
        d.mark({1, 2, 3, 4});
        EXPECT_EQ(d.reason(), c.first);
        EXPECT_EQ(show(d.rects()), c.first == Reason::None ? "(1,2 3x4)" : "(0,0 100x50)");
        d.end();
        if (c.when == When::AfterEnd) d.mark_whole(Reason::Window);
        d.begin(100, c.when == When::Resized ? 60 : 50);
        EXPECT_EQ(d.reason(), c.second);
        d.end();
        // The third frame repeats the size of the second, because another change of size would
        // itself make the frame whole.
        d.begin(100, c.when == When::Resized ? 60 : 50);
        EXPECT_FALSE(d.whole()) << "a mark lasts one frame";
    }
}

// Scattered squares, as a burst of confetti gives: the regions cover every
// pixel of them, share none with one another, and stay close to the
// squares' own area; a region a merged one holds is left out.
TEST(Damage, ScatteredSquaresAreCoveredOnceAndTightly) {
    struct Case {
        const char* what;
        std::vector<PixelRect> squares;
        long long at_most;  // pixels the regions may cover
    };
    std::vector<PixelRect> burst;
    // The products wrap around, which spreads the squares without a random source. x stays below
    // 1900 and y below 530, so the squares are wholly on the screen, also after the shift below.
    for (int i = 0; i < 200; ++i) burst.push_back({(i * 97) % 1900, 30 + (i * 53) % 500, 6, 8});
    std::vector<PixelRect> moved = burst;
    for (PixelRect& r : moved) r = {r.x + 3, r.y + 2, r.w, r.h};
    std::vector<PixelRect> both = burst;
    both.insert(both.end(), moved.begin(), moved.end());
    // The limits are worked out from the squares. A square moved by (3, 2) fits with its old place
    // into 9 x 10 pixels. The one at (-3, 1075) keeps 3 columns and 5 rows on the screen. The
    // burst allows 9 x 10 pixels for each of the 200 pairs, plus JOIN_SLACK for each pair.
    const Case cases[] = {
        {"one square inside a cell", {{40, 40, 6, 8}}, 48},
        {"one square across four cells", {{29, 29, 6, 8}}, 48},
        {"two touching squares", {{10, 10, 6, 8}, {16, 10, 6, 8}}, 96},
        {"a square moved a little", {{100, 100, 6, 8}, {103, 102, 6, 8}}, 9 * 10},
        {"off the screen in part", {{-3, 1075, 6, 8}}, 3 * 5},
        {"a burst, old and new places", both, 200 * 9 * 10 + 200 * Damage::JOIN_SLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Damage d;
        d.begin(1920, 1080);
        d.merge();
        d.scatter(c.squares);
        d.mark_scattered();
        const auto rects = d.rects();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                EXPECT_FALSE(rects[i].overlaps(rects[j])) << show(rects);
            }
        }
        for (const PixelRect& sq : c.squares) {
            for (int y = std::max(sq.y, 0); y < std::min(sq.y + sq.h, 1080); ++y) {
                for (int x = std::max(sq.x, 0); x < std::min(sq.x + sq.w, 1920); ++x) {
                    int covered = 0;
                    // Adds one for each region that holds the pixel. Asking for exactly 1 finds
                    // both a gap and a pixel painted twice.
                    for (const PixelRect& r : rects) covered += x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                    ASSERT_EQ(covered, 1) << "pixel (" << x << ", " << y << ") in " << show(rects);
                }
            }
        }
        EXPECT_LE(d.area(), c.at_most) << show(rects);
    }
    // Inside a merged region the scattered boxes add nothing.
    Damage d;
    d.begin(1920, 1080);
    d.mark({0, 0, 200, 200});
    d.merge();
    const PixelRect inside[] = {{10, 10, 6, 8}};
    d.scatter(inside);
    d.mark_scattered();
    EXPECT_EQ(show(d.rects()), "(0,0 200x200)");
}

}  // namespace
