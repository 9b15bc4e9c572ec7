/*
 * Checks the drawn maze on in-memory screens: by single pixels worked out by hand, by replaying
 * the random draws, and by comparing whole pictures. Board supplies the layout, the grid and the
 * two cheesecake sets, which go to draw_maze in one call, or to MazeSprinkles::roll and then to
 * draw_maze_part for one clipped piece after another. The ways of drawing have to agree in the
 * pixels and in how many random values they take. Tests therefore start generators from the same
 * state and compare the next value of each afterwards. The fixed pixel numbers hold for tile size
 * 43 and the maze origin (358, 108).
 */
#include "render/maze_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/layout.h"
#include "support/allocation_counter.h"
#include "support/screen_buffer.h"
#include "vocab/palette.h"
#include "world/grid.h"
#include "world/tile_set.h"
#include "world/world_constants.h"

using namespace render;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

// The full board of the standard maze on a screen, by default 1920 × 1080:
// tile size 43, maze origin (358, 108).
struct Board {
    // The later tests unpack a Board with a structured binding as layout, grid, pellets, power. It
    // goes by position, so adding, removing or reordering fields here breaks or silently swaps
    // those names.
    Layout layout;
    Grid grid = make_maze(COLS, ROWS);
    TileSet pellets;
    TileSet power;

    // The grid is built by its member initializer before this body runs, so fill_pellets already
    // has the finished maze to read.
    explicit Board(int width = 1920, int height = 1080) : layout(Layout::fit(width, height, COLS, ROWS)) {
        fill_pellets(grid, pellets, power);
    }
};

// Sprinkles may also be orange or yellow, but the base and the cake have these colors too, so only
// the other three prove that a sprinkle was drawn.
bool is_sprinkle_only_color(Rgb c) { return c == palette::WHITE || c == palette::HOT_PINK || c == palette::LILAC; }

struct PixelCase {
    int x, y;
    Rgb color;
    const char* what;
};

// Goes on after a wrong pixel, so one run shows the whole pattern of a shifted or resized shape.
void expect_pixels(const Screen& s, const std::vector<PixelCase>& cases) {
    for (const PixelCase& c : cases) {
        Rgb got = s.at(c.x, c.y);
        EXPECT_EQ(got, c.color) << c.what << " at (" << c.x << ", " << c.y << "): got " << int(got.r) << ","
                                << int(got.g) << "," << int(got.b);
    }
}

// Fixes the numbers that the pixel tables and the 358 + x * 43 sums in the other tests build on.
// If this test fails, look at it first.
TEST(MazeView, LayoutOnA1920By1080ScreenAtTileSize43) {
    Board b;
    ASSERT_EQ(b.layout.tile_size, 43);
    ASSERT_EQ(b.layout.offset_x, 358);
    ASSERT_EQ(b.layout.offset_y, 108);
}

TEST(MazeView, WallSquareWithItsHighlightTwoPixelsInside) {
    Board b;
    Screen s(1920, 1080);
    Random rng(1);
    draw_maze(s.canvas, b.grid, b.pellets, b.power, b.layout, rng);
    // The outline is one pixel wide and runs from 360 to 398, two pixels inside the square's 358
    // to 400. Probes on it and on both sides of it catch a line that is too thick, too thin or
    // shifted.
    const Rgb W = palette::WALL, H = palette::WALL_HIGHLIGHT, BG = palette::BG;
    // Tile (0, 0): square (358, 108, 43, 43), outline (360, 110, 39, 39).
    expect_pixels(s, {
                         {360, 110, H, "outline top-left"},     {398, 110, H, "outline top-right"},
                         {360, 148, H, "outline bottom-left"},  {398, 148, H, "outline bottom-right"},
                         {379, 110, H, "outline top"},          {379, 148, H, "outline bottom"},
                         {360, 129, H, "outline left"},         {398, 129, H, "outline right"},
                         {361, 111, W, "just inside top-left"}, {397, 147, W, "just inside bottom-right"},
                         {379, 111, W, "just inside top"},      {379, 147, W, "just inside bottom"},
                         {361, 129, W, "just inside left"},     {397, 129, W, "just inside right"},
                         {379, 109, W, "just outside top"},     {379, 149, W, "just outside bottom"},
                         {359, 129, W, "just outside left"},    {399, 129, W, "just outside right"},
                         {358, 108, W, "square top-left"},      {400, 150, W, "square bottom-right"},
                         {357, 108, BG, "left of the maze"},    {358, 107, BG, "above the maze"},
                     });
}

