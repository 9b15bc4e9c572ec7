// Every screen's texts and buttons at the screen sizes players have.

#include <gtest/gtest.h>

#include <string>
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

namespace platform {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of Size; in the unnamed namespace below, failure messages would not use it.
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }
}  // namespace platform

namespace {

// Wide, tall and square shapes, so that a layout fitted to the height alone also meets a narrow
// width. A size may stand here only once, since the test names are made from it.
constexpr Size SIZES[] = {{640, 480},   {1000, 1000}, {1080, 1920}, {1280, 720}, {1366, 768},
                          {1920, 1080}, {3840, 2160}, {800, 1280},  {768, 1024}};

struct Label {
    std::string what;
    PixelRect rect;
    Layer image;  // as drawn, in its normal color
};

// The comparisons are strict, so rectangles that only share an edge lie apart: one from x 0 with
// width 10 and one from x 10 fail at 10 < 10.
bool intersect(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct ScreenSet {
    ScreenState state;
    std::vector<TextLine>& (*texts)(const Game&);
    std::vector<Button>& (*buttons)(const Game&);
};

// The click test below picks its screens by index, so a new entry belongs at the end.
constexpr ScreenSet SCREENS[] = {
    {ScreenState::Menu, [](const Game& g) -> std::vector<TextLine>& { return texts_of(g, ScreenState::Menu); },
     [](const Game& g) -> std::vector<Button>& { return buttons_of(g, ScreenState::Menu); }},
    {ScreenState::Pause, [](const Game& g) -> std::vector<TextLine>& { return texts_of(g, ScreenState::Pause); },
     [](const Game& g) -> std::vector<Button>& { return buttons_of(g, ScreenState::Pause); }},
    {ScreenState::GameOver, [](const Game& g) -> std::vector<TextLine>& { return texts_of(g, ScreenState::GameOver); },
     [](const Game& g) -> std::vector<Button>& { return buttons_of(g, ScreenState::GameOver); }},
    {ScreenState::Victory, [](const Game& g) -> std::vector<TextLine>& { return texts_of(g, ScreenState::Victory); },
     [](const Game& g) -> std::vector<Button>& { return buttons_of(g, ScreenState::Victory); }},
};

// The texts and the buttons.
std::vector<Label> labels(const Game& g, const ScreenSet& s) {
    std::vector<Label> out;
    for (const TextLine& t : s.texts(g)) {
        Layer image = render_text(*t.font, t.text, t.color);
        // A text line's x and y are its middle. A 101 pixel wide image at x 320 starts at 320 - 50
        // = 270; other rounding would shift the comparison in drawn_at by a pixel.
        const PixelRect r{t.x - floor_div(image.width(), 2), t.y - floor_div(image.height(), 2), image.width(),
                          image.height()};
        out.push_back({t.text, r, std::move(image)});
    }
    // A button's rectangle is taken as it stands, so drawn_at expects the text to start at its top
    // left corner.
    for (const Button& b : s.buttons(g)) out.push_back({b.text, b.rect, render_text(*b.font, b.text, b.color)});
    return out;
}

// Whether every fully opaque pixel of the label shows on the screen at its
// rectangle in the label's color.
bool drawn_at(const Game& g, const Label& l) {
    int opaque = 0;
    for (int y = 0; y < l.image.height(); ++y) {
        for (int x = 0; x < l.image.width(); ++x) {
            const Rgba p = l.image.at(x, y);
            // Partly transparent edge pixels blend with whatever lies behind them, so their color
            // on the screen can't be foretold.
            if (p.a != 255) continue;
            ++opaque;
            if (view_of(g).screen.at(l.rect.x + x, l.rect.y + y) != Rgba{p.r, p.g, p.b, 255}) return false;
        }
    }
    // A label without one opaque pixel, such as an empty text, counts as not drawn instead of
    // passing with nothing compared.
    return opaque > 0;
}

class ScreenTexts : public testing::TestWithParam<Size> {
protected:
    // Built before the test body and destroyed after it, so it outlives the body's Game.
    HeadlessSetting setting;
};

TEST_P(ScreenTexts, LabelsLieApartAndInsideTheScreenWhereTheyAreDrawn) {
    const Size size = GetParam();
    Game game{size};
    game.start_game();
    // Off the screen, the pointer rests on no button, and the labels can be compared in their
    // normal color.
    Headless::set_mouse(platform_of(game), {-10, -10});
    for (const ScreenSet& s : SCREENS) {
        SCOPED_TRACE(name(s.state));
        rules_of(game).state = s.state;
        // Confetti over a label would hide pixels that drawn_at compares.
        view_of(game).confetti_parts.clear();
        game.draw();
        const std::vector<Label> all = labels(game, s);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const PixelRect& r = all[i].rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= size.width && r.y + r.h <= size.height)
                << all[i].what << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            EXPECT_TRUE(drawn_at(game, all[i])) << all[i].what << " is not drawn at its rectangle";
            // Starting at i + 1 takes each pair once and never sets a label against itself.
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                EXPECT_FALSE(intersect(r, all[j].rect)) << all[i].what << " and " << all[j].what;
            }
        }
    }
}

