// The clickable text label and the four sets the game makes of it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/game.h"
#include "flow/game_fixture.h"
#include "render/layout.h"
#include "vocab/palette.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

// Builds single buttons in the game's big font and reads back from the game's screen what they
// painted there.
class ButtonTest : public GameTest {
protected:
    // Normal color and action are fixed, so a test can count on white text and on ResumeGame
    // coming back from a click.
    Button make(const char* label, Point center, Rgb hover = palette::YELLOW) {
        return Button(label, view_of(game).big, center, palette::WHITE, hover, Action::ResumeGame);
    }

    // Every fully opaque pixel of the label, drawn over any background, shows
    // the drawing color exactly; returns how many there are.
    int opaque_pixels_in(const Button& b, Rgb color) {
        int count = 0;
        for (int y = 0; y < b.image.height(); ++y) {
            for (int x = 0; x < b.image.width(); ++x) {
                // A partly covered pixel mixes with whatever is beneath it, so only alpha 255 has
                // a result known in advance.
                if (b.image.at(x, y).a != 255) continue;
                ++count;
                const Rgba got = view_of(game).screen.at(b.rect.x + x, b.rect.y + y);
                if (got != Rgba(color)) {
                    // One report per call is enough. The wrong pixel is already counted, so the
                    // result is at least 1 and a caller that expects more than 0 adds no second
                    // failure.
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(got.r) << "," << int(got.g) << ","
                                  << int(got.b);
                    return count;
                }
            }
        }
        return count;
    }
};