TEST(MazeView, EveryMazePixelIsWallOrFloorAndTheMarginIsBackground) {
    Board b;
    // With both sets empty no cheesecake is drawn, which leaves walls, floor and margin as the
    // only things to tell apart.
    TileSet none;
    Screen s(1920, 1080);
    Random rng(1);
    draw_maze(s.canvas, b.grid, none, none, b.layout, rng);
    const Layout& l = b.layout;
    // Steps of 7 and 5 share no factor with 43, so over the width and height of the maze the
    // samples fall on every row and column within a tile, without reading each pixel.
    for (int y = 0; y < 1080; y += 7) {
        for (int x = 0; x < 1920; x += 5) {
            const bool inside =
                x >= l.offset_x && x < l.offset_x + l.maze_w && y >= l.offset_y && y < l.offset_y + l.maze_h;
            const Rgb c = s.at(x, y);
            // The margin has to be sorted out before the division below. Integer division
            // truncates toward zero, so x = 357 would give -1 / 43 = 0 and count as part of the
            // first column.
            if (!inside) {
                ASSERT_EQ(c, palette::BG) << x << "," << y;
                continue;
            }
            const Tile t{(x - l.offset_x) / l.tile_size, (y - l.offset_y) / l.tile_size};
            if (b.grid.is_wall(t))
                ASSERT_TRUE(c == palette::WALL || c == palette::WALL_HIGHLIGHT) << x << "," << y;
            else
                ASSERT_EQ(c, palette::FLOOR) << x << "," << y;
        }
    }
}

TEST(MazeView, SmallCheesecakeAtTileSize43HasNoSprinkles) {
    Board b;
    Screen s(1920, 1080);
    Random rng(7);
    // The empty set for the mega ones leaves only small cheesecakes. Their size is 43 * 0.28 =
    // 12.04, half of which is cut to r = 6. Tile (1, 1) starts at (401, 151), and adding 21 gives
    // the center (422, 172).
    draw_maze(s.canvas, b.grid, b.pellets, TileSet{}, b.layout, rng);
    // Tile (1, 1): center (422, 172), r = 6.
    expect_pixels(s, {
                         {401, 151, palette::FLOOR, "floor corner"},
                         {443, 193, palette::FLOOR, "floor corner"},
                         {422, 178, palette::ORANGE, "base bottom row"},
                         {416, 172, palette::ORANGE, "base left edge"},
                         {422, 176, palette::YELLOW, "cake below the icing"},
                         {422, 172, palette::PINK, "icing at the center"},
                         {422, 173, palette::PINK, "icing bottom row"},
                         {422, 169, palette::RED, "cherry center"},
                         {422, 167, palette::RED, "cherry top"},
                         {416, 175, palette::BLACK, "shadow beside the base"},
                         {416, 176, palette::BLACK, "shadow beside the base"},
                         {422, 179, palette::FLOOR, "below the base"},
                     });
    // Goes over the whole 43 x 43 tile, since a stray sprinkle could miss the few pixels probed
    // above.
    for (int y = 151; y < 194; ++y)
        for (int x = 401; x < 444; ++x) ASSERT_FALSE(is_sprinkle_only_color(s.at(x, y))) << x << "," << y;
}

TEST(MazeView, SmallCheesecakesAtTileSize43DrawNothingFromTheRandomSource) {
    Board b;
    Screen s(1920, 1080);
    Random rng(7);
    // A copy carries the same state. If drawing takes no value, both give the same next number,
    // and over a range this wide an accidental match is very unlikely.
    Random untouched = rng;
    draw_maze(s.canvas, b.grid, b.pellets, TileSet{}, b.layout, rng);
    EXPECT_EQ(rng.integer(0, 1 << 30), untouched.integer(0, 1 << 30));
}

