// The status line composed from glyphs matches the one SDL_ttf renders
// whole, frame by frame: two games from one seed play in lockstep, one
// composing its line and one rendering it, through eating, lost lives,
// lives below zero and scores of ten digits, and every frame is compared.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "flow/game.h"
#include "flow/game_fixture.h"
#include "render/screens.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

class StatusGlyphs : public ::testing::TestWithParam<Size> {};

TEST_P(StatusGlyphs, ComposedLineMatchesTheRenderedOneInEveryFrame) {
    HeadlessSetting setting;
    Game composed{GetParam()};
    Game rendered{GetParam()};
    rules_of(composed).rng = Random(7);
    rules_of(rendered).rng = Random(7);
    ASSERT_TRUE(view_of(composed).labels.hud_glyphs.ready()) << "the status line's font should compose here";
    view_of(rendered).labels.hud = TextLabel();  // renders every line whole
    int changes = 0;
    for (Game* g : {&composed, &rendered}) g->start_game();
    for (int frame = 0; frame < 900; ++frame) {
        for (Game* g : {&composed, &rendered}) {
            if (rules_of(*g).state != ScreenState::Play) g->start_game();
            const int turn = frame / 40 % 4;
            rules_of(*g).player.set_next_dir(turn == 0 ? -1 : turn == 1 ? 1 : 0, turn == 2 ? -1 : turn == 3 ? 1 : 0);
            g->update(1.0 / 60);
            if (frame % 61 == 30) rules_of(*g).player.lives = 2 - frame / 61;
            // Scores of every length up to ten digits, multiples of 10 as in play.
            if (frame % 53 == 20) {
                rules_of(*g).player.score =
                    static_cast<int>((rules_of(*g).player.score * 7LL + 1234567890LL % (frame + 1) * 10) % 2000000000);
            }
            g->draw();
        }
        if (view_of(composed).labels.hud.renders() > changes) changes = view_of(composed).labels.hud.renders();
        const Canvas& a = view_of(composed).screen;
        const Canvas& b = view_of(rendered).screen;
        for (int y = 0; y < a.height; ++y) {
            ASSERT_EQ(std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width) * 4), 0)
                << "frame " << frame << ", row " << y << ", status line "
                << hud_text(rules_of(composed).player.score, rules_of(composed).player.lives,
                            rules_of(composed).pellets.size() + rules_of(composed).power_pellets.size());
        }
    }
    EXPECT_GT(changes, 25) << "the line should have changed often";
}

INSTANTIATE_TEST_SUITE_P(Screens, StatusGlyphs, ::testing::Values(Size{1920, 1080}, Size{1280, 720}, Size{640, 480}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
