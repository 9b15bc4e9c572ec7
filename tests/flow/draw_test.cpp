// What each screen shows on a 1920 x 1080 screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "flow/game.h"
#include "flow/game_fixture.h"
#include "platform/window/headless.h"
#include "render/layout.h"
#include "render/screens.h"
#include "vocab/palette.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

// Tile (0, 0) is a wall; its top-left pixel lies outside the highlight.
constexpr int WALL_X = 358, WALL_Y = 108;

// Tests here put the rules into a state, call game.draw() and read pixels back through at(). The
// screen keeps the last drawn frame, so a reading belongs to the latest draw() and must be taken
// before the next one.
class Draw : public GameTest {
protected:
    Rgba at(int x, int y) const { return view_of(game).screen.at(x, y); }
    void start() { game.start_game(); }
    // A button under the mouse is drawn in its hover color, so tests that expect white labels or
    // plain background first park the mouse near the top-left corner, off the buttons.
    void away_from_buttons() { Headless::set_mouse(platform_of(game), {5, 5}); }

    // How many fully opaque pixels the text has where it was placed with its
    // top-left corner at (x, y); each must show its color exactly.
    int opaque_pixels_at(const Layer& text, int x, int y, Rgb color) {
        int count = 0;
        for (int ty = 0; ty < text.height(); ++ty) {
            for (int tx = 0; tx < text.width(); ++tx) {
                // Partly transparent edge pixels blend with whatever lies beneath them, so their
                // final color depends on the background. Only pixels with alpha 255 can be
                // compared with the text color exactly.
                if (text.at(tx, ty).a != 255) continue;
                ++count;
                const Rgba got = at(x + tx, y + ty);
                if (got != Rgba(color)) {
                    ADD_FAILURE() << "text pixel " << tx << "," << ty << " is " << int(got.r) << "," << int(got.g)
                                  << "," << int(got.b);
                    // Stopping at the first mismatch gives one failure for a misplaced text, not
                    // one per pixel. The count returned here can already be above zero, so the
                    // mismatch is reported by ADD_FAILURE and cannot be read from the return
                    // value.
                    return count;
                }
            }
        }
        return count;
    }
    // Renders the label afresh and looks for it at the top-left corner of the button's rectangle.
    // The test for more than zero keeps a label without any opaque pixel from passing unexamined;
    // a wrong color also records its own failure inside opaque_pixels_at.
    bool label_is(const Button& b, Rgb color) {
        return opaque_pixels_at(render_text(*b.font, b.text, color), b.rect.x, b.rect.y, color) > 0;
    }
};

TEST_F(Draw, MenuShowsItsPictureAndNoMaze) {
    // The second round reaches the menu from a running game, so a maze or status line left over
    // from play would show up against the picture.
    for (bool after_a_game : {false, true}) {
        SCOPED_TRACE(after_a_game ? "after a game" : "at start");
        if (after_a_game) {
            start();
            game.go_to_menu();
        }
        away_from_buttons();
        game.draw();
        for (auto [x, y] : {std::pair{0, 0}, std::pair{1919, 0}, std::pair{0, 1079}, std::pair{1919, 1079},
                            std::pair{WALL_X, WALL_Y}}) {
            EXPECT_EQ(at(x, y), Rgba(view_of(game).menu_bg.at(x, y))) << x << "," << y;
        }
        // Above the title (where the maze top and the status line would be),
        // and between the buttons and the credit: the picture alone.
        for (auto [y0, y1] : {std::pair{0, 300}, std::pair{650, 990}}) {
            // ASSERT ends the test at the first wrong pixel. The two bands hold 640 rows of 1920
            // pixels, over 1.2 million comparisons, and reporting each mismatch would bury the
            // useful one.
            for (int y = y0; y < y1; ++y) {
                for (int x = 0; x < 1920; ++x)
                    ASSERT_EQ(at(x, y), Rgba(view_of(game).menu_bg.at(x, y))) << x << "," << y;
            }
        }
    }
}