TEST(MazeView, MegaCheesecakeAtTileSize43) {
    Board b;
    Screen s(1920, 1080);
    Random rng(3);
    // The box in the next comment comes from the sprinkle ranges: x starts at 465 - 12 + 4 = 457
    // up to 473 and is 2 wide, y starts at 205 up to 223 and is 4 high. The two cherry pixels do
    // lie within it; they hold for any seed because the cherry is drawn over the sprinkles.
    draw_maze(s.canvas, b.grid, b.pellets, b.power, b.layout, rng);
    // Tile (2, 2): center (465, 215), r = 12; sprinkles may land anywhere in
    // x 457..474, y 205..226, so the pixels below lie outside that box.
    expect_pixels(s, {
                         {465, 227, palette::ORANGE, "base bottom row"},
                         {453, 215, palette::ORANGE, "base left edge"},
                         {477, 215, palette::ORANGE, "base right edge"},
                         {455, 214, palette::YELLOW, "cake left of the icing"},
                         {475, 214, palette::YELLOW, "cake right of the icing"},
                         {456, 214, palette::PINK, "icing left edge"},
                         {465, 209, palette::RED, "cherry center"},
                         {465, 207, palette::RED, "cherry top"},
                         {455, 225, palette::BLACK, "shadow below the base"},
                         {456, 225, palette::BLACK, "shadow below the base"},
                         {454, 224, palette::BLACK, "shadow below the base"},
                         {453, 224, palette::FLOOR, "left of the shadow"},
                         {475, 224, palette::BLACK, "shadow below the base"},
                         {465, 228, palette::FLOOR, "below the base"},
                     });
}

TEST(MazeView, MegaSprinklesFollowTheDrawOrderAndLieOverTheIcing) {
    Screen s(100, 100);
    fill(s.canvas, palette::FLOOR);
    Random rng(11);
    // Copied before drawing, so it can repeat the draws that draw_cheesecake is about to take from
    // rng.
    Random replay = rng;
    const int cx = 50, cy = 50, r = 12;
    // 43 * 0.6 = 25.8 is the size of a mega cheesecake at tile size 43; half of it, cut to a whole
    // number, is the r = 12 used above.
    draw_cheesecake(s.canvas, cx, cy, 43 * 0.6, true, rng);

    const Rgb colors[5] = {palette::WHITE, palette::HOT_PINK, palette::LILAC, palette::ORANGE, palette::YELLOW};
    struct Sprinkle {
        int x, y;
        Rgb color;
    };
    std::vector<Sprinkle> expected;
    // The replay depends on the exact order, which is x, then y, then color, one sprinkle after
    // another. Drawing the color first, or taking all positions before the colors, would change
    // each later value, so such a change in the drawing has to be made here too.
    for (int i = 0; i < 14; ++i) {
        const int sx = replay.integer(cx - r + 4, cx + r - 4);
        const int sy = replay.integer(cy - r + 2, cy + r - 4);
        const Rgb color = colors[replay.index(5)];
        expected.push_back({sx, sy, color});
    }
    // The pixels alone would not reveal an extra draw whose result is not used, but it would
    // change the random values of whatever is drawn next.
    EXPECT_EQ(rng.integer(0, 1 << 30), replay.integer(0, 1 << 30)) << "exactly 14 × 3 draws";

    // Each sprinkle shows where no later sprinkle and not the cherry covers it.
    auto in_cherry = [&](int x, int y) { return (x - cx) * (x - cx) + (y - (cy - 6)) * (y - (cy - 6)) <= 6; };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        for (int y = expected[i].y; y < expected[i].y + 4; ++y) {
            for (int x = expected[i].x; x < expected[i].x + 2; ++x) {
                // The cherry is a disc around (50, 44) that takes in squared distances up to 6:
                // (52, 45) with 4 + 1 = 5 belongs to it, (52, 46) with 4 + 4 = 8 does not.
                bool covered = in_cherry(x, y);
                // Later sprinkles lie over earlier ones, so only those with a higher index can
                // hide this pixel.
                for (std::size_t j = i + 1; j < expected.size() && !covered; ++j)
                    covered =
                        x >= expected[j].x && x < expected[j].x + 2 && y >= expected[j].y && y < expected[j].y + 4;
                if (!covered) {
                    EXPECT_EQ(s.at(x, y), expected[i].color) << "sprinkle " << i << " at " << x << "," << y;
                }
            }
        }
    }
}

