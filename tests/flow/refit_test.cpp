// A game whose screen changes size while it runs draws what a game started
// at the new size draws: the two run in lockstep from one seed through every
// screen, one resized at some moment, and every frame after it is compared.

#include <gtest/gtest.h>

#include <cstdint>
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

// The screens in the order the script below passes through them; a case
// resizes at the start of one of them.
enum class Moment { Menu, Play, Pause, Victory, Replay, GameOver, Never };

const char* name(Moment m) {
    switch (m) {
        case Moment::Menu: return "Menu";
        case Moment::Play: return "Play";
        case Moment::Pause: return "Pause";
        case Moment::Victory: return "Victory";
        case Moment::Replay: return "Replay";
        case Moment::GameOver: return "GameOver";
        case Moment::Never: return "Never";
    }
    return "?";
}

struct Case {
    Size from, to;
    Moment at;
};

std::string case_name(const Case& c) {
    auto size = [](Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); };
    return size(c.from) + "_to_" + size(c.to) + "_in_" + name(c.at);
}

struct Lockstep : GamePair {
    Game& refit = first;
    Game& fresh = second;
    bool comparing = false;
    int step = 0;

    // The resize as a window gives it: a new screen and its event, taken
    // with the other events of the pass; then both draw from one seed.
    void resize(Size to) {
        Headless::resize(platform_of(refit), to);
        refit.handle_events();
        each([](Game& g) { rules_of(g).rng = Random(20261221); });
        // A burst in flight began over the other layout; from here both show one.
        view_of(refit).confetti_parts = view_of(fresh).confetti_parts;
        comparing = true;
    }
    bool frames(int count) {
        for (int i = 0; i < count; ++i) {
            steer(i / 29 % 4);
            each([&](Game& g) {
                Headless::set_mouse(platform_of(g),
                                    {view_of(g).screen.width / 2.0, view_of(g).screen.height / 2.0 + (i % 40) * 3});
                if (rules_of(g).state == ScreenState::Play) g.poll_held_keys();
                // Until the resize the two draw at two sizes, which take
                // different counts from rng; the rules must see one stream.
                if (!comparing) rules_of(g).rng = Random(static_cast<std::uint32_t>(step));
                g.update(i % 9 == 4 ? 0.033 : 1.0 / 60);
                g.draw();
            });
            ++step;
            if (comparing && !same_pictures()) return false;
        }
        return true;
    }
    bool same_pictures() const {
        const Canvas& a = view_of(refit).screen;
        const Canvas& b = view_of(fresh).screen;
        if (a.width != b.width || a.height != b.height) {
            ADD_FAILURE() << "step " << step << ": screens of " << a.width << "x" << a.height << " and " << b.width
                          << "x" << b.height;
            return false;
        }
        const std::optional<Point> at = first_difference(a, b);
        if (!at) return true;
        const int x = int(at->x), y = int(at->y);
        ADD_FAILURE() << "step " << step << " in " << flow::name(rules_of(fresh).state) << ": pixel (" << x << ", " << y
                      << ") is " << std::hex << a.row(y)[x] << " re-fitted, " << b.row(y)[x] << " started so";
        return false;
    }
};

class Refit : public ::testing::TestWithParam<Case> {};

TEST_P(Refit, DrawsAsAGameStartedAtTheNewSize) {
    const Case c = GetParam();
    HeadlessSetting setting;
    Game refit{c.from};
    Game fresh{c.to};
    Lockstep run{{refit, fresh}};
    auto enter = [&](Moment m) {
        if (m == c.at) run.resize(c.to);
    };

    enter(Moment::Menu);
    ASSERT_TRUE(run.frames(20));
    run.key(Key::Return, "\r");
    enter(Moment::Play);
    ASSERT_TRUE(run.frames(240));
    run.key(Key::P, "p");
    enter(Moment::Pause);
    ASSERT_TRUE(run.frames(30));
    run.key(Key::P, "p");
    ASSERT_TRUE(run.frames(60));
    run.each([](Game& g) { type(g, "we_adore_moth"); });
    enter(Moment::Victory);
    ASSERT_TRUE(run.frames(90));
    run.key(Key::R, "r");
    enter(Moment::Replay);
    ASSERT_TRUE(run.frames(200));
    run.each([](Game& g) {
        rules_of(g).player.lives = 1;
        for (Ghost& gh : rules_of(g).ghosts) gh.frightened_timer = 0;
        park_ghost(rules_of(g).ghosts[0], rules_of(g).player.pos, {0, 0}, GhostMode::Chase);
    });
    ASSERT_TRUE(run.frames(1));
    ASSERT_EQ(rules_of(fresh).state, ScreenState::GameOver);
    enter(Moment::GameOver);
    ASSERT_TRUE(run.frames(30));

    ASSERT_TRUE(run.comparing) << "the case never resized";
    // The rules never saw the size: both games are in one state.
    expect_scene(scene_of(refit), scene_of(fresh));
    // Taken anew, not kept from the first screen.
    EXPECT_EQ(view_of(refit).screen.width, c.to.width);
    EXPECT_EQ(view_of(refit).screen.height, c.to.height);
    EXPECT_EQ(view_of(refit).layout.tile_size, view_of(fresh).layout.tile_size);
    EXPECT_EQ(buttons_of(refit, ScreenState::Menu)[0].rect.w, buttons_of(fresh, ScreenState::Menu)[0].rect.w);
}

