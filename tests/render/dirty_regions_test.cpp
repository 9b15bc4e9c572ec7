// The list of regions a frame repaints.
#include "render/dirty_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace render;
using namespace platform;

namespace {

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
    EXPECT_EQ(d.area(), 30 * 20 + 100 + 16);
}

TEST(DirtyRegions, TooManyRectanglesMeanTheWholeScreen) {
    DirtyRegions d;
    d.reset(4000, 10);
    for (std::size_t i = 0; i <= DirtyRegions::CAPACITY; ++i) d.add_apart({static_cast<int>(i) * 3, 0, 2, 2});
    EXPECT_TRUE(d.whole());
    EXPECT_EQ(show(d.rects()), "(0,0 4000x10)");
    d.reset(4000, 10);
    d.add_all();
    EXPECT_TRUE(d.whole());
    d.reset(4000, 10);
    EXPECT_FALSE(d.whole());
    EXPECT_TRUE(d.rects().empty());
}

}  // namespace