TEST_F(Draw, PlayDrawsTheMaze) {
    start();
    game.draw();
    EXPECT_EQ(at(WALL_X, WALL_Y), Rgba(palette::WALL));
    EXPECT_EQ(at(0, 0), Rgba(palette::BG));
    EXPECT_EQ(at(1919, 1079), Rgba(palette::BG));
}

TEST_F(Draw, PauseDimsLessThanGameOverAndVictoryNotAtAll) {
    struct Case {
        ScreenState state;
        int alpha;  // 0: no dimming
    };
    const Case cases[] = {{ScreenState::Pause, 150}, {ScreenState::GameOver, 170}, {ScreenState::Victory, 0}};
    start();
    away_from_buttons();
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.state));
        // Writing the state directly leaves the started level as it is, so the three cases differ
        // in what is laid over the same maze. Clearing the confetti keeps pieces off the three
        // sampled pixels.
        rules_of(game).state = c.state;
        view_of(game).confetti_parts.clear();
        game.draw();
        for (auto [x, y, color] : {std::tuple{WALL_X, WALL_Y, palette::WALL}, std::tuple{0, 0, palette::BG},
                                   std::tuple{1919, 1079, palette::BG}}) {
            const Rgba got = at(x, y);
            // Dimming with alpha a leaves (255 - a) / 255 of each channel: 105/255, about 0.41,
            // for 150; exactly one third for 170; and the full color for 0. The tolerance of 1.0
            // below absorbs rounding to whole channel values.
            const double keep = (255.0 - c.alpha) / 255.0;
            EXPECT_NEAR(got.r, color.r * keep, 1.0) << x << "," << y;
            EXPECT_NEAR(got.g, color.g * keep, 1.0) << x << "," << y;
            EXPECT_NEAR(got.b, color.b * keep, 1.0) << x << "," << y;
        }
    }
    // Compares the two dimmed screens with each other, without the tolerance used above: the lower
    // alpha of the pause screen must leave the same wall pixel strictly brighter.
    rules_of(game).state = ScreenState::Pause;
    game.draw();
    const Rgba pause = at(WALL_X, WALL_Y);
    rules_of(game).state = ScreenState::GameOver;
    game.draw();
    const Rgba over = at(WALL_X, WALL_Y);
    EXPECT_GT(pause.r, over.r);
    EXPECT_GT(pause.b, over.b);
}

TEST_F(Draw, VictoryLeavesUncoveredWallsUndimmedUnderTheConfetti) {
    start();
    away_from_buttons();
    rules_of(game).state = ScreenState::Victory;
    game.spawn_confetti();
    game.draw();
    ASSERT_EQ(view_of(game).confetti_parts.size(), 200u);
    // The center pixels of the top wall row's tiles that no piece covers.
    int checked = 0;
    for (int tx = 0; tx < 28; ++tx) {
        // Tiles are 43 pixels wide from x 358, and 21 is half a tile rounded down. Tile 0 is
        // sampled at x 379 and tile 27 at 358 + 1161 + 21 = 1540, both at y 129.
        const int x = 358 + tx * 43 + 21, y = 108 + 21;
        bool covered = false;
        for (const ConfettiParticle& p : view_of(game).confetti_parts) {
            // A piece covers 6 by 8 pixels from its truncated position: x 379.9 covers 379 to 384.
            // The positions are read after draw() because drawing the victory screen steps the
            // pieces first, so these are the places where they were painted.
            const int px = int(std::trunc(p.x)), py = int(std::trunc(p.y));
            covered = covered || (x >= px && x < px + 6 && y >= py && y < py + 8);
        }
        if (covered) continue;
        ++checked;
        EXPECT_EQ(at(x, y), Rgba(palette::WALL)) << "tile " << tx;
    }
    // If the random pieces happened to cover all 28 sample points, the loop would have compared
    // nothing; this makes such a run fail instead of passing empty.
    EXPECT_GT(checked, 0);
}

