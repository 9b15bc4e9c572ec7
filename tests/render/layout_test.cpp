#include "render/layout.h"

#include <gtest/gtest.h>

#include "world/world_constants.h"

using namespace render;
using namespace world;

namespace {

struct LayoutCase {
    int width, height;
    int tile_size, maze_w, maze_h, offset_x, offset_y;
};

// The offsets of the smallest desktop are negative: the maze overflows, and
// the halving rounds toward negative infinity.
constexpr LayoutCase LAYOUTS[] = {
    {1920, 1080, 43, 1204, 903, 358, 108},
    {1280, 1024, 40, 1120, 840, 80, 112},
    {640, 480, 16, 448, 336, 96, 92},
    {321, 241, 16, 448, 336, -64, -28},
};

TEST(Layout, FitsTheMazeToEachDesktop) {
    for (const LayoutCase& c : LAYOUTS) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Layout l = Layout::fit(c.width, c.height, COLS, ROWS);
        EXPECT_EQ(l.tile_size, c.tile_size);
        EXPECT_EQ(l.maze_w, c.maze_w);
        EXPECT_EQ(l.maze_h, c.maze_h);
        EXPECT_EQ(l.offset_x, c.offset_x);
        EXPECT_EQ(l.offset_y, c.offset_y);
    }
}

struct PixCase {
    int width, height;
    double tx, ty;
    int x, y;
};

constexpr PixCase PIXELS[] = {
    {1920, 1080, 14.5, 18.5, 981, 903},  // 981.5 and 903.5 truncated
    {1920, 1080, 0, 0, 358, 108},       {1920, 1080, 14, 10, 960, 538},
    {321, 241, 0.3, 0.3, -59, -23},  // -59.2 and -23.2 truncated toward zero
    {321, 241, -1.0, 0, -80, -28},
};

TEST(Layout, TileToPixTruncatesTowardZero) {
    for (const PixCase& c : PIXELS) {
        SCOPED_TRACE(testing::Message() << c.tx << "," << c.ty << " on " << c.width << "x" << c.height);
        auto [x, y] = Layout::fit(c.width, c.height, COLS, ROWS).tile_to_pix(c.tx, c.ty);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

}  // namespace

namespace {

// A ghost can drift away from the grid for as long as play lasts; its pixel
// must stay a valid int, far off every screen.
TEST(Layout, TileToPixOfAFarAwayPositionStaysOffScreen) {
    Layout l = Layout::fit(1920, 1080, COLS, ROWS);
    auto [x, y] = l.tile_to_pix(1e12, -1e12);
    EXPECT_GT(x, 1 << 20);
    EXPECT_LT(y, -(1 << 20));
}

}  // namespace