// Whether sprinkles are drawn depends on r alone. The base's bottom row at
// cy + r shows the radius: 50 × 0.28 is slightly above 14, so r is 7 there.
struct SprinkleCase {
    int tile_size;
    // The expected radius of each kind: half of tile_size * 0.28 or tile_size * 0.6, cut to a
    // whole number.
    int small_r, mega_r;
    bool small_sprinkles, mega_sprinkles;
};

// The rows stand on both sides of the limit, which is r = 7. For mega ones 23 * 0.6 = 13.8 gives 6
// and no sprinkles, while 24 * 0.6 = 14.4 gives 7 and sprinkles. For small ones the same step lies
// between 49 and 50.
constexpr SprinkleCase SPRINKLE_TABLE[] = {
    {16, 2, 4, false, false}, {23, 3, 6, false, false}, {24, 3, 7, false, true}, {29, 4, 8, false, true},
    {43, 6, 12, false, true}, {49, 6, 14, false, true}, {50, 7, 15, true, true}, {62, 8, 18, true, true},
};

TEST(MazeView, SprinkleCountsFollowTheRadius) {
    const Rgb colors[5] = {palette::WHITE, palette::HOT_PINK, palette::LILAC, palette::ORANGE, palette::YELLOW};
    for (const SprinkleCase& c : SPRINKLE_TABLE) {
        for (bool mega : {false, true}) {
            SCOPED_TRACE(testing::Message() << "tile_size " << c.tile_size << (mega ? " mega" : " small"));
            const int r = mega ? c.mega_r : c.small_r;
            // A mega cheesecake gets 14 sprinkles and a small one 6, or none at all below the
            // limit; the number does not grow with the radius.
            const int count = (mega ? c.mega_sprinkles : c.small_sprinkles) ? (mega ? 14 : 6) : 0;
            Screen s(100, 100);
            fill(s.canvas, palette::FLOOR);
            Random rng(c.tile_size);
            Random replay = rng;
            const int cx = 50, cy = 50;
            draw_cheesecake(s.canvas, cx, cy, c.tile_size * (mega ? 0.6 : 0.28), mega, rng);
            // The values are thrown away: this only moves the replay on by three draws for each
            // expected sprinkle. With a count of 0 it stays where drawing began.
            for (int i = 0; i < count; ++i) {
                replay.integer(cx - r + 4, cx + r - 4);
                replay.integer(cy - r + 2, cy + r - 4);
                (void)colors[replay.index(5)];
            }
            EXPECT_EQ(rng.integer(0, 1 << 30), replay.integer(0, 1 << 30)) << "expected " << count << " sprinkles";
            // This pixel and the one below it fix r from both sides. Sprinkles cannot hide it: the
            // lowest start at cy + r - 4 and are 4 high, so they end at cy + r - 1.
            EXPECT_EQ(s.at(cx, cy + r), palette::ORANGE) << "base bottom row";
            EXPECT_EQ(s.at(cx, cy + r + 1), palette::FLOOR) << "below the base";
        }
    }
}

TEST(MazeView, EatenTileShowsOnlyFloor) {
    Board b;
    // Tile (3, 1) is '.' and tile (2, 18) is 'O' in the grid; both eaten.
    ASSERT_EQ(b.grid.cell({3, 1}), '.');
    ASSERT_EQ(b.grid.cell({2, 18}), 'O');
    // Only the sets change while the grid keeps its '.' and 'O', so the test fails if cheesecakes
    // are drawn from the grid's letters instead of from what is left to eat.
    b.pellets.erase({3, 1});
    b.power.erase({2, 18});
    Screen s(1920, 1080);
    Random rng(5);
    draw_maze(s.canvas, b.grid, b.pellets, b.power, b.layout, rng);
    // Each tile is read in full, so a leftover crumb, shadow or sprinkle is found wherever it
    // lies.
    for (Tile t : {Tile{3, 1}, Tile{2, 18}}) {
        const int tx = 358 + t.x * 43, ty = 108 + t.y * 43;
        for (int y = ty; y < ty + 43; ++y)
            for (int x = tx; x < tx + 43; ++x) ASSERT_EQ(s.at(x, y), palette::FLOOR) << x << "," << y;
    }
}

