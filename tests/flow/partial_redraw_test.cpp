// Frames drawn in parts match frames drawn whole, pixel for pixel: two games
// from one seed run in lockstep through every screen, one repainting only
// what changed and one drawing everything, and every frame is compared.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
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

struct Pair : GamePair {
    Game& partial = first;
    Game& whole = second;
    int step = 0;

    // Takes small cheesecakes off the board, from its far end, until n of
    // both kinds are left, as eating them would.
    void leave(int n) {
        each([&](Game& g) {
            for (int y = ROWS - 1; y >= 0; --y) {
                for (int x = COLS - 1; x >= 0 && rules_of(g).pellets.size() + rules_of(g).power_pellets.size() > n;
                     --x) {
                    rules_of(g).pellets.erase({x, y});
                }
            }
        });
    }
    // One pass of the loop without the clock; false after the first frame
    // that differs, with a failure naming it.
    bool frame(double dt) {
        each([&](Game& g) {
            if (rules_of(g).state == ScreenState::Play) g.poll_held_keys();
            g.update(dt);
            g.draw();
        });
        ++step;
        return same_pictures();
    }
    bool same_pictures() {
        const Canvas& a = view_of(partial).screen;
        const Canvas& b = view_of(whole).screen;
        const std::optional<Point> at = first_difference(a, b);
        if (!at) return true;
        const int x = int(at->x), y = int(at->y);
        ADD_FAILURE() << "step " << step << " in " << name(rules_of(whole).state) << ": pixel (" << x << ", " << y
                      << ") is " << std::hex << a.row(y)[x] << " drawn in parts, " << b.row(y)[x] << " whole";
        return false;
    }
};

Point center_of(const Button& b) { return {b.rect.x + b.rect.w / 2.0, b.rect.y + b.rect.h / 2.0}; }

// Off every button, then over each of the set in turn, changing every few frames.
Point hover_spot(const std::vector<Button>& set, int step) {
    const int which = step / 4 % (static_cast<int>(set.size()) + 1);
    if (which == 0) return {1, 1};
    return center_of(set[static_cast<std::size_t>(which - 1)]);
}

class PartialRedraw : public ::testing::TestWithParam<Size> {};

TEST_P(PartialRedraw, FramesMatchTheWholeRedrawThroughEveryScreen) {
    HeadlessSetting setting;
    Game partial{GetParam()};
    Game whole{GetParam()};
    rules_of(partial).rng = Random(20240611);
    rules_of(whole).rng = Random(20240611);
    view_of(whole).partial_redraw = false;
    Pair pair{{partial, whole}};
    std::set<std::string> seen;
    int lives_lost = 0, eaten = 0, partial_frames = 0, narrowed = 0;

    auto run = [&](int frames, const auto& each_frame) {
        for (int i = 0; i < frames; ++i) {
            each_frame(i);
            const int lives = rules_of(whole).player.lives,
                      left = rules_of(whole).pellets.size() + rules_of(whole).power_pellets.size();
            const int hud_width = view_of(partial).labels.hud.image().width();
            if (!pair.frame(i % 7 == 3 ? 0.033 : 1.0 / 60)) return false;
            seen.insert(name(rules_of(whole).state));
            if (rules_of(whole).player.lives < lives) ++lives_lost;
            if (rules_of(whole).pellets.size() + rules_of(whole).power_pellets.size() < left) ++eaten;
            if (!view_of(partial).damage.whole()) ++partial_frames;
            if (!view_of(partial).damage.whole() && view_of(partial).labels.hud.image().width() < hud_width) ++narrowed;
        }
        return true;
    };
    auto play = [&](int i) { pair.steer(i / 37 % 4); };

    // The menu with its buttons lighting up under the mouse.
    ASSERT_TRUE(run(30, [&](int i) { pair.mouse(hover_spot(buttons_of(partial, ScreenState::Menu), i)); }));
    pair.key(Key::Return, "\r");
    pair.mouse({1, 1});
    ASSERT_TRUE(run(400, play));
    // Pause, the buttons hovered, then back through the Resume button.
    pair.key(Key::P, "p");
    ASSERT_TRUE(run(60, [&](int i) { pair.mouse(hover_spot(buttons_of(partial, ScreenState::Pause), i)); }));
    pair.click(center_of(buttons_of(partial, ScreenState::Pause)[0]));
    ASSERT_TRUE(run(300, [&](int i) {
        play(i);
        // A stall on the partial side only: it draws that frame whole.
        if (i == 150) partial.redraw_everything();
        // She jumps across the board, as a reset takes her, with no ghost near.
        if (i == 200) pair.each([](Game& g) { park_heroine(g, {1.5, 1.5}); });
    }));
    // Victory by the typed phrase, the confetti falling until it is gone.
    pair.type("we_adore_moth");
    ASSERT_TRUE(run(200, [&](int i) { pair.mouse(hover_spot(buttons_of(partial, ScreenState::Victory), i)); }));
    pair.key(Key::R, "r");
    ASSERT_TRUE(run(200, play));
    // The last life lost to a ghost put on her: game over.
    pair.each([](Game& g) {
        rules_of(g).player.lives = 1;
        for (Ghost& gh : rules_of(g).ghosts) gh.frightened_timer = 0;
        park_ghost(rules_of(g).ghosts[1], rules_of(g).player.pos, {0, 0}, GhostMode::Chase);
    });
    ASSERT_TRUE(run(80, [&](int i) { pair.mouse(hover_spot(buttons_of(partial, ScreenState::GameOver), i)); }));
    pair.key(Key::R, "r");
    ASSERT_TRUE(run(300, [&](int i) {
        play(i);
        // The status line narrows between two partial frames, from "Pellets
        // left: 100" to "99" and from "10" to "9": the old line's last digit
        // must be painted over.
        if (i == 240) pair.leave(100);
        if (i == 241) pair.leave(99);
        if (i == 270) pair.leave(10);
        if (i == 271) pair.leave(9);
    }));

    EXPECT_EQ(seen.size(), 5u) << "every screen should have been drawn";
    EXPECT_GE(narrowed, 2) << "the status line should have narrowed in partial frames";
    EXPECT_GT(eaten, 10);
    EXPECT_GT(lives_lost, 0);
    EXPECT_GT(partial_frames, 1000) << "most frames should have been drawn in parts";
}

// A maze where only the mega cheesecakes sparkle, one where all do, and one
// larger than its screen.
INSTANTIATE_TEST_SUITE_P(Screens, PartialRedraw, ::testing::Values(Size{1920, 1080}, Size{1600, 1210}, Size{321, 241}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
