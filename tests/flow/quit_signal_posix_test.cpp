// SIGINT and SIGTERM quit the game from the next frame, on every screen.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "flow/game.h"
#include "flow/game_fixture.h"
#include "platform/system/process.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

using QuitSignal = GameTest;

constexpr ScreenState ALL_STATES[] = {ScreenState::Menu, ScreenState::Play, ScreenState::Pause, ScreenState::GameOver,
                                      ScreenState::Victory};

TEST_F(QuitSignal, TheNextFrameQuitsWithStatusZeroInEveryState) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGINT, SIGTERM}) {
        for (ScreenState s : ALL_STATES) {
            SCOPED_TRACE(std::string(name(s)) + (signal == SIGINT ? ", SIGINT" : ", SIGTERM"));
            rules_of(game).state = s;
            // A frame that did not quit ends the child with 7, long before the
            // signal's own grace would end it with 0.
            EXPECT_EXIT(
                {
                    take_quit_signals();
                    std::raise(signal);
                    game.frame();
                    std::_Exit(7);
                },
                testing::ExitedWithCode(0), "");
        }
    }
}

}  // namespace