TEST(MazeView, FramesFromDifferentSeedsDifferOnlyInMegaSprinkles) {
    Board b;
    Screen one(1920, 1080), two(1920, 1080);
    Random a(1), c(2);
    draw_maze(one.canvas, b.grid, b.pellets, b.power, b.layout, a);
    draw_maze(two.canvas, b.grid, b.pellets, b.power, b.layout, c);
    // The sprinkle box of a mega cheesecake centered on (cx, cy) with r = 12.
    auto in_sprinkle_box = [&](int x, int y) {
        // The four tiles with a mega cheesecake on the standard board. Adding 21, half of 43, to a
        // tile's corner gives its center.
        for (Tile t : {Tile{2, 2}, Tile{25, 2}, Tile{2, 18}, Tile{25, 18}}) {
            const int cx = 358 + t.x * 43 + 21, cy = 108 + t.y * 43 + 21;
            // With r = 12 a sprinkle starts between cx - 8 and cx + 8 and covers one more column,
            // hence cx + 9. Downward it starts between cy - 10 and cy + 8 and covers three more
            // rows, hence cy + 11.
            if (x >= cx - 8 && x <= cx + 9 && y >= cy - 10 && y <= cy + 11) return true;
        }
        return false;
    };
    int differing = 0;
    for (int y = 0; y < 1080; ++y) {
        for (int x = 0; x < 1920; ++x) {
            if (one.at(x, y) == two.at(x, y)) continue;
            ++differing;
            ASSERT_TRUE(in_sprinkle_box(x, y)) << x << "," << y;
        }
    }
    // Without this the test would also pass if no sprinkles were drawn or if the seed had no
    // effect.
    EXPECT_GT(differing, 0);
}

TEST(MazeView, DrawingAFrameAllocatesNothing) {
    Board b;
    Screen s(1920, 1080);
    Random rng(4);
    // Board, screen and generator are made outside the counted call, so what they allocate does
    // not count. The mega cheesecakes are included, so placing sprinkles must get by without the
    // heap as well.
    EXPECT_EQ(allocations_in([&] { draw_maze(s.canvas, b.grid, b.pellets, b.power, b.layout, rng); }), 0);
}

}  // namespace

namespace {

// Compares pixel by pixel over the size of a, so b has to be at least that large. It reports the
// first difference with its place and stops, because a shifted picture would otherwise give a
// flood of messages; the caller's EXPECT_TRUE fails as well.
bool same_pixels(const Screen& a, const Screen& b) {
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                ADD_FAILURE() << "first difference at (" << x << ", " << y << ")";
                return false;
            }
        }
    }
    return true;
}

// The maze fills only around its squares; over any old picture it gives what
// a whole-screen fill under it gives, with the same random draws.
TEST(MazeView, FillingAroundTheSquaresLeavesNoOldPixel) {
    // The sizes differ in the margin around the maze. At 321 x 241 the maze is larger than the
    // screen and its offsets are negative, so there is no margin and squares are cut at the edges.
    const Size sizes[] = {{1920, 1080}, {1600, 1210}, {640, 480}, {321, 241}, {3840, 2160}};
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Board board(size.width, size.height);
        // References into the Board, named in the order its fields are declared.
        auto& [layout, grid, pellets, power] = board;
        // Stands for an old picture. A pixel that draw_maze leaves out keeps this color here,
        // while the plain screen shows the background there, so the comparison finds it.
        Screen stale(size.width, size.height, {201, 7, 99});
        Screen plain(size.width, size.height, {0, 0, 0});
        // Equal seeds give both drawings the same sprinkles, so a difference in the pictures can
        // only come from the filling.
        Random a(99), b(99);
        draw_maze(stale.canvas, grid, pellets, power, layout, a);
        fill(plain.canvas, palette::BG);
        draw_maze(plain.canvas, grid, pellets, power, layout, b);
        EXPECT_TRUE(same_pixels(stale, plain));
        EXPECT_EQ(a.integer(0, 1 << 30), b.integer(0, 1 << 30)) << "the random draws differ";
    }
}

