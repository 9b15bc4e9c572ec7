// The frame loop's schedule, driven with made-up clock readings.
#include "platform/system/frame_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>

using namespace platform;

namespace {

// Clocks of different resolutions, none of which divides evenly by 60.
constexpr std::uint64_t RATES[] = {1'000'000'000, 3'579'545, 1'000'000, 1000};
constexpr std::uint64_t START = 123'456'789;

// Counts ticks in a sliding one-second window and keeps the largest count.
struct WindowCount {
    std::uint64_t rate;
    std::deque<std::uint64_t> recent;
    std::size_t most = 0;
    void add(std::uint64_t t) {
        recent.push_back(t);
        while (recent.front() + rate <= t) recent.pop_front();
        most = std::max(most, recent.size());
    }
};

TEST(FrameSchedule, OnTimeTicksKeepTheSixtiethsWithoutDrift) {
    for (const std::uint64_t rate : RATES) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        FrameSchedule s(60, rate, START * rate / 1000);
        const std::uint64_t origin = START * rate / 1000;
        std::int64_t total = 0;
        for (int k = 1; k <= 6000; ++k) {
            const std::uint64_t t = s.due();
            // The k-th tick of a run is due k sixtieths after its start, rounded down.
            ASSERT_EQ(
                t, origin + static_cast<std::uint64_t>(k) / 60 * rate + static_cast<std::uint64_t>(k) % 60 * rate / 60)
                << "tick " << k;
            const std::int64_t dt = s.tick(t);
            ASSERT_TRUE(dt == 16 || dt == 17) << "tick " << k << " gave " << dt << " ms";
            total += dt;
        }
        // 6000 ticks are 100 s: the whole milliseconds add up to the clock's.
        EXPECT_NEAR(total, 100'000, 1);
    }
}

TEST(FrameSchedule, LateTicksNeverPutMoreThanSixtyInASecond) {
    for (const std::uint64_t rate : RATES) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        std::mt19937 random(7);
        // One tick in ten up to 3 ms late, as a slow frame makes it: never a
        // stall, always some catching up.
        std::uniform_int_distribution<std::uint64_t> lateness(0, rate * 3 / 1000);
        std::uniform_int_distribution<int> which(0, 9);
        FrameSchedule s(60, rate, START * rate / 1000);
        WindowCount window{rate, {}, 0};
        std::uint64_t first = 0, last = 0;
        const int ticks = 6000;
        for (int k = 0; k < ticks; ++k) {
            const std::uint64_t t = s.due() + (which(random) == 0 ? lateness(random) : 0);
            s.tick(t);
            window.add(t);
            if (k == 0) first = t;
            last = t;
        }
        EXPECT_LE(window.most, 60u);
        // The mean interval stays a sixtieth: lateness does not pile up.
        const double mean = static_cast<double>(last - first) / (ticks - 1) / static_cast<double>(rate);
        EXPECT_NEAR(mean * 1000, 1000.0 / 60, 0.01);
    }
}

TEST(FrameSchedule, AStallStartsANewRunFromItsTick) {
    const std::uint64_t rate = 1'000'000'000;
    FrameSchedule s(60, rate, 0);
    for (int k = 0; k < 10; ++k) s.tick(s.due());
    const std::uint64_t stalled = s.due() + 400'000'000;  // 400 ms late
    const std::int64_t long_dt = s.tick(stalled);
    EXPECT_TRUE(long_dt == 416 || long_dt == 417) << long_dt;
    // No rush: the next tick is a whole period after the late one.
    EXPECT_EQ(s.due(), stalled + rate / 60);
    const std::int64_t dt = s.tick(s.due());
    EXPECT_TRUE(dt == 16 || dt == 17) << dt;
}

TEST(FrameSchedule, WithoutALimitATickIsDueAtOnce) {
    FrameSchedule s(0, 1000, 500);
    EXPECT_EQ(s.due(), 500u);
    EXPECT_EQ(s.tick(503), 3);
    EXPECT_EQ(s.due(), 503u);
}

}  // namespace
