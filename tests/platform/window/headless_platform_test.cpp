// The null platform the tests of the game run on: no display, its input the
// test's own.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/startup_error.h"
#include "platform/window/headless.h"
#include "platform/window/platform.h"
#include "support/event_text.h"

using namespace pixels;
using namespace platform;
using namespace test_support;

namespace {

TEST(HeadlessEvents, ReturnsAndClearsWhatTheTestPutIn) {
    Platform p(Size{320, 200});
    EXPECT_EQ(p.desktop_size().width, 320);
    EXPECT_EQ(p.desktop_size().height, 200);
    Headless::push_event(p, Event::key_down(Key::Space, " "));
    Headless::push_event(p, Event::mouse_down(1, 3, 4));
    Headless::push_event(p, Event::quit());
    EXPECT_EQ(describe(p.events()), (std::vector<std::string>{key(Key::Space, " "), button(1, 3, 4), "quit"}));
    EXPECT_TRUE(p.events().empty());
}

TEST(HeadlessEvents, HeldKeysAndMouseAreTheInjectedOnes) {
    Platform p(Size{320, 200});
    EXPECT_FALSE(p.held(Key::Left));
    Headless::set_held(p, Key::Left, true);
    Headless::set_held(p, Key::W, true);
    EXPECT_TRUE(p.held(Key::Left));
    EXPECT_TRUE(p.held(Key::W));
    EXPECT_FALSE(p.held(Key::Right));
    Headless::set_held(p, Key::Left, false);
    EXPECT_FALSE(p.held(Key::Left));
    Headless::set_mouse(p, Point{12, 34});
    EXPECT_EQ(p.mouse().x, 12);
    EXPECT_EQ(p.mouse().y, 34);
}

TEST(HeadlessPlatform, ScreenIsAZeroedBufferAndResizeSaysSo) {
    Platform p(Size{320, 200});
    Canvas screen = p.open_window(Size{40, 30});
    EXPECT_EQ(screen.width, 40);
    EXPECT_EQ(screen.height, 30);
    EXPECT_EQ(screen.row(29)[39], 0u);
    Headless::resize(p, Size{20, 10});
    EXPECT_EQ(p.screen().width, 20);
    EXPECT_EQ(p.screen().height, 10);
    EXPECT_EQ(describe(p.events()), (std::vector<std::string>{"screen changed"}));
}

TEST(HeadlessPlatform, RefusesToStartWithoutADesktopSize) { EXPECT_THROW(Platform(), StartupError); }

TEST(HeadlessPlatform, StartsTimerEventsAndFontsAndShutDownStopsThemOnce) {
    Platform p(Size{64, 48});
    EXPECT_EQ(SDL_WasInit(0), static_cast<std::uint32_t>(SDL_INIT_TIMER | SDL_INIT_EVENTS));
    EXPECT_EQ(TTF_WasInit(), 1);
    p.open_window(Size{64, 48});
    p.shut_down();
    EXPECT_EQ(p.screen().pixels, nullptr);
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_EQ(TTF_WasInit(), 0);
    // Once more, as the destructor does after it: nothing left to stop.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    p.shut_down();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), static_cast<std::uint32_t>(SDL_INIT_EVENTS));
    SDL_Quit();
}

TEST(Headless, ScreenIsAPlainBufferOfTheAskedSize) {
    Platform p(Size{64, 48});
    Canvas screen = p.open_window(Size{64, 48});
    ASSERT_NE(screen.pixels, nullptr);
    EXPECT_EQ(screen.width, 64);
    EXPECT_EQ(screen.height, 48);
    EXPECT_EQ(screen.pitch, 64);
    EXPECT_FALSE(screen.alpha);
    EXPECT_EQ(screen.row(47)[63], 0u);
    fill_rect(screen, Rgba{1, 2, 3, 4}, 60, 44, 10, 10);
    EXPECT_EQ(screen.at(63, 47), (Rgba{1, 2, 3, 255}));
    const PixelRect all[] = {{0, 0, screen.width, screen.height}};
    p.present(all);
}

// Not a speed test: the clock must at least wait out the frame.
TEST(Headless, TickWaitsOutTheFrame) {
    Platform p(Size{8, 8});
    // Ticks keep to a schedule from the start, so a late tick may be
    // followed by a shorter one; together they never come early.
    const std::int64_t a = p.tick(50);
    const std::int64_t b = p.tick(50);
    const std::int64_t c = p.tick(50);
    EXPECT_GE(a, 20);
    EXPECT_GE(a + b, 40);
    EXPECT_GE(a + b + c, 60);
    // 1000 / 60 is not whole: the ticks keep to a 1/60 s schedule, so whole
    // milliseconds come as 16 and 17 and two ticks span at least 33 (one
    // late on a busy machine is followed by a shorter one).
    const std::int64_t first = p.tick(60);
    const std::int64_t second = p.tick(60);
    EXPECT_GE(first + second, 33);
}

// A clock whose every wait returns late, as a sleep does on a busy machine
// (one that need not wait returns at once), and on which a frame's work
// takes as long as the test says.
class LateClock final : public TickClock {
public:
    static constexpr std::uint64_t RATE = 1'000'000'000;
    std::uint64_t time = 7'000'000'123;
    std::uint64_t late = 0;
    std::uint64_t rate() const override { return RATE; }
    std::uint64_t now() override { return time; }
    std::uint64_t wait_until(std::uint64_t due) override {
        if (time < due) time = due + late;
        return time;
    }
};

// Late waits and frames of any length short of a stall must not push the
// schedule back: tick k of the run comes k sixtieths after its start, plus
// the lateness of its own wait and, since no second may hold more than 60
// ticks, of the tick 60 before it: at most one lateness more a second
// (here never a whole period, which would start a new run). A schedule made
// afresh at every tick falls behind by the lateness at every tick instead
// (6 % at a millisecond).
TEST(Headless, TicksKeepOneScheduleThoughEveryWaitIsLate) {
    const struct { std::uint64_t late_us, work_us; } cases[] = {{0, 0}, {1000, 0}, {300, 12000}, {1500, 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.late_us << " us late, " << c.work_us << " us of work");
        Platform p(Size{8, 8});
        LateClock clock;
        p.set_clock(clock);
        clock.late = c.late_us * 1000;
        const std::uint64_t start = clock.time;
        std::int64_t total = 0;
        for (std::uint64_t k = 1; k <= 600; ++k) {
            total += p.tick(60);
            const std::uint64_t on_grid = start + k * LateClock::RATE / 60;
            ASSERT_GE(clock.time, on_grid + clock.late) << "tick " << k;
            ASSERT_LE(clock.time, on_grid + clock.late * (1 + (k - 1) / 60)) << "tick " << k;
            clock.time += c.work_us * 1000;
        }
        // The whole milliseconds handed out add up to the clock's.
        const double elapsed_ms = static_cast<double>(clock.time - c.work_us * 1000 - start) / 1e6;
        EXPECT_NEAR(static_cast<double>(total), elapsed_ms, 1);
    }
}

// The browser's clock never waits: a tick asked for before it is due counts
// as on time, as the web's performance clock does.
class BrowserLikeClock final : public TickClock {
public:
    static constexpr std::uint64_t RATE = 1'000'000'000;
    std::uint64_t time = 5'000'000'000;
    std::uint64_t rate() const override { return RATE; }
    std::uint64_t now() override { return time; }
    std::uint64_t wait_until(std::uint64_t due) override { return std::max(time, due); }
};

TEST(Headless, TickIsDueFromAQuarterPeriodBefore) {
    Platform p(Size{8, 8});
    BrowserLikeClock clock;
    p.set_clock(clock);
    constexpr std::uint64_t PERIOD = BrowserLikeClock::RATE / 60;
    EXPECT_FALSE(p.tick_due(60));
    clock.time += PERIOD - PERIOD / 4 - 1;
    EXPECT_FALSE(p.tick_due(60));
    clock.time += 1;
    EXPECT_TRUE(p.tick_due(60));
    EXPECT_EQ(p.tick(60), 16);  // on the schedule's own step, not the early reading
    EXPECT_FALSE(p.tick_due(60));
}

// Animation frames at the screen's rate: a pass on each that is due keeps to
// 60 a second on faster screens and takes every frame of a slower one, and
// the milliseconds handed out add up to the time that passed.
TEST(Headless, PassesAtAScreensRateKeepToSixtyASecond) {
    const struct { int hertz, passes; } cases[] = {{60, 60}, {75, 60}, {120, 60}, {144, 60}, {50, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hertz << " Hz");
        Platform p(Size{8, 8});
        BrowserLikeClock clock;
        p.set_clock(clock);
        const std::uint64_t start = clock.time;
        int passes = 0;
        std::int64_t total = 0;
        for (int frame = 1; frame <= 10 * c.hertz; ++frame) {
            clock.time = start + static_cast<std::uint64_t>(frame) * BrowserLikeClock::RATE / c.hertz;
            if (p.tick_due(60)) {
                ++passes;
                total += p.tick(60);
            }
        }
        EXPECT_NEAR(passes, 10 * c.passes, 1);
        EXPECT_NEAR(static_cast<double>(total), 10000.0, 17);
    }
}

}  // namespace
