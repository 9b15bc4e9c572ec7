// The rules run every frame; they must not touch the heap.

#include <gtest/gtest.h>

#include "flow/game_fixture.h"
#include "support/allocation_counter.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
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
        game.player.set_next_dir(turn == 0 ? -1 : turn == 1 ? 1 : 0, turn == 2 ? -1 : turn == 3 ? 1 : 0);
        during_updates += allocations_in([&] { game.update(frame % 7 == 0 ? 0.033 : 0.016); });
        if (game.state != ScreenState::Play) {
            ++ended;
            game.start_game();
        }
    }
    EXPECT_EQ(during_updates, 0);
    EXPECT_GT(game.player.score + ended, 0) << "the run should have done something";
}

}  // namespace
