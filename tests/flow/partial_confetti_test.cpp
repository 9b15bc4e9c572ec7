// The confetti repainted piece by piece matches the victory screen drawn
// whole, pixel for pixel: two games from one seed fall through whole bursts
// in lockstep, one drawing in parts and one whole, and every frame is
// compared; the parts stay far smaller than the box around the burst.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "flow/game.h"
#include "flow/game_fixture.h"
#include "platform/window/headless.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

struct Screen {
    Size size;
    // Only the mega cheesecakes sparkle, so the confetti's regions are most
    // of what a frame repaints (where all sparkle, their areas are).
    bool confetti_dominates;
};

class PartialConfetti : public ::testing::TestWithParam<Screen> {};

TEST_P(PartialConfetti, PiecesRepaintedAloneMatchTheWholeVictoryScreen) {
    HeadlessSetting setting;
    Game partial{GetParam().size};
    Game whole{GetParam().size};
    rules_of(partial).rng = Random(20261221);
    rules_of(whole).rng = Random(20261221);
    view_of(whole).partial_redraw = false;
    long long parts_area = 0, box_area = 0;
    int partial_frames = 0;
    for (Game* g : {&partial, &whole}) {
        g->start_game();
        rules_of(*g).state = ScreenState::Victory;
        g->spawn_confetti();
    }
    for (int frame = 0; frame < 400; ++frame) {
        // A fresh burst now and then, over one still falling; the mouse
        // wanders over the buttons, which sit among the pieces.
        if (frame % 150 == 75) {
            partial.spawn_confetti();
            whole.spawn_confetti();
        }
        const Button& b = buttons_of(partial, ScreenState::Victory)[static_cast<std::size_t>(frame / 20 % 2)];
        const Point mouse = frame % 40 < 20 ? Point{1, 1} : Point{b.rect.x + 3.0, b.rect.y + 3.0};
        Headless::set_mouse(platform_of(partial), mouse);
        Headless::set_mouse(platform_of(whole), mouse);
        const PixelRect box = confetti_bounds(view_of(partial).confetti_parts,
                                              {0, 0, view_of(partial).screen.width, view_of(partial).screen.height});
        partial.draw();
        whole.draw();
        const std::optional<Point> d = first_difference(view_of(partial).screen, view_of(whole).screen);
        const std::string at = d ? "(" + std::to_string(int(d->x)) + ", " + std::to_string(int(d->y)) + ")" : "";
        ASSERT_EQ(at, "") << "frame " << frame << " differs at " << at;
        if (!view_of(partial).damage.whole()) {
            ++partial_frames;
            parts_area += view_of(partial).damage.area();
            box_area += static_cast<long long>(box.w) * box.h;
        }
    }
    EXPECT_GT(partial_frames, 390);
    if (GetParam().confetti_dominates) {
        EXPECT_LT(parts_area * 3, box_area) << "the pieces should repaint far less than the box around them";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PartialConfetti,
                         ::testing::Values(Screen{{1920, 1080}, true}, Screen{{3840, 2160}, true},
                                           Screen{{1600, 1210}, false}, Screen{{321, 241}, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.size.width) + "x" +
                                    std::to_string(info.param.size.height);
                         });

}  // namespace