// A part of the maze drawn with a frame's sprinkles is, inside its clip,
// what the whole maze drew with the same draws.
TEST(MazeView, APartWithRolledSprinklesMatchesTheWholeMaze) {
    const Size sizes[] = {{1920, 1080}, {1600, 1210}, {321, 241}};
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Board board(size.width, size.height);
        auto& [layout, grid, pellets, power] = board;
        Screen whole(size.width, size.height);
        Screen parts(size.width, size.height, {201, 7, 99});
        Random a(5), b(5);
        draw_maze(whole.canvas, grid, pellets, power, layout, a);
        MazeSprinkles sprinkles(grid);
        // Takes a whole frame's random values at once and has to come before the first part.
        // draw_maze_part gets no generator, so strips that share a cheesecake find the same
        // sprinkles and meet without a seam.
        sprinkles.roll(pellets, power, layout, b);
        // Strips of odd sizes that cut through tiles, cheesecakes and margins.
        for (int y = 0; y < size.height; y += 37) {
            for (int x = 0; x < size.width; x += 53) {
                // The view draws into the pixels of parts but is limited to this strip. A part
                // that painted outside its clip could spoil strips already finished.
                Canvas view = parts.canvas.clipped_to({x, y, 53, 37});
                draw_maze_part(view, grid, pellets, power, layout, sprinkles);
            }
        }
        EXPECT_TRUE(same_pixels(parts, whole));
        EXPECT_EQ(a.integer(0, 1 << 30), b.integer(0, 1 << 30)) << "the random draws differ";
    }
}

}  // namespace

namespace {

// The recurring squares copied from pictures give the pixels and the random
// draws of the shapes, whole and in parts, also where a board has squares
// without a picture (a cheesecake on a wall, both kinds on one floor).
TEST(MazeView, SquaresCopiedFromPicturesMatchTheShapes) {
    const Size sizes[] = {{1920, 1080}, {1600, 1210}, {3840, 2160}, {321, 241}};
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Board board(size.width, size.height);
        auto& [layout, grid, pellets, power] = board;
        pellets.insert({0, 0});  // on a wall
        power.insert({1, 1});    // with a small one
        TilePictures pictures;
        // Done again for each size, because the pictures are made for one layout and its tile
        // size.
        pictures.prepare(layout);
        Screen plain(size.width, size.height), copied(size.width, size.height), parts(size.width, size.height);
        // Three equal generators, one for each way of drawing: by shapes, by copied pictures, and
        // in parts with rolled sprinkles.
        Random a(17), b(17), c(17);
        draw_maze(plain.canvas, grid, pellets, power, layout, a);
        // Same arguments as above plus the pictures, so copied squares have to give the same
        // result as drawn ones, with the sprinkles still taken from the generator.
        draw_maze(copied.canvas, grid, pellets, power, layout, b, pictures);
        EXPECT_TRUE(same_pixels(copied, plain));
        MazeSprinkles sprinkles(grid);
        sprinkles.roll(pellets, power, layout, c);
        for (int y = 0; y < size.height; y += 41) {
            for (int x = 0; x < size.width; x += 59) {
                Canvas view = parts.canvas.clipped_to({x, y, 59, 41});
                // The pictures are an optional last argument here, passed by pointer; the test
                // before this one leaves them out.
                draw_maze_part(view, grid, pellets, power, layout, sprinkles, &pictures);
            }
        }
        EXPECT_TRUE(same_pixels(parts, plain));
        // Kept in a variable because reading a value moves the generator on: a second call on a
        // would give another number, and b and c both have to be compared with the same one.
        const int next = a.integer(0, 1 << 30);
        EXPECT_EQ(b.integer(0, 1 << 30), next);
        EXPECT_EQ(c.integer(0, 1 << 30), next);
    }
}

}  // namespace
