/*
 * Draws ghosts into in-memory screens and reads the pixels back. A test fits a Layout to a screen
 * size, builds a ghost with ghost_at and passes both to draw_ghost; it then compares either single
 * pixels through expect_probes or two whole pictures. The probe positions are worked out by hand
 * for one tile size and tile corner, so the two probe tests assert these first. Together the tests
 * hold that the picture depends on the tile and the color, not on the mode, the direction or the
 * place within the tile.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ghosts/ghost.h"
#include "render/layout.h"
#include "render/sprites.h"
#include "support/allocation_counter.h"
#include "support/screen_buffer.h"
#include "vocab/palette.h"
#include "world/world_constants.h"

using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;

namespace {

// expect_probes uses these two for the eyes whatever the body color, so a test passes in only the
// body and the background.
constexpr Rgb EYE{255, 255, 255};
constexpr Rgb PUPIL{0, 0, 255};

// Name, personality and the remaining constructor arguments stay the same whatever the color, so
// two ghosts built here differ only in tile and color.
Ghost ghost_at(Tile t, Rgb color = palette::CYAN) {
    return Ghost(GhostName::Cyan, color, t, {COLS - 1, ROWS - 1}, Personality::Cyan);
}

// What a probed pixel belongs to. The tables name parts instead of colors, and expect_probes turns
// a part into the color for that test.
enum class Part { Body, Eye, Pupil, Background };

struct Probe {
    int x, y;
    Part part;
    const char* what;
};

void expect_probes(const Screen& s, Rgb body, Rgb background, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        const Rgb want = p.part == Part::Body    ? body
                         : p.part == Part::Eye   ? EYE
                         : p.part == Part::Pupil ? PUPIL
                                                 : background;
        const Rgb got = s.at(p.x, p.y);
        // Not fatal, so one run lists each wrong probe with its name, which shows whether a shape
        // has moved or changed its size.
        EXPECT_EQ(got, want) << p.what << " at (" << p.x << ", " << p.y << "): got " << str(got);
    }
}

}  // namespace

TEST(GhostSprite, OnA1920By1080ScreenAtTileSize43) {
    // Tile (14, 10): corner (960, 538), center (981, 559), radius 19.
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    // 1080p gives the offsets (358, 108), so the corner is 358 + 14 * 43 = 960 and 108 + 10 * 43 =
    // 538. If the layout changes, the test stops here instead of failing at many probes that no
    // longer fit.
    ASSERT_EQ(layout.tile_size, 43);
    ASSERT_EQ(layout.tile_to_pix(14, 10), std::make_pair(960, 538));
    Screen s(1920, 1080, palette::FLOOR, 16);
    draw_ghost(s.canvas, ghost_at({14, 10}, palette::ORANGE), layout);
    // Most edges are probed by a pixel just inside and one just outside, so a change of one pixel
    // shows. The head has its center at y = 550 and spans 981 - 19 = 962 to 1000, which is 39
    // columns; the body spans 962 to 999, which is 38. That is why x = 1000 is body color at y =
    // 550 and background at y = 590. The eyes lie at x 981 - 9 and 981 + 9.
    expect_probes(s, palette::ORANGE, palette::FLOOR,
                  {
                      {981, 550, Part::Body, "head center"},
                      {981, 531, Part::Body, "head top row"},
                      {981, 530, Part::Background, "above the head"},
                      {962, 550, Part::Body, "head, left end of its center row"},
                      {1000, 550, Part::Body, "head, right end of its center row"},
                      {961, 550, Part::Background, "left of the head"},
                      {1001, 550, Part::Background, "right of the head"},
                      {962, 559, Part::Body, "body, top left"},
                      {999, 559, Part::Body, "body, top right"},
                      {962, 596, Part::Body, "body, bottom left"},
                      {999, 596, Part::Body, "body, bottom right"},
                      {961, 590, Part::Background, "left of the body"},
                      {1000, 590, Part::Background, "right of the body"},
                      {1000, 560, Part::Background, "right of the body, below the head"},
                      {981, 597, Part::Background, "below the body"},
                      {962, 597, Part::Background, "below the body"},
                      {972, 553, Part::Pupil, "left pupil center"},
                      {975, 553, Part::Pupil, "left pupil, radius 3"},
                      {972, 550, Part::Pupil, "left pupil, radius 3"},
                      {976, 553, Part::Eye, "left eye ring"},
                      {978, 553, Part::Eye, "left eye, radius 6"},
                      {966, 553, Part::Eye, "left eye, radius 6"},
                      {972, 547, Part::Eye, "left eye top"},
                      {979, 553, Part::Body, "right of the left eye"},
                      {965, 553, Part::Body, "left of the left eye"},
                      {972, 546, Part::Body, "above the left eye"},
                      {981, 553, Part::Body, "between the eyes"},
                      {990, 553, Part::Pupil, "right pupil center"},
                      {987, 553, Part::Pupil, "right pupil, radius 3"},
                      {986, 553, Part::Eye, "right eye ring"},
                      {996, 553, Part::Eye, "right eye, radius 6"},
                      {990, 559, Part::Eye, "right eye bottom"},
                      {997, 553, Part::Body, "right of the right eye"},
                  });
}

TEST(GhostSprite, SmallestTileSize) {
    // Tile size 16: radius 6, head 3 above the center, eyes of radius 2 at
    // 3 to either side and 2 above, pupils of radius 1.
    const Layout layout = Layout::fit(640, 480, COLS, ROWS);
    ASSERT_EQ(layout.tile_size, 16);
    ASSERT_EQ(layout.tile_to_pix(14, 10), std::make_pair(320, 252));  // center (328, 260)
    Screen s(640, 480, palette::BG, 16);
    draw_ghost(s.canvas, ghost_at({14, 10}, palette::RED), layout);
    // The head spans x 322 to 334 and the body 322 to 333, one column less, as at the larger size.
    // The probe at (324, 257) is one left and one up from the pupil's center (325, 258): its
    // squared distance is 2, yet it belongs to the pupil, so a disc of radius 1 reaches beyond a
    // plain cross of five pixels.
    expect_probes(s, palette::RED, palette::BG,
                  {
                      {328, 257, Part::Body, "head center"},
                      {328, 251, Part::Body, "head top"},
                      {328, 250, Part::Background, "above the head"},
                      {322, 257, Part::Body, "head left end"},
                      {334, 257, Part::Body, "head right end"},
                      {335, 257, Part::Background, "right of the head"},
                      {322, 271, Part::Body, "body bottom left"},
                      {333, 271, Part::Body, "body bottom right"},
                      {334, 265, Part::Background, "right of the body"},
                      {328, 272, Part::Background, "below the body"},
                      {325, 258, Part::Pupil, "left pupil"},
                      {326, 258, Part::Pupil, "left pupil, radius 1"},
                      {324, 257, Part::Pupil, "left pupil, radius 1"},
                      {327, 258, Part::Eye, "left eye, radius 2"},
                      {325, 256, Part::Eye, "left eye top"},
                      {322, 258, Part::Body, "left of the left eye"},
                      {328, 258, Part::Body, "between the eyes"},
                      {331, 258, Part::Pupil, "right pupil"},
                      {333, 258, Part::Eye, "right eye, radius 2"},
                      {334, 258, Part::Body, "right of the right eye"},
                  });
}

TEST(GhostSprite, LooksTheSameInEveryModeAndAnywhereInsideItsTile) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    const Ghost plain = ghost_at({14, 10}, palette::PINK);
    Screen reference(1920, 1080, palette::FLOOR, 16);
    draw_ghost(reference.canvas, plain, layout);

    struct Case {
        const char* what;
        GhostMode state;
        double frightened_timer;
        Vec pos;
    };
    // The positions run from just above 14 to just below 15 and from just above 10 to just below
    // 11, so they stay in tile (14, 10). Drawing from the exact position, or rounding it to the
    // nearest tile, would shift some of the pictures.
    const Case cases[] = {
        {"frightened", GhostMode::Frightened, 5.0, {14.5, 10.5}},
        {"chasing", GhostMode::Chase, 0.0, {14.5, 10.5}},
        {"near the tile's top left", GhostMode::Scatter, 0.0, {14.01, 10.02}},
        {"near the tile's bottom right", GhostMode::Frightened, 1.0, {14.98, 10.99}},
    };
    for (const Case& c : cases) {
        Ghost g = plain;
        g.state = c.state;
        g.frightened_timer = c.frightened_timer;
        g.pos = c.pos;
        // Set in each case, so a sprite whose eyes followed the direction would differ from the
        // reference.
        g.dir = {1, 0};
        Screen s(1920, 1080, palette::FLOOR, 16);
        draw_ghost(s.canvas, g, layout);
        EXPECT_TRUE(s.pixels == reference.pixels) << c.what;
    }
}

TEST(GhostSprite, MovesAWholeTileWhenItsTileChanges) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    const Tile steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    Screen here(1920, 1080, palette::FLOOR, 16);
    draw_ghost(here.canvas, ghost_at({14, 10}), layout);
    for (Tile step : steps) {
        Screen there(1920, 1080, palette::FLOOR, 16);
        draw_ghost(there.canvas, ghost_at(Tile{14, 10} + step), layout);
        const int sx = step.x * 43, sy = step.y * 43;
        int mismatches = 0;
        // The window encloses the sprite of tile (14, 10), which spans x 962 to 1000 and y 531 to
        // 596, with some floor around it. Moved by one tile of 43 pixels in either direction, it
        // is still inside the screen.
        for (int y = 520; y < 610; ++y) {
            for (int x = 950; x < 1010; ++x) mismatches += here.at(x, y) != there.at(x + sx, y + sy);
        }
        // Mismatches are counted first, so a bad step gives one message instead of one for each
        // pixel.
        EXPECT_EQ(mismatches, 0) << "step (" << step.x << ", " << step.y << ")";
    }
}

TEST(GhostSprite, CoversWhatWasDrawnBefore) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    Screen s(1920, 1080, palette::WALL, 16);
    draw_ghost(s.canvas, ghost_at({14, 10}, palette::CYAN), layout);
    draw_ghost(s.canvas, ghost_at({14, 10}, palette::ORANGE), layout);
    EXPECT_EQ(s.at(981, 550), palette::ORANGE) << "the later ghost covers the earlier";
    // Tile (14, 10) ends at row 538 + 42 = 580, while the body goes on to row 596.
    EXPECT_EQ(s.at(981, 590), palette::ORANGE) << "the body reaches into the tile below";
    // One column right of the head's widest row: the sprite leaves what lies beside it alone.
    EXPECT_EQ(s.at(1001, 590), palette::WALL);
}

TEST(GhostSprite, OutsideTheGridIsClippedAtTheScreenEdges) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    struct Case {
        Tile tile;
        int x, y;  // a pixel still on the screen that the sprite covers, or -1
    };
    // Corners follow from 358 + 43 * x and 108 + 43 * y. For tile (-9, 10) that is x = -29, so the
    // center is at -8, and the head with radius 19 still shows in columns 0 to 11. Tile (14, 22)
    // starts at row 1054, so the body begins at 1075 and only its first five rows are on the
    // screen.
    const Case cases[] = {
        {{-9, 10}, 5, 540},     // head center (-8, 550): partly off the left edge
        {{14, 22}, 981, 1079},  // body from row 1075: partly off the bottom
        {{14, -3}, 981, 0},     // center row 0: the head is off the top edge
        {{36, 10}, 1919, 540},  // head center (1927, 550): partly off the right edge
        {{-1, -1}, 337, 88},    // outside the maze, still on the screen
        {{-30, 10}, -1, -1},    // wholly off the screen
        {{14, 40}, -1, -1},    {{60, -20}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tile (" + std::to_string(c.tile.x) + ", " + std::to_string(c.tile.y) + ")");
        Screen s(1920, 1080, palette::BG, 16);
        draw_ghost(s.canvas, ghost_at(c.tile, palette::RED), layout);
        // Checked also for the sprites wholly off the screen, since a write past an edge need not
        // change a pixel that the checks below look at.
        EXPECT_TRUE(s.guard_intact());
        if (c.x >= 0) {
            EXPECT_EQ(s.at(c.x, c.y), palette::RED) << str(s.at(c.x, c.y));
        } else {
            // With no visible part, the screen has to equal one on which nothing was drawn.
            Screen blank(1920, 1080, palette::BG, 16);
            EXPECT_TRUE(s.pixels == blank.pixels);
        }
    }
}

namespace {

TEST(GhostSprite, DrawingAllocatesNothing) {
    Screen s(1920, 1080, palette::FLOOR);
    const Ghost g = ghost_at({14, 10});
    // The layout is fitted inside the counted call, so Layout::fit must not allocate either. The
    // screen and the ghost are made before it and do not count.
    EXPECT_EQ(allocations_in([&] { draw_ghost(s.canvas, g, Layout::fit(1920, 1080, COLS, ROWS)); }), 0);
}

}  // namespace