// The fonts belong to a game's view, while the table below is built before any test has a game.
// The table therefore stores functions that fetch the font from the game of the running test.
Font& huge_font(Game& g) { return view_of(g).huge; }
Font& big_font(Game& g) { return view_of(g).big; }

struct TextCase {
    ScreenState state;
    const char* text;
    Font& (*font)(Game&);
    Rgb color;
    // The vertical center of the line, not its top: the test subtracts half the text height from
    // it. The table's values come to 360, 430 and 460.
    int y;
};

const TextCase TEXTS[] = {
    {ScreenState::Menu, "Plumtide", &huge_font, palette::WHITE, 1080 / 3},
    {ScreenState::Menu, "Maze Edition - Fullscreen", &big_font, palette::LILAC, 1080 / 3 + 70},
    {ScreenState::Pause, "Paused", &huge_font, palette::WHITE, 1080 / 2 - 80},
    {ScreenState::GameOver, "Game Over", &huge_font, palette::RED, 1080 / 2 - 80},
    {ScreenState::Victory, "Happy Birthday Wenlie!", &huge_font, palette::YELLOW, 1080 / 3},
    {ScreenState::Victory, "Mavrin collected all the cheesecakes \U0001F382", &big_font, palette::WHITE, 1080 / 3 + 70},
};

TEST_F(Draw, EachScreenShowsItsTextsCenteredInTheirFontAndColor) {
    start();
    away_from_buttons();
    for (const TextCase& c : TEXTS) {
        SCOPED_TRACE(c.text);
        rules_of(game).state = c.state;
        if (c.state == ScreenState::Victory) game.spawn_confetti();  // texts lie over it
        game.draw();
        const Layer text = render_text(c.font(game), c.text, c.color);
        // The rounding has to match the drawing code to the pixel. A text 301 wide starts at 960 -
        // 150 = 810; being off by one would make the exact color comparison fail.
        const int x = 960 - floor_div(text.width(), 2), y = c.y - floor_div(text.height(), 2);
        EXPECT_GT(opaque_pixels_at(text, x, y, c.color), 0);
    }
}

TEST_F(Draw, CreditAndSignatureArePinkLinesCenteredAcross) {
    struct Case {
        ScreenState state;
        int y;
    };
    const Case cases[] = {{ScreenState::Menu, 1080 - 60}, {ScreenState::Victory, 1080 / 3 + 120}};
    start();
    away_from_buttons();
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.state));
        // What lies below the line: the picture, or the play view (no random
        // sprinkles on this row).
        rules_of(game).state = ScreenState::Play;
        // Drawing the play view first records what lies under the victory line, so pixels the line
        // did not change can be told apart later. The menu needs no such drawing, as its picture
        // can be read directly.
        game.draw();
        std::vector<Rgba> below;
        for (int y = c.y - 12; y <= c.y + 12; ++y) {
            for (int x = 0; x < 1920; ++x) {
                below.push_back(c.state == ScreenState::Menu ? Rgba(view_of(game).menu_bg.at(x, y)) : at(x, y));
            }
        }
        rules_of(game).state = c.state;
        view_of(game).confetti_parts.clear();
        game.draw();
        // These starting values fail both side checks below when no pink pixel is found: left
        // stays 1920, which is not below 960, and right stays -1, which is not above it.
        int pink = 0, left = 1920, right = -1;
        std::size_t i = 0;
        for (int y = c.y - 12; y <= c.y + 12; ++y) {
            for (int x = 0; x < 1920; ++x, ++i) {
                const Rgba got = at(x, y);
                // Counts pixels that changed and are exactly pink, which leaves out blended edges
                // and anything pink beforehand. The index i works because both passes walk the
                // same 25 rows in the same row-by-row order.
                if (got == below[i] || got != Rgba(palette::PINK)) continue;
                ++pink;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        EXPECT_GT(pink, 20);
        EXPECT_LT(left, 960);
        EXPECT_GT(right, 960);
        // The outermost fully pink pixels need not touch the edges of the text's box, so the
        // middle may be off by up to 10. With left 800 and right 1121 the middle is 1921 / 2 =
        // 960.
        EXPECT_LE(std::abs((left + right) / 2 - 960), 10);
    }
}

