// The rules run every frame; they must not touch the heap.

#include <gtest/gtest.h>

#include <vector>

#include "flow/game_fixture.h"
#include "platform/window/headless.h"
#include "support/allocation_counter.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

using RulesAllocation = GameTest;

// A long stretch of play that eats, frightens, catches and loses lives,
// restarting whenever the game ends; every update is watched.
TEST_F(RulesAllocation, UpdatesAllocateNothing) {
    game.start_game();
    game.update(1.0 / 60);  // the first spawn of a burst may size its list
    game.spawn_confetti();
    long during_updates = 0;
    int ended = 0;
    for (int frame = 0; frame < 20000; ++frame) {
        const int turn = frame / 40 % 4;
        rules_of(game).player.set_next_dir(turn == 0 ? -1 : turn == 1 ? 1 : 0, turn == 2 ? -1 : turn == 3 ? 1 : 0);
        during_updates += allocations_in([&] { game.update(frame % 7 == 0 ? 0.033 : 0.016); });
        if (rules_of(game).state != ScreenState::Play) {
            ++ended;
            game.start_game();
        }
    }
    EXPECT_EQ(during_updates, 0);
    EXPECT_GT(rules_of(game).player.score + ended, 0) << "the run should have done something";
}

}  // namespace

namespace {

using DrawingAllocation = GameTest;

// Every screen drawn again and again, the mouse moving on and off each of
// its buttons: once each label has been rendered, a frame allocates nothing.
TEST_F(DrawingAllocation, EveryScreenDrawsWithoutAllocating) {
    const ScreenState states[] = {ScreenState::Menu, ScreenState::Play, ScreenState::Pause, ScreenState::GameOver,
                                  ScreenState::Victory};
    game.start_game();
    for (const ScreenState state : states) {
        SCOPED_TRACE(name(state));
        rules_of(game).state = state;
        if (state == ScreenState::Victory) game.spawn_confetti();
        const std::vector<Button>* set = state == ScreenState::Menu       ? &buttons_of(game, ScreenState::Menu)
                                         : state == ScreenState::Pause    ? &buttons_of(game, ScreenState::Pause)
                                         : state == ScreenState::GameOver ? &buttons_of(game, ScreenState::GameOver)
                                         : state == ScreenState::Victory  ? &buttons_of(game, ScreenState::Victory)
                                                                          : nullptr;
        std::vector<Point> spots{{0, 0}};
        if (set) {
            for (const Button& b : *set) spots.push_back({b.rect.x + b.rect.w / 2.0, b.rect.y + b.rect.h / 2.0});
        }
        // The first round renders each label in each of its looks.
        for (const Point p : spots) {
            Headless::set_mouse(platform_of(game), p);
            game.draw();
        }
        long during_draws = 0;
        for (int frame = 0; frame < 120; ++frame) {
            Headless::set_mouse(platform_of(game), spots[static_cast<std::size_t>(frame) % spots.size()]);
            during_draws += allocations_in([&] { game.draw(); });
        }
        EXPECT_EQ(during_draws, 0);
    }
}

// Play with eating: the status line is rendered again only in the frames
// whose text changed, and every other frame allocates nothing.
TEST_F(DrawingAllocation, PlayFramesAllocateOnlyWhenTheStatusLineChanges) {
    game.start_game();
    game.draw();
    long steady_allocations = 0;
    int steady_frames = 0, changed_frames = 0;
    for (int frame = 0; frame < 1500 && rules_of(game).state == ScreenState::Play; ++frame) {
        const int turn = frame / 40 % 4;
        rules_of(game).player.set_next_dir(turn == 0 ? -1 : turn == 1 ? 1 : 0, turn == 2 ? -1 : turn == 3 ? 1 : 0);
        game.update(1.0 / 60);
        const int renders = view_of(game).labels.hud.renders();
        const long n = allocations_in([&] { game.draw(); });
        if (view_of(game).labels.hud.renders() == renders) {
            steady_allocations += n;
            ++steady_frames;
        } else {
            ++changed_frames;
        }
    }
    EXPECT_EQ(steady_allocations, 0);
    EXPECT_GT(steady_frames, 100);
    EXPECT_GT(changed_frames, 0) << "the run should have eaten something";
}

// The frames whose status line changes too: she eats, a life is lost, the
// lives go below zero and the score grows long; the line is composed from
// glyphs rendered once, so none of these frames allocates either.
TEST_F(DrawingAllocation, FramesWhoseStatusLineChangesAllocateNothing) {
    // Each screen's own labels are rendered once first, as a player sees
    // each screen before it is drawn again.
    game.start_game();
    for (const ScreenState state : {ScreenState::GameOver, ScreenState::Victory, ScreenState::Play}) {
        rules_of(game).state = state;
        game.draw();
    }
    long changed_allocations = 0;
    int changed_frames = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        if (rules_of(game).state != ScreenState::Play) game.start_game();
        const int turn = frame / 40 % 4;
        rules_of(game).player.set_next_dir(turn == 0 ? -1 : turn == 1 ? 1 : 0, turn == 2 ? -1 : turn == 3 ? 1 : 0);
        game.update(1.0 / 60);
        // Now and then the numbers jump as no game reaches them by play.
        if (frame % 97 == 50) rules_of(game).player.lives = -(frame / 97);
        if (frame % 89 == 40) rules_of(game).player.score = 123456780 * (frame / 89 % 17);
        const int renders = view_of(game).labels.hud.renders();
        const long n = allocations_in([&] { game.draw(); });
        if (view_of(game).labels.hud.renders() != renders) {
            changed_allocations += n;
            ++changed_frames;
        }
    }
    EXPECT_EQ(changed_allocations, 0);
    EXPECT_GT(changed_frames, 40) << "the run should have changed the line often";
}

}  // namespace