TEST_F(ButtonTest, RectIsTheLabelSizeCenteredWithDivRoundingDown) {
    struct Case {
        const char* label;
        Point center;
    };
    // Odd and negative centers are included because only the rect is computed here; nothing is
    // drawn, so a label may hang over the screen's edge.
    const Case cases[] = {
        {"Start Game", {960, 520}}, {"Quit", {101, 77}}, {"i", {0, 0}},
        {"Resume", {-5, -8}},       {"W", {1919, 1079}}, {"Quit to Menu", {333, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Button b = make(c.label, c.center);
        const Layer label = render_text(view_of(game).big, c.label, palette::WHITE);
        ASSERT_GT(label.width(), 0);
        EXPECT_EQ(b.rect.w, label.width());
        EXPECT_EQ(b.rect.h, label.height());
        // The half is rounded down before it is subtracted: a label 7 wide at center 101 starts at
        // 101 - 3 = 98. Rounding the edge itself, 97.5, down would give 97.
        EXPECT_EQ(b.rect.x, int(c.center.x) - floor_div(label.width(), 2));
        EXPECT_EQ(b.rect.y, int(c.center.y) - floor_div(label.height(), 2));
        EXPECT_EQ(b.text, c.label);
        // The addresses are compared: the button refers to the game's own font and holds no copy
        // of it.
        EXPECT_EQ(b.font, &view_of(game).big);
        EXPECT_EQ(b.color, palette::WHITE);
        EXPECT_EQ(b.hover_color, palette::YELLOW);
        // The stored image is the label in its normal color.
        ASSERT_EQ(b.image.width(), label.width());
        for (int y = 0; y < label.height(); ++y) {
            for (int x = 0; x < label.width(); ++x) ASSERT_EQ(b.image.at(x, y), label.at(x, y)) << x << "," << y;
        }
    }
}

TEST_F(ButtonTest, ClickRunsTheActionOnlyInsideTheHalfOpenRect) {
    const Button b = make("Quit to Menu", {700, 400});
    const PixelRect r = b.rect;
    const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    struct Case {
        int x, y;
        bool hits;
    };
    // Left and top edges belong to the rect, right and bottom ones do not: with x = 10 and w = 5
    // the columns 10 to 14 hit, while 9 and 15 miss.
    const Case cases[] = {
        {cx, cy, true},
        {r.x, r.y, true},
        {r.x + r.w - 1, r.y + r.h - 1, true},
        {r.x + r.w, cy, false},
        {cx, r.y + r.h, false},
        {r.x - 1, cy, false},
        {cx, r.y - 1, false},
        {r.x + r.w, r.y + r.h, false},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // A hit hands back the action and a miss an empty optional; the test never carries the
        // action out.
        const std::optional<Action> chosen = b.click({double(c.x), double(c.y)});
        EXPECT_EQ(chosen.has_value(), c.hits);
        // The check above does not stop the test on failure, so an empty optional must be kept
        // from being dereferenced.
        if (chosen) {
            EXPECT_STREQ(name(*chosen), name(Action::ResumeGame));
        }
    }
}

TEST_F(ButtonTest, DrawsInTheHoverColorWhileTheMouseIsInside) {
    const Button b = make("Start Game", {900, 300}, palette::RED);
    const PixelRect r = b.rect;
    const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    struct Case {
        int x, y;
        bool hover;
    };
    // Alternating, so a label rendered once and reused would show.
    const Case cases[] = {
        {cx, cy, true},
        {0, 0, false},
        {r.x, r.y, true},
        {r.x + r.w, cy, false},
        {r.x + r.w - 1, r.y + r.h - 1, true},
        {cx, r.y + r.h, false},
        {r.x, cy, true},
        {r.x - 1, cy, false},
        {cx, r.y, true},
        {cx, r.y - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The screen is not cleared between cases. Opaque pixels cover what the last case left, so
        // a draw that kept the old look would be found in the wrong color.
        b.draw(view_of(game).screen, {double(c.x), double(c.y)});
        EXPECT_GT(opaque_pixels_in(b, c.hover ? palette::RED : palette::WHITE), 0);
    }
}

TEST_F(ButtonTest, LabelIsBlendedOverWhatLiesBeneath) {
    // A known background is needed to tell an untouched pixel from a blended one. The mouse at (0,
    // 0) is away from the label, which is therefore drawn in white.
    fill(view_of(game).screen, palette::BG);
    const Button b = make("Resume", {500, 500});
    b.draw(view_of(game).screen, {0, 0});
    int partial = 0;
    for (int y = 0; y < b.image.height(); ++y) {
        for (int x = 0; x < b.image.width(); ++x) {
            const Rgba got = view_of(game).screen.at(b.rect.x + x, b.rect.y + y);
            const int a = b.image.at(x, y).a;
            if (a == 0) {
                EXPECT_EQ(got, Rgba(palette::BG)) << x << "," << y;
            } else if (a < 255) {
                ++partial;
                // A mix of background and white must lie between the two. Only bounds on the red
                // channel are checked, so the exact rounding of the blend stays free; fully opaque
                // pixels are left to the hover test.
                EXPECT_GE(got.r, palette::BG.r);
                EXPECT_LE(got.r, palette::WHITE.r);
            }
        }
    }
    // Without a single soft edge pixel the bounds above would have passed without testing
    // anything.
    EXPECT_GT(partial, 0);
    // Nothing is drawn outside the rect.
    EXPECT_EQ(view_of(game).screen.at(b.rect.x - 1, b.rect.y - 1), Rgba(palette::BG));
    // The rect is half-open, so x + w, y + h is the first pixel diagonally past its lower right
    // corner.
    EXPECT_EQ(view_of(game).screen.at(b.rect.x + b.rect.w, b.rect.y + b.rect.h), Rgba(palette::BG));
}

// What one button of a set should be: its place in the set, its text, its hover color, and dy, the
// distance in pixels of its center below the middle of the screen, negative when above.
struct SetCase {
    const char* set;
    std::size_t index;
    const char* label;
    int dy;
    Rgb hover;
};

constexpr SetCase SETS[] = {
    {"menu", 0, "Start Game", -20, palette::YELLOW},    {"menu", 1, "Quit", 60, palette::RED},
    {"pause", 0, "Resume", 0, palette::YELLOW},         {"pause", 1, "Quit to Menu", 80, palette::RED},
    {"gameover", 0, "Retry", 40, palette::YELLOW},      {"gameover", 1, "Quit to Menu", 100, palette::RED},
    {"victory", 0, "Play Again", 100, palette::YELLOW}, {"victory", 1, "Quit to Menu", 160, palette::RED},
};

// Any name but the first three gives the victory set. The result refers to the game's own buttons,
// so it must not outlive the game.
const std::vector<Button>& set_named(const Game& game, std::string_view set) {
    if (set == "menu") return buttons_of(game, ScreenState::Menu);
    if (set == "pause") return buttons_of(game, ScreenState::Pause);
    if (set == "gameover") return buttons_of(game, ScreenState::GameOver);
    return buttons_of(game, ScreenState::Victory);
}

TEST_F(ButtonTest, GameMakesFourSetsOfTwoInBigWhiteText) {
    for (const char* set : {"menu", "pause", "gameover", "victory"}) EXPECT_EQ(set_named(game, set).size(), 2u) << set;
    for (const SetCase& c : SETS) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.index);
        const Button& b = set_named(game, c.set)[c.index];
        const Layer label = render_text(view_of(game).big, c.label, palette::WHITE);
        EXPECT_EQ(b.text, c.label);
        EXPECT_EQ(b.font, &view_of(game).big);
        EXPECT_EQ(b.color, palette::WHITE);
        EXPECT_EQ(b.hover_color, c.hover);
        EXPECT_EQ(b.rect.w, label.width());
        EXPECT_EQ(b.rect.h, label.height());
        EXPECT_EQ(b.rect.x, 1920 / 2 - floor_div(label.width(), 2));
        // The screen is taken as 1920 × 1080. Start Game has dy -20, so its center is at 540 - 20
        // = 520, and a label 60 high would have its top at 520 - 30 = 490.
        EXPECT_EQ(b.rect.y, 1080 / 2 + c.dy - floor_div(label.height(), 2));
    }
}

// The centers are 80 pixels apart in the menu and pause sets but only 60 in the other two, so a
// font whose labels are higher than 60 would fail there first.
TEST_F(ButtonTest, ButtonsOfOneSetDoNotOverlap) {
    for (const char* set : {"menu", "pause", "gameover", "victory"}) {
        const PixelRect a = set_named(game, set)[0].rect, b = set_named(game, set)[1].rect;
        // Index 0 is the upper button. Equal edges are allowed, since the row y + h no longer
        // belongs to the rect.
        EXPECT_LE(a.y + a.h, b.y) << set;
    }
}

}  // namespace