TEST_F(Draw, StatusLineSitsAboveTheMazeWithBothCountsTogether) {
    EXPECT_EQ(hud_text(0, -1, 334), "Score: 0  Lives: -1  Pellets left: 334");
    struct Case {
        int score, lives;
        std::vector<Tile> eaten;
        const char* text;
    };
    const Case cases[] = {
        {0, -1, {}, "Score: 0  Lives: -1  Pellets left: 334"},
        {1230, 2, {{2, 2}}, "Score: 1230  Lives: 2  Pellets left: 333"},
        {60, 3, {{1, 1}, {25, 2}}, "Score: 60  Lives: 3  Pellets left: 332"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting again brings the pellets back to 334. Without it the third case would also lack
        // the tile eaten in the second and show 331 instead of 332.
        start();
        rules_of(game).player.score = c.score;
        rules_of(game).player.lives = c.lives;
        for (Tile t : c.eaten) {
            // A tile may hold a plain pellet or a power pellet, so both sets are tried. If neither
            // held it, the expected count would be wrong, and the test stops here rather than at a
            // confusing pixel mismatch.
            ASSERT_TRUE(rules_of(game).pellets.erase(t) || rules_of(game).power_pellets.erase(t));
        }
        game.draw();
        const Layer text = render_text(view_of(game).font, c.text, palette::WHITE);
        const int x0 = view_of(game).layout.offset_x, y0 = view_of(game).layout.offset_y - 36;
        ASSERT_EQ(x0, 358);
        ASSERT_EQ(y0, 72);
        EXPECT_GT(opaque_pixels_at(text, x0, y0, palette::WHITE), 0);
        // Ink inside the line's box only: white-ish pixels there, and nothing
        // but the background above it or to its left.
        int ink = 0;
        for (int y = y0; y < y0 + text.height(); ++y) {
            for (int x = x0; x < x0 + text.width(); ++x) ink += at(x, y).r > 200;
        }
        EXPECT_GT(ink, 50);
        for (int y = 0; y < y0; ++y) {
            for (int x = 0; x < 1920; ++x) ASSERT_EQ(at(x, y), Rgba(palette::BG)) << x << "," << y;
        }
        for (int y = y0; y < y0 + text.height(); ++y) {
            for (int x = 0; x < x0; ++x) ASSERT_EQ(at(x, y), Rgba(palette::BG)) << x << "," << y;
        }
    }
}

TEST_F(Draw, VictoryStepsTheConfettiOncePerDrawnFrame) {
    start();
    rules_of(game).state = ScreenState::Victory;
    game.spawn_confetti();
    std::vector<ConfettiParticle> before = view_of(game).confetti_parts;
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        game.draw();
        ASSERT_EQ(view_of(game).confetti_parts.size(), 200u);
        for (std::size_t i = 0; i < before.size(); ++i) {
            const ConfettiParticle& p = view_of(game).confetti_parts[i];
            // Exact equality works because the test repeats the same double arithmetic. A position
            // moves by the old velocity, and gravity is added for the next frame: with vy 2, y
            // grows by 2 now and by about 3.33 next time. Pairing by index also requires that
            // pieces keep their order.
            EXPECT_EQ(p.x, before[i].x + before[i].vx);
            EXPECT_EQ(p.y, before[i].y + before[i].vy);
            EXPECT_EQ(p.vy, before[i].vy + 80.0 / 60.0);
            EXPECT_EQ(p.life, before[i].life - 1.0 / 60.0);
        }
        before = view_of(game).confetti_parts;
    }
}