// Down and up across 1080 pixels (the fonts shrink below), to the smallest
// tile, and to a screen the maze overflows, at each screen in turn.
INSTANTIATE_TEST_SUITE_P(Sizes, Refit,
                         ::testing::Values(Case{{1920, 1080}, {800, 600}, Moment::Play},
                                           Case{{1920, 1080}, {1280, 720}, Moment::Menu},
                                           Case{{800, 600}, {1920, 1080}, Moment::Pause},
                                           Case{{1280, 1024}, {640, 480}, Moment::Victory},
                                           Case{{1024, 768}, {1600, 1210}, Moment::Replay},
                                           Case{{1920, 1080}, {321, 241}, Moment::GameOver}),
                         [](const auto& info) { return case_name(info.param); });

// A resize to the size the screen already has changes nothing but the
// pixels, which are drawn whole again.
TEST(RefitSameSize, DrawsEverythingAgainIntoTheNewPixels) {
    HeadlessSetting setting;
    Game game{Size{1280, 720}};
    game.handle_event(Event::key_down(Key::Return, "\r"));
    game.draw();
    game.draw();
    ASSERT_FALSE(view_of(game).damage.whole());
    const int tile = view_of(game).layout.tile_size;
    Headless::resize(platform_of(game), {1280, 720});
    game.handle_events();
    EXPECT_EQ(view_of(game).layout.tile_size, tile);
    game.draw();
    EXPECT_TRUE(view_of(game).damage.whole()) << "a new screen holds nothing of the last frame";
}

// What the window shows may be gone while the canvas holds it: the next
// frame is painted and presented whole, for that reason, and the one after
// it in parts again.
TEST(WindowExposed, PresentsTheNextFrameWhole) {
    HeadlessSetting setting;
    Game game{Size{1280, 720}};
    game.handle_event(Event::key_down(Key::Return, "\r"));
    game.draw();
    game.draw();
    ASSERT_FALSE(view_of(game).damage.whole());
    Headless::push_event(platform_of(game), Event::exposed());
    game.handle_events();
    game.draw();
    EXPECT_EQ(view_of(game).damage.reason(), Damage::Reason::Window);
    game.draw();
    EXPECT_FALSE(view_of(game).damage.whole());
}

// Confetti in flight keeps its place over the maze when the maze is fitted anew.
TEST(RefitConfetti, KeepsItsPlaceOverTheMaze) {
    HeadlessSetting setting;
    Game game{Size{1920, 1080}};
    type(game, "we_adore_moth");
    ASSERT_EQ(rules_of(game).state, ScreenState::Victory);
    const Layout before = view_of(game).layout;
    const std::vector<ConfettiParticle> parts = view_of(game).confetti_parts;
    Headless::resize(platform_of(game), {800, 600});
    game.handle_events();
    const Layout& after = view_of(game).layout;
    ASSERT_EQ(view_of(game).confetti_parts.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const double fx = (parts[i].x - before.offset_x) / before.tile_size;
        const double fy = (parts[i].y - before.offset_y) / before.tile_size;
        EXPECT_NEAR((view_of(game).confetti_parts[i].x - after.offset_x) / after.tile_size, fx, 1e-9) << "piece " << i;
        EXPECT_NEAR((view_of(game).confetti_parts[i].y - after.offset_y) / after.tile_size, fy, 1e-9) << "piece " << i;
    }
    expect_fresh_burst_place(game);
}

}  // namespace