TEST_P(ScreenTexts, AClickOnADrawnButtonRunsIt) {
    struct Case {
        ScreenSet screen;
        std::size_t index;
        ScreenState after;
    };
    // Not the menu's Quit, which would end the test.
    const Case cases[] = {
        {SCREENS[0], 0, ScreenState::Play}, {SCREENS[1], 0, ScreenState::Play}, {SCREENS[1], 1, ScreenState::Menu},
        {SCREENS[2], 0, ScreenState::Play}, {SCREENS[2], 1, ScreenState::Menu}, {SCREENS[3], 0, ScreenState::Play},
        {SCREENS[3], 1, ScreenState::Menu},
    };
    Game game{GetParam()};
    for (const Case& c : cases) {
        // A reference, so the scan below reads the button's image and rectangle as they are after
        // the draw.
        const Button& b = c.screen.buttons(game)[c.index];
        SCOPED_TRACE(std::string(name(c.screen.state)) + " " + b.text);
        // Set directly, so a case doesn't depend on the screen the last click led to.
        rules_of(game).state = c.screen.state;
        Headless::set_mouse(platform_of(game), {-10, -10});
        game.draw();
        // The middle of the label's ink as drawn.
        int x0 = view_of(game).screen.width, x1 = -1, y0 = view_of(game).screen.height, y1 = -1;
        // The bounds start inside out, so the first white pixel sets all four, and x0 stays above
        // x1 if there is none.
        for (int y = 0; y < b.image.height(); ++y) {
            for (int x = 0; x < b.image.width(); ++x) {
                if (b.image.at(x, y).a != 255 ||
                    view_of(game).screen.at(b.rect.x + x, b.rect.y + y) != Rgba(palette::WHITE)) {
                    continue;
                }
                x0 = std::min(x0, b.rect.x + x);
                x1 = std::max(x1, b.rect.x + x);
                y0 = std::min(y0, b.rect.y + y);
                y1 = std::max(y1, b.rect.y + y);
            }
        }
        // Without ink on a 640 wide screen the click would land at (640 - 1) / 2 = 319, a place
        // that says nothing about the button, so the test stops here.
        ASSERT_LE(x0, x1) << "no ink drawn";
        game.handle_event(Event::mouse_down(1, (x0 + x1) / 2, (y0 + y1) / 2));
        // Comparing names makes a failure show the screens in words.
        EXPECT_EQ(name(rules_of(game).state), name(c.after));
    }
}

TEST_P(ScreenTexts, StatusLineSitsInsideTheScreenAboveTheMaze) {
    const Size size = GetParam();
    Game game{size};
    game.start_game();
    game.draw();
    // The text has to equal the status line of a game just started, because drawn_at compares it
    // pixel by pixel; an update before the draw could change it.
    const Layer image = render_text(view_of(game).font, hud_text(0, 3, 334), palette::WHITE);
    // The line starts 36 pixels above the maze, so the checks below need a maze offset of at least
    // 36 and an image at most 36 high.
    const Label hud{"status line",
                    {view_of(game).layout.offset_x, view_of(game).layout.offset_y - 36, image.width(), image.height()},
                    image};
    EXPECT_GE(hud.rect.y, 0);
    EXPECT_LE(hud.rect.x + hud.rect.w, size.width);
    EXPECT_LE(hud.rect.y + hud.rect.h, view_of(game).layout.offset_y) << "it reaches into the maze";
    EXPECT_TRUE(drawn_at(game, hud));
}

// GoogleTest allows only letters, digits and underscores in these names, and no duplicates; {640,
// 480} becomes 640x480.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenTexts, testing::ValuesIn(SIZES), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

TEST(ScreenTextSizes, FontsShrinkWithTheHeightBelow1080Only) {
    struct Case {
        Size size;
        int font, big, huge;
    };
    // Below a height of 1080 the sizes are 22, 40 and 64 times height / 1080, rounded to the
    // nearest: at 768, 15.6, 28.4 and 45.5 give 16, 28 and 46. The width plays no part, so
    // 1080x1920 keeps the full sizes.
    const Case cases[] = {
        {{3840, 2160}, 22, 40, 64}, {{1920, 1080}, 22, 40, 64}, {{1080, 1920}, 22, 40, 64},
        {{1366, 768}, 16, 28, 46},  {{1280, 720}, 15, 27, 43},  {{640, 480}, 10, 18, 28},
    };
    // A plain TEST has no fixture, so the setting is made here, ahead of the first Game.
    HeadlessSetting setting;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height);
        Game game{c.size};
        EXPECT_EQ(view_of(game).font.pixel_size(), c.font);
        EXPECT_EQ(view_of(game).big.pixel_size(), c.big);
        EXPECT_EQ(view_of(game).huge.pixel_size(), c.huge);
    }
}

}  // namespace