TEST_F(Draw, OnlyTheVictoryScreenMovesTheConfetti) {
    start();
    game.spawn_confetti();
    const std::vector<ConfettiParticle> parts = view_of(game).confetti_parts;
    for (ScreenState s : {ScreenState::Menu, ScreenState::Play, ScreenState::Pause, ScreenState::GameOver}) {
        SCOPED_TRACE(name(s));
        rules_of(game).state = s;
        game.draw();
        ASSERT_EQ(view_of(game).confetti_parts.size(), parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(view_of(game).confetti_parts[i].x, parts[i].x);
            EXPECT_EQ(view_of(game).confetti_parts[i].y, parts[i].y);
        }
    }
}

TEST_F(Draw, ButtonUnderTheMouseShowsItsHoverColorInTheSameFrame) {
    struct Case {
        ScreenState state;
        std::vector<Button>& (*set)(Game&);
    };
    // Each lambda names its reference return type because deduction would drop the reference, and
    // the lambda would then not convert to the function pointer in Case. None captures anything,
    // which that conversion also requires.
    const Case cases[] = {
        {ScreenState::Menu, [](Game& g) -> std::vector<Button>& { return buttons_of(g, ScreenState::Menu); }},
        {ScreenState::Pause, [](Game& g) -> std::vector<Button>& { return buttons_of(g, ScreenState::Pause); }},
        {ScreenState::GameOver, [](Game& g) -> std::vector<Button>& { return buttons_of(g, ScreenState::GameOver); }},
        {ScreenState::Victory, [](Game& g) -> std::vector<Button>& { return buttons_of(g, ScreenState::Victory); }},
    };
    start();
    for (const Case& c : cases) {
        const std::vector<Button>& set = c.set(game);
        for (std::size_t hovered = 0; hovered < 3; ++hovered) {  // 2: the mouse elsewhere
            SCOPED_TRACE(testing::Message() << name(c.state) << " hovering " << hovered);
            rules_of(game).state = c.state;
            view_of(game).confetti_parts.clear();
            if (hovered < 2) {
                const PixelRect r = set[hovered].rect;
                Headless::set_mouse(platform_of(game), {double(r.x + r.w / 2), double(r.y + r.h / 2)});
            } else {
                away_from_buttons();
            }
            game.draw();
            for (std::size_t i = 0; i < 2; ++i) {
                // With hovered at 2 the index matches neither button, so both labels must be
                // white. Otherwise one must have its hover color while the other stays white,
                // after a single draw() following the mouse move.
                EXPECT_TRUE(label_is(set[i], i == hovered ? set[i].hover_color : palette::WHITE)) << set[i].text;
            }
        }
    }
}

TEST_F(Draw, PlayShowsNoButtons) {
    start();
    for (const std::vector<Button>* set :
         {&buttons_of(game, ScreenState::Menu), &buttons_of(game, ScreenState::Pause),
          &buttons_of(game, ScreenState::GameOver), &buttons_of(game, ScreenState::Victory)}) {
        for (const Button& b : *set) {
            // The mouse is put inside the button's rectangle, so a button drawn by mistake would
            // appear in its hover color; that is why the count below accepts white and the hover
            // color.
            Headless::set_mouse(platform_of(game), {double(b.rect.x + 1), double(b.rect.y + 1)});
            game.draw();
            const Layer label = render_text(view_of(game).big, b.text, palette::WHITE);
            int white = 0, opaque = 0;
            for (int y = 0; y < label.height(); ++y) {
                for (int x = 0; x < label.width(); ++x) {
                    if (label.at(x, y).a != 255) continue;
                    ++opaque;
                    const Rgba got = at(b.rect.x + x, b.rect.y + y);
                    white += got == Rgba(palette::WHITE) || got == Rgba(b.hover_color);
                }
            }
            // The limit is half, not zero, because pixels of the play view may happen to match.
            // With 400 opaque label pixels, 199 matches pass and 200 fail. A label with no opaque
            // pixels fails too, since 0 is not less than 0.
            EXPECT_LT(white * 2, opaque) << b.text;
        }
    }
}

}  // namespace
