// The frame loop's sleep: it never ends before its time is up, so the tick
// that calls it again for what is left never turns into a spin.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/system/clock_wait.h"

using namespace platform;

namespace {

TEST(ClockWait, SleepsAtLeastAsLongAsAsked) {
    const long long asked_ns[] = {0, 1, 50000, 1000000, 16666667};
    for (const long long ns : asked_ns) {
        SCOPED_TRACE(ns);
        const auto start = std::chrono::steady_clock::now();
        sleep_for_ns(static_cast<std::uint64_t>(ns));
        const auto slept =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_GE(slept.count(), ns);
    }
}

}  // namespace
