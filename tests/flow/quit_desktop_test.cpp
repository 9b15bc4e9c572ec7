// Every quit path ends the process with status 0, and a failure while the
// game runs with status 1 and its line (in the browser the game's end is the
// page's, tested in Chromium by tests/web).

#include <gtest/gtest.h>

#include "flow/game.h"
#include "flow/game_fixture.h"
#include "platform/system/run_error.h"
#include "platform/window/headless.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

using Quit = GameTest;

constexpr ScreenState ALL_STATES[] = {ScreenState::Menu, ScreenState::Play, ScreenState::Pause, ScreenState::GameOver,
                                      ScreenState::Victory};

Event click_on(const Button& b) { return Event::mouse_down(1, b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h / 2); }

TEST_F(Quit, QuitEventEndsTheProcessWithStatusZeroInEveryState) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (ScreenState s : ALL_STATES) {
        SCOPED_TRACE(name(s));
        rules_of(game).state = s;
        EXPECT_EXIT(game.handle_event(Event::quit()), testing::ExitedWithCode(0), "");
    }
}

TEST_F(Quit, EscapeEndsTheProcessWithStatusZeroInEveryState) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (ScreenState s : ALL_STATES) {
        SCOPED_TRACE(name(s));
        rules_of(game).state = s;
        EXPECT_EXIT(game.handle_event(Event::key_down(Key::Escape)), testing::ExitedWithCode(0), "");
    }
}

TEST_F(Quit, EscapeAmongPendingEventsEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Headless::push_event(platform_of(game), Event::key_down(Key::Other, "x"));
    Headless::push_event(platform_of(game), Event::key_down(Key::Escape));
    Headless::push_event(platform_of(game), Event::key_down(Key::Return));
    EXPECT_EXIT(game.handle_events(), testing::ExitedWithCode(0), "");
}

TEST_F(Quit, ClickOnQuitEndsTheProcessWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(buttons_of(game, ScreenState::Menu)[1].text, "Quit");
    EXPECT_EXIT(game.handle_event(click_on(buttons_of(game, ScreenState::Menu)[1])), testing::ExitedWithCode(0), "");
}

// A failure while running is not a start-up failure: the frame that meets
// it lets the sound and the platform go, says why and ends with status 1.
// The line comes first on stderr; a sanitizer may add its report after it.
TEST_F(Quit, AFailureWhileRunningEndsTheGameWithStatusOneAndItsLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (ScreenState s : ALL_STATES) {
        SCOPED_TRACE(name(s));
        rules_of(game).state = s;
        Headless::lose_window(platform_of(game), "the window is gone");
        EXPECT_EXIT(game.frame(), testing::ExitedWithCode(1), "^plumtide: stopped: the window is gone\n");
    }
}

}  // namespace
