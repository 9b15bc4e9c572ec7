// The browser's frame clock never holds the page up: the browser calls the
// loop, and a tick asked for early counts as on time.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/system/tick_clock.h"

using namespace platform;

namespace {

TEST(BrowserClock, AWaitReturnsAtOnceWithTheMomentAskedFor) {
    TickClock& clock = performance_clock();
    const std::uint64_t before = clock.now();
    const std::uint64_t hour_ahead = before + clock.rate() * 3600;
    EXPECT_EQ(clock.wait_until(hour_ahead), hour_ahead);
    EXPECT_LT(clock.now() - before, clock.rate());  // within a second, not an hour
    // A moment already past gives the clock's reading.
    const std::uint64_t past = clock.wait_until(before);
    EXPECT_GE(past, before);
    EXPECT_LE(past, clock.now());
}

}  // namespace
